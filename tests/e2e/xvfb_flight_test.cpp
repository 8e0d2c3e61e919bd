#include "tempdir.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// The real program on a virtual X display with a window manager, driven
// from outside as a user would drive it. Every step waits for what it needs
// to see, up to a deadline long enough for a loaded machine.

namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;

// Asks again until the condition holds; false when the deadline passed first.
// Every condition asks the X server through a program of its own, which paces
// the loop.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::steady_clock::duration deadline = kDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
    }
}

// A process's state changes only when Qt looks at it; this looks.
bool hasEnded(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

class VirtualDisplay {
public:
    // The servers' messages go to files of their own, so that a pipe nobody
    // reads never fills and stalls them, and so that a failure can show them.
    explicit VirtualDisplay(const TempDir& logs)
        : m_xvfbLog(logs.file("xvfb.log")), m_wmLog(logs.file("openbox.log"))
    {
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24"), QStringLiteral("-wr"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        m_xvfb.setStandardErrorFile(QString::fromStdString(m_xvfbLog.string()));
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(30000)) {
            m_failure = "Xvfb could not be started";
            return;
        }
        // The number comes once the server takes clients.
        waitUntil([&] {
            return m_xvfb.canReadLine() || (m_xvfb.waitForReadyRead(100) && m_xvfb.canReadLine())
                || hasEnded(m_xvfb);
        });
        const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
        if (number.isEmpty()) {
            m_failure = hasEnded(m_xvfb) ? "Xvfb ended before it took clients" : "Xvfb gave no display number";
            return;
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_env.remove(QStringLiteral("SESSION_MANAGER"));
        m_wm.setProcessEnvironment(m_env);
        m_wm.setProcessChannelMode(QProcess::MergedChannels);
        m_wm.setStandardOutputFile(QString::fromStdString(m_wmLog.string()));
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(30000)) {
            m_failure = "openbox could not be started";
            m_noWindowManager = true;
            return;
        }
        if (!waitUntil([&] {
                return hasEnded(m_wm)
                    || run(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).contains(QStringLiteral("Openbox"));
            })
            || hasEnded(m_wm)) {
            m_failure = hasEnded(m_wm) ? "openbox ended at its start" : "openbox did not take the screen";
            m_noWindowManager = true;
            return;
        }
        m_ready = true;
    }
    ~VirtualDisplay()
    {
        // Asked to end first, so that Xvfb takes its lock and socket with it.
        for (QProcess* p : {&m_wm, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // What went wrong, with what the two servers said.
    std::string failure() const
    {
        return m_failure + "\n--- Xvfb said:\n" + TempDir::read(m_xvfbLog) + "\n--- openbox said:\n"
            + (std::filesystem::exists(m_wmLog) ? TempDir::read(m_wmLog) : std::string());
    }

    // Xvfb takes clients and the window manager manages windows.
    bool ready() const { return m_ready; }
    // The X server runs, but no window manager could run on it.
    bool noWindowManager() const { return m_noWindowManager; }
    const QProcessEnvironment& environment() const { return m_env; }

    // Runs an X tool on this display and returns what it printed.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) const
    {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        tool.start(program, arguments);
        tool.waitForFinished(timeoutMs);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QImage screenshot(const std::filesystem::path& file) const
    {
        run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"),
             QStringLiteral("png:") + QString::fromStdString(file.string())});
        return QImage(QString::fromStdString(file.string()));
    }

private:
    std::filesystem::path m_xvfbLog;
    std::filesystem::path m_wmLog;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcessEnvironment m_env;
    bool m_ready = false;
    bool m_noWindowManager = false;
    std::string m_failure;
};

// The top left of the drawing area's image: the only black on a white screen.
std::optional<QPoint> findPicture(const QImage& shot)
{
    for (int y = 0; y + 360 <= shot.height(); ++y)
        for (int x = 0; x + 600 <= shot.width(); ++x) {
            const auto black = [&](int px, int py) { return (shot.pixel(px, py) & 0xffffff) == 0; };
            if (x > 0 && y > 0 && black(x, y) && black(x + 599, y) && black(x, y + 359)
                && black(x + 599, y + 359) && !black(x - 1, y) && !black(x, y - 1))
                return QPoint(x, y);
        }
    return std::nullopt;
}

int litPixels(const QImage& shot, QPoint picture)
{
    int lit = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 600; ++x)
            lit += (shot.pixel(picture.x() + x, picture.y() + y) & 0xffffff) != 0;
    return lit;
}

TEST(RealWindow, FliesAScenePausesAndWritesTheSettingsWhenClosed)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl", "import"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is not installed: the real-window run is skipped";
    TempDir dir;
    VirtualDisplay display(dir);
    // Without a window manager there is no frame, no active window and no
    // close button to test: as where openbox is not installed, the run is
    // skipped, and says why.
    if (display.noWindowManager())
        GTEST_SKIP() << "no window manager runs here, the real-window run is skipped: " << display.failure();
    ASSERT_TRUE(display.ready()) << display.failure();

    const auto exe = dir.file("Kestrun");
    std::filesystem::copy_file(KESTRUN_EXECUTABLE, exe);
    const auto scene = dir.write("two.txt", "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n");
    // Five segments far away at β 0.5, so the picture keeps lines for a while.
    dir.write("Kestrun.ini", "0.5,5,2\r\n");

    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(QString::fromStdString(exe.string()), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QString window = display.run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--sync"),
                                        QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral("^Orvane$")})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    const auto xdo = [&](QStringList args) { return display.run(QStringLiteral("xdotool"), args); };
    const auto activeWindowName = [&] {
        return xdo({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    };
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(waitUntil([&] { return activeWindowName() == QStringLiteral("Orvane"); }))
        << "the main window did not become active";

    // The outer size, frame included, is 620 x 480, once the window manager
    // has framed the window.
    QStringList frame;
    ASSERT_TRUE(waitUntil([&] {
        const QString extents = display.run(QStringLiteral("xprop"),
                                            {QStringLiteral("-id"), window,
                                             QStringLiteral("_NET_FRAME_EXTENTS")});
        frame = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        return frame.size() == 4;
    })) << "the window manager did not frame the window";
    const QString geometry = xdo({QStringLiteral("getwindowgeometry"), window});
    const QString size = geometry.section(QStringLiteral("Geometry: "), 1).trimmed();
    const int w = size.section(QLatin1Char('x'), 0, 0).toInt();
    const int h = size.section(QLatin1Char('x'), 1, 1).toInt();
    EXPECT_EQ(w + frame[0].trimmed().toInt() + frame[1].trimmed().toInt(), 620) << geometry.toStdString();
    EXPECT_EQ(h + frame[2].trimmed().toInt() + frame[3].trimmed().toInt(), 480) << geometry.toStdString();

    // Ctrl+O, then, once the open dialog has the keyboard, the chosen file's
    // path and Enter; Enter again while the completer holds the dialog open.
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    ASSERT_TRUE(waitUntil([&] {
        const QString active = activeWindowName();
        return !active.isEmpty() && active != QStringLiteral("Orvane");
    })) << "the open dialog did not appear";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
         QString::fromStdString(scene.string())});
    ASSERT_TRUE(waitUntil([&] {
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return waitUntil([&] { return activeWindowName() == QStringLiteral("Orvane"); }, 5s);
    })) << "the open dialog did not close";

    // Flying: the drawing area shows lines.
    QImage flying;
    std::optional<QPoint> picture;
    const bool drawn = waitUntil([&] {
        flying = display.screenshot(dir.file("flying.png"));
        picture = findPicture(flying);
        return picture.has_value() && litPixels(flying, *picture) > 50;
    });
    ASSERT_TRUE(picture.has_value()) << "no drawing area on the screen";
    ASSERT_TRUE(drawn) << "the drawing area shows no lines";

    // "II" lies 362 pixels below the picture's border and 217 + 40 to the right of it.
    const QPoint pause = *picture + QPoint(-1 - 8 + 218 + 40 + 12, -1 - 8 + 370 + 16 + 12);
    xdo({QStringLiteral("mousemove"), QString::number(pause.x()), QString::number(pause.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    // Paused: the picture holds still over screenshots that span five ticks
    // of the flight (200 ms each). Before the click has been handled it still
    // moves, and each change starts the span again.
    const QRect area(*picture, QSize(600, 360));
    QImage paused1 = display.screenshot(dir.file("paused1.png"));
    auto stillSince = std::chrono::steady_clock::now();
    QImage paused2;
    const bool still = waitUntil([&] {
        paused2 = display.screenshot(dir.file("paused2.png"));
        const auto now = std::chrono::steady_clock::now();
        if (paused2.copy(area) != paused1.copy(area)) {
            paused1 = paused2;
            stillSince = now;
            return false;
        }
        return now - stillSince >= 1s;
    });
    if (const char* keep = std::getenv("ORVANE_KEEP_SCREENSHOTS")) {
        flying.save(QString::fromUtf8(keep) + QStringLiteral("/flying.png"));
        paused1.save(QString::fromUtf8(keep) + QStringLiteral("/paused1.png"));
        paused2.save(QString::fromUtf8(keep) + QStringLiteral("/paused2.png"));
    }
    EXPECT_TRUE(still) << "the picture still moves after the pause button";
    EXPECT_GT(litPixels(paused2, *picture), 50) << "the paused picture keeps its last frame";

    display.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Orvane")});
    ASSERT_TRUE(program.waitForFinished(60000)) << "closing the window did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.5,5,2\r\n");
}

} // namespace
