/*
 * Starts the program on a temporary directory and checks the window it hands back: layout, menus,
 * ticked display mode, idle timer, black picture, and what closing or quitting does to the
 * settings file. The fixture owns both the directory and the program. Its start() supplies the
 * window that window() dereferences, so it has to run first. Settings text is written before the
 * program starts, and the closing cases read the same file back.
 */
#include "forms/frmmain.h"

#include "designcases.h"
#include "program/mainprogram.h"
#include "platform/picturebox.h"
#include "platform/windowtimer.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainWindowAfterStart : public ::testing::Test {
protected:
    // A null argument leaves the directory without a settings file, while an empty string is still
    // written as one.
    void start(const char* settings = nullptr)
    {
        if (settings != nullptr)
            dir.write("Kestrun.ini", settings);
        program = StartProgram(dir.path().string());
        ASSERT_TRUE(program.window);
    }
    frmmain& window() { return *program.window; }

    // Members are destroyed in reverse order, so the program is gone before its directory is.
    TempDir dir;
    MainProgram program;
};

TEST_F(MainWindowAfterStart, HasTheRunTimeSizeAndTheControlsInTheirPlaces)
{
    start();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Orvane"));
    EXPECT_FALSE(window().windowIcon().isNull());
    // Offscreen there is no window frame, so the client takes the outer size.
    EXPECT_EQ(window().frameGeometry().size(), QSize(620, 480));
    EXPECT_EQ(window().minimumSize(), window().maximumSize()) << "the border is fixed";
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(window().picmain->geometry(), QRect(8, 8, 602, 362));
    // The outer size of 602x362 less a border one pixel wide on each side leaves 600x360 for
    // drawing.
    EXPECT_EQ(window().picmain->contentsRect().size(), QSize(600, 360));
    EXPECT_EQ(window().frameButton->geometry(), QRect(218, 370, 185, 49));

    // An index of zero or more picks from the CmdCtrl array. A negative one marks a single button,
    // told apart by name; string_view compares the characters, not the pointers.
    const auto button = [this](const TransportButtonCase& c) {
        if (c.index >= 0)
            return window().CmdCtrl[static_cast<std::size_t>(c.index)];
        return std::string_view(c.name) == "CmdStop" ? window().CmdStop : window().CmdEject;
    };
    for (const TransportButtonCase& b : kTransportButtonCases) {
        QPushButton* pushButton = button(b);
        // Geometry is relative to the parent, so the positions below mean something only inside
        // this frame.
        EXPECT_EQ(pushButton->parentWidget(), window().frameButton);
        EXPECT_EQ(pushButton->geometry(), QRect(b.left, b.top, b.width, b.height)) << b.caption;
        EXPECT_EQ(pushButton->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(pushButton->toolTip(), QString::fromUtf8(b.toolTip));
        EXPECT_EQ(pushButton->font().bold(), b.bold) << b.caption;
        if (b.bold) {
            EXPECT_EQ(pushButton->font().pointSize(), 12) << b.caption;
        }
    }
}

TEST_F(MainWindowAfterStart, MenusShowEveryItemInOrderWithItsShortcut)
{
    start();
    struct Item {
        const char* text; // "-" for a separator
        QKeySequence shortcut;
    };
    struct Menu {
        QMenu* menu;
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {window().mnufile, "ﾌｧｲﾙ(&F)",
         {{"ﾃﾞｰﾀを開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
          {"-", {}},
          {"終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {window().mnuview, "表示(&V)",
         {{"設定(&O)...", {}},
          {"-", {}},
          {"相対のみ(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
          {"非相対のみ(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
          {"相対 + 非相対(&B)", QKeySequence(Qt::CTRL | Qt::Key_B)}}},
        {window().mnuh, "ﾍﾙﾌﾟ(&H)", {{"ﾍﾙﾌﾟ(&C)", {}}, {"-", {}}, {"ﾊﾞｰｼﾞｮﾝ情報(&A)...", {}}}},
    };
    const QList<QAction*> bar = window().menuBar()->actions();
    // Guards the indexing of bar in the loop below.
    ASSERT_EQ(bar.size(), 3);
    for (std::size_t m = 0; m < std::size(menus); ++m) {
        const Menu& menu = menus[m];
        EXPECT_EQ(bar[static_cast<qsizetype>(m)]->menu(), menu.menu);
        EXPECT_EQ(menu.menu->title(), QString::fromUtf8(menu.title));
        const QList<QAction*> actions = menu.menu->actions();
        // Separators are actions too and count here: the first menu has three entries, two
        // commands and one separator. The assertion also keeps actions[i] in range.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.items.size())) << menu.title;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const QAction* a = actions[static_cast<qsizetype>(i)];
            const Item& item = menu.items[i];
            if (std::string_view(item.text) == "-") {
                EXPECT_TRUE(a->isSeparator()) << menu.title << " item " << i;
            } else {
                EXPECT_EQ(a->text(), QString::fromUtf8(item.text));
                EXPECT_EQ(a->shortcut(), item.shortcut) << item.text;
            }
        }
    }
}

TEST_F(MainWindowAfterStart, TicksTheStoredDisplayModeOnly)
{
    struct Case {
        const char* settings;
        int ticked;
    };
    // The third number selects the item: 2 ticks the last one, 1 the middle one, and an empty file
    // falls back to item 0. Comparing against i == c.ticked also proves that the other two are
    // clear.
    for (const Case& c : {Case{"0.5,20,2\r\n", 2}, Case{"0.5,20,1\r\n", 1}, Case{"", 0}}) {
        // Each row starts a program of its own in a fresh directory instead of using the
        // fixture's, so no settings carry over.
        TempDir here;
        here.write("Kestrun.ini", c.settings);
        MainProgram p = StartProgram(here.path().string());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.window->mnumode[static_cast<std::size_t>(i)]->isChecked(), i == c.ticked)
                << c.settings << " item " << i;
    }
}

TEST_F(MainWindowAfterStart, TheTimerWaitsDisabledAndThePictureIsBlack)
{
    start();
    // Starting the program sets the interval but does not set the timer running.
    EXPECT_FALSE(window().Timermain->isActive());
    EXPECT_EQ(window().Timermain->interval(), 200);
    QApplication::processEvents();
    const QImage image = window().picmain->image();
    // The image is measured in device pixels: 600x360 at a ratio of 1, 1200x720 at a ratio of 2.
    EXPECT_EQ(image.size(), QSize(600, 360) * image.devicePixelRatio());
    bool allBlack = true;
    // The mask drops the alpha byte, so only colour counts. Both loops end at the first pixel that
    // is not black.
    for (int y = 0; y < image.height() && allBlack; ++y)
        for (int x = 0; x < image.width() && allBlack; ++x)
            allBlack = (image.pixel(x, y) & 0xffffff) == 0;
    EXPECT_TRUE(allBlack);
}

TEST_F(MainWindowAfterStart, ClosingTheWindowWritesTheSettingsFile)
{
    start();
    window().close();
    // No settings file was supplied, so these are the program's default values.
    EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.5,20,0\r\n");
}

TEST_F(MainWindowAfterStart, ExitEndsTheLoopWithoutWritingTheSettings)
{
    // Values other than the defaults, so that writing the defaults on exit would show in the final
    // comparison.
    start("0.3,45,1\r\n");
    window().activateWindow();
    // Qt triggers a window's shortcuts only while that window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // A zero timer fires once exec() is running. Sent earlier, the key would ask a loop to quit
    // that had not started yet.
    QTimer::singleShot(0, [this] {
        QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier);
    });
    // The fallback ends the loop with a different code if the shortcut failed.
    QTimer::singleShot(3000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.3,45,1\r\n");
}

} // namespace
