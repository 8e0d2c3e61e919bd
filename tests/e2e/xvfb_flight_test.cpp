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
#include <thread>

// The real program on a virtual X display with a window manager, driven
// from outside as a user would drive it.

namespace {

using namespace std::chrono_literals;

bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24"), QStringLiteral("-wr"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !m_xvfb.canReadLine(); ++i)
            m_xvfb.waitForReadyRead(100);
        const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
        if (number.isEmpty())
            return;
        m_display = QLatin1Char(':') + number;
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_wm.setProcessEnvironment(m_env);
        m_wm.start(QStringLiteral("openbox"), {});
        m_wm.waitForStarted(5000);
        std::this_thread::sleep_for(500ms);
    }
    ~VirtualDisplay()
    {
        for (QProcess* p : {&m_wm, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    bool ready() const { return !m_display.isEmpty(); }
    const QProcessEnvironment& environment() const { return m_env; }

    // Runs an X tool on this display and returns what it printed.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const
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
    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
    QProcessEnvironment m_env;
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
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start";

    TempDir dir;
    const auto exe = dir.file("Kestrun");
    std::filesystem::copy_file(KESTRUN_EXECUTABLE, exe);
    const auto scene = dir.write("two.txt", "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n");
    // Five segments far away at β 0.5, so the picture keeps lines for a while.
    dir.write("Kestrun.ini", "0.5,5,2\r\n");

    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(QString::fromStdString(exe.string()), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const QString window = display.run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--sync"),
                                        QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral("^Orvane$")},
                                       15000)
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    const auto xdo = [&](QStringList args) { return display.run(QStringLiteral("xdotool"), args); };
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});

    // The outer size, frame included, is 620 x 480.
    const QString extents = display.run(QStringLiteral("xprop"),
                                        {QStringLiteral("-id"), window,
                                         QStringLiteral("_NET_FRAME_EXTENTS")});
    const QString geometry = xdo({QStringLiteral("getwindowgeometry"), window});
    const QStringList frame = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    const QString size = geometry.section(QStringLiteral("Geometry: "), 1).trimmed();
    if (frame.size() == 4) {
        const int w = size.section(QLatin1Char('x'), 0, 0).toInt();
        const int h = size.section(QLatin1Char('x'), 1, 1).toInt();
        EXPECT_EQ(w + frame[0].trimmed().toInt() + frame[1].trimmed().toInt(), 620) << geometry.toStdString();
        EXPECT_EQ(h + frame[2].trimmed().toInt() + frame[3].trimmed().toInt(), 480) << geometry.toStdString();
    }

    // Ctrl+O, then the chosen file's path and Enter; Enter again while the
    // completer holds the dialog open.
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    std::this_thread::sleep_for(1s);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
         QString::fromStdString(scene.string())});
    for (int i = 0; i < 3; ++i) {
        const QString active = xdo({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
        if (active == QStringLiteral("Orvane"))
            break;
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        std::this_thread::sleep_for(700ms);
    }
    std::this_thread::sleep_for(1500ms); // several ticks of the flight

    const QImage flying = display.screenshot(dir.file("flying.png"));
    const auto picture = findPicture(flying);
    ASSERT_TRUE(picture.has_value()) << "no drawing area on the screen";
    EXPECT_GT(litPixels(flying, *picture), 50) << "the drawing area shows no lines";

    // "II" lies 362 pixels below the picture's border and 217 + 40 to the right of it.
    const QPoint pause = *picture + QPoint(-1 - 8 + 218 + 40 + 12, -1 - 8 + 370 + 16 + 12);
    xdo({QStringLiteral("mousemove"), QString::number(pause.x()), QString::number(pause.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    std::this_thread::sleep_for(600ms);
    const QImage paused1 = display.screenshot(dir.file("paused1.png"));
    std::this_thread::sleep_for(700ms);
    const QImage paused2 = display.screenshot(dir.file("paused2.png"));
    if (const char* keep = std::getenv("ORVANE_KEEP_SCREENSHOTS")) {
        flying.save(QString::fromUtf8(keep) + QStringLiteral("/flying.png"));
        paused1.save(QString::fromUtf8(keep) + QStringLiteral("/paused1.png"));
        paused2.save(QString::fromUtf8(keep) + QStringLiteral("/paused2.png"));
    }
    EXPECT_EQ(paused1.copy(QRect(*picture, QSize(600, 360))),
              paused2.copy(QRect(*picture, QSize(600, 360))))
        << "the picture still moves after the pause button";
    EXPECT_GT(litPixels(paused2, *picture), 50) << "the paused picture keeps its last frame";

    display.run(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Orvane")});
    ASSERT_TRUE(program.waitForFinished(10000)) << "closing the window did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.5,5,2\r\n");
}

} // namespace
