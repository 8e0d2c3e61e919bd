/*
 * Drives the main window as a user would, through its menu actions, shortcuts, buttons and keys,
 * and checks the timer, the shared state and the picture that result. The Flight fixture writes a
 * settings file and a scene into a temporary folder, starts the program there and waits for an
 * active window, so start() has to come first in each test. Scenes are opened through a scripted
 * chooser instead of a dialog, and a frame is made by calling the timer's handler directly, which
 * keeps the drawing test independent of real time.
 */
#include "forms/frmmain.h"

#include "designcases.h"
#include "program/mainprogram.h"
#include "fakes.h"
#include "modalhelper.h"
#include "platform/picturebox.h"
#include "platform/windowtimer.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Each row holds the two end points of a segment as x, y, z. The two rows are the top and right
// sides of a square 100 wide, centred on the line of sight at z = 400; the other two sides are
// absent on purpose.
constexpr char kTwoSegments[] = "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n";

// Lines are smoothed, so a pixel on a line is the line's colour at partial
// strength: yellow has no blue, white has as much blue as red.
bool isLit(const QImage& image, int x, int y, QRgb color)
{
    // The colour asked for only decides between white and yellow, by its blue. The search covers
    // the 3 by 3 pixels around (x, y), so the point must lie at least one pixel inside the image.
    const bool wantBlue = qBlue(color) != 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QRgb p = image.pixel(x + dx, y + dy);
            const bool bright = qRed(p) > 100 && qGreen(p) > 100;
            // Blue is compared with the pixel's own red, not with a fixed level, so dimming does
            // not matter: yellow at half strength, (128, 128, 0), passes as yellow and (128, 128,
            // 128) as white.
            const bool blueMatches = wantBlue ? qBlue(p) > qRed(p) / 2 : qBlue(p) < qRed(p) / 4;
            if (bright && blueMatches)
                return true;
        }
    return false;
}

class Flight : public ::testing::Test {
protected:
    void start(const char* settings)
    {
        // Written before StartProgram, which is given this folder to start in.
        dir.write("Kestrun.ini", settings);
        scene = dir.write("two.txt", kTwoSegments).string();
        program = StartProgram(dir.path().string());
        window().activateWindow();
        // Shortcuts and focus only work in an active window. A failed ASSERT here leaves start()
        // alone, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    void openScene(const std::string& path)
    {
        window().setSceneChooser(std::make_unique<ScriptedChooser>(path));
        window().mnuopen->trigger();
    }
    // One frame now, without waiting for the timer.
    QImage tick()
    {
        // Runs the handler itself, so one call is exactly one step, whether the timer is on or
        // off.
        window().Timermain_Timer();
        QImage image = window().picmain->image();
        // scaled() counts the image's own pixels, so a picture of 1200 by 720 from a screen of
        // ratio 2 comes back to the coordinates the tests use.
        image.setDevicePixelRatio(1.0);
        return image.scaled(kPictureSize.width, kPictureSize.height); // at any screen ratio
    }

    // Valid only after start(), because program is empty until then.
    frmmain& window() { return *program.window; }
    SharedState& state() { return *program.state; }

    TempDir dir;
    std::string scene;
    // Declared after dir and so destroyed before it: the program is gone by the time its folder's
    // object is.
    MainProgram program;
};

TEST_F(Flight, OpeningASceneStartsTheTimerAndTheFirstTickDrawsItOneStepCloser)
{
    start("0.5,20,2\r\n");
    openScene(scene);
    EXPECT_TRUE(window().Timermain->isActive());
    EXPECT_TRUE(state().playback.SceneLoaded);
    // No events are handled between opening and this stop, so the tick below is the first one and
    // z has moved by a single step, from 400 to 380.
    window().Timermain->stop();

    const QImage image = tick();
    image.save(QString::fromStdString(dir.file("frame.png").string()));
    // Setting this environment variable to a path keeps a copy of the frame outside the temporary
    // folder.
    if (const char* keep = std::getenv("ORVANE_KEEP_FRAME"))
        image.save(QString::fromUtf8(keep));
    EXPECT_EQ(state().scene.ScenePoints[0][0].z, 380.0);
    // At z = 380 the classical square has its sides 13.16 pixels from the
    // centre; the aberrated one, 7.58 pixels, is drawn smaller.
    EXPECT_TRUE(isLit(image, 313, 180, qRgb(255, 255, 0))) << "classical right side";
    EXPECT_TRUE(isLit(image, 300, 167, qRgb(255, 255, 0))) << "classical top side";
    // The picture's centre is (300, 180). The classical sides therefore fall at x = 313 and y =
    // 167, the aberrated ones near x = 308 and y = 172.
    EXPECT_TRUE(isLit(image, 308, 180, qRgb(255, 255, 255))) << "relativistic right side";
    EXPECT_TRUE(isLit(image, 300, 172, qRgb(255, 255, 255))) << "relativistic top side";
    // Nothing is lit outside the classical square's neighbourhood, nor on its
    // open sides (left and bottom: the scene has only two segments).
    for (int y = 0; y < kPictureSize.height; ++y)
        for (int x = 0; x < kPictureSize.width; ++x) {
            // 16 pixels either way from the centre: the 13.16 of the classical square plus a
            // margin for smoothing.
            const bool nearSquare = x >= 284 && x <= 316 && y >= 164 && y <= 196;
            if (!nearSquare) {
                ASSERT_EQ(image.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
            }
        }
    // These two points mirror the right and top sides: 300 - 13 = 287 and 180 + 13 = 193.
    EXPECT_FALSE(isLit(image, 287, 180, qRgb(255, 255, 0))) << "no left side";
    EXPECT_FALSE(isLit(image, 300, 193, qRgb(255, 255, 0))) << "no bottom side";
}

TEST_F(Flight, AFailedReadShowsTheMessageAndKeepsTheTimerOff)
{
    start("0.5,20,0\r\n");
    // Three values where a segment takes six, so the read fails.
    const std::string bad = dir.write("bad.txt", "1,2,3\r\n").string();
    QString text;
    QString title;
    // Both flags start false, so the checks below also fail if no box opens.
    bool iconless = false;
    bool okOnly = false;
    WhenModalOpens([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            title = box->windowTitle();
            iconless = box->icon() == QMessageBox::NoIcon;
            okOnly = box->standardButtons() == QMessageBox::Ok;
            box->accept();
        }
    });
    openScene(bad);
    EXPECT_EQ(text, QStringLiteral("ﾃﾞｰﾀの読込に失敗しました。"));
    EXPECT_EQ(title, QStringLiteral("Orvane"));
    EXPECT_TRUE(iconless);
    EXPECT_TRUE(okOnly);
    EXPECT_FALSE(window().Timermain->isActive());
    EXPECT_FALSE(state().playback.SceneLoaded);
}

TEST_F(Flight, ModeShortcutsMoveTheTickAndTheModeShowsFromTheNextTick)
{
    start("0.5,20,0\r\n");
    struct Case {
        Qt::Key key;
        int mode;
    };
    // The settings start in mode 0, and R comes last, so every key press has to change the mode to
    // pass.
    for (const Case& c : {Case{Qt::Key_B, 2}, Case{Qt::Key_N, 1}, Case{Qt::Key_R, 0}}) {
        QTest::keyClick(&window(), c.key, Qt::ControlModifier);
        EXPECT_EQ(DisplayModeIndex(state().settings.DisplayMode), c.mode);
        // Exactly one of the three menu entries may be ticked, so the old tick has to go as well.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(window().mnumode[static_cast<std::size_t>(i)]->isChecked(), i == c.mode);
    }
}

TEST_F(Flight, TransportButtonsGiveTheFocusToThePicture)
{
    start("0.5,20,0\r\n");
    for (QPushButton* button : {window().CmdCtrl[0], window().CmdCtrl[1], window().CmdCtrl[2],
                                window().CmdStop}) {
        // The button takes the focus first, so the picture can only have it afterwards if the
        // click passed it on.
        button->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(window().picmain->hasFocus()) << button->text().toStdString();
    }
}

Qt::Key qtKey(PressedKey key)
{
    switch (key) {
    case PressedKey::Space:
        return Qt::Key_Space;
    case PressedKey::Right:
        return Qt::Key_Right;
    case PressedKey::Left:
        return Qt::Key_Left;
    case PressedKey::Escape:
        return Qt::Key_Escape;
    }
    // Reached only by a value outside the enumeration; without a default label, a compiler can
    // warn when a new PressedKey is not handled above.
    return Qt::Key_unknown;
}

// The keys press the transport buttons while the picture has the focus, as
// clicks do, and leave the focus where it is. The picture has it from the
// start, so that a keyboard alone opens a scene and steers it.
TEST_F(Flight, FlightKeysOnThePictureSteerAsTheButtonsDo)
{
    start("0.5,20,0\r\n");
    EXPECT_TRUE(window().picmain->hasFocus());
    openScene(scene);
    ASSERT_TRUE(window().picmain->hasFocus());
    // The steps form one sequence: each starts from the state the one before left, so their order
    // matters and one failure can bring on later ones.
    for (const FlightKeyStep& step : kFlightKeySteps) {
        QTest::keyClick(window().picmain, qtKey(step.key));
        EXPECT_EQ(window().Timermain->isActive(), step.timerOn) << step.what;
        EXPECT_EQ(state().playback.SceneLoaded, step.sceneLoaded) << step.what;
        EXPECT_EQ(state().playback.Direction, step.direction) << step.what;
        EXPECT_TRUE(window().picmain->hasFocus()) << step.what;
    }
}

// Held down, a key presses once; with Ctrl, Shift or Alt it is no flight key;
// and a key on a focused button is the button's own (Space presses it).
TEST_F(Flight, FlightKeysPressOnceAloneAndOnlyOnThePicture)
{
    start("0.5,20,0\r\n");
    openScene(scene);
    window().picmain->setFocus();
    // The last argument is the auto-repeat flag, so these three events are a press, a repeat and a
    // release. The press pauses the flight; a repeat that counted would start it again.
    QTest::simulateEvent(window().picmain, true, Qt::Key_Space, Qt::NoModifier, QString(" "),
                         false);
    QTest::simulateEvent(window().picmain, true, Qt::Key_Space, Qt::NoModifier, QString(" "),
                         true);
    QTest::simulateEvent(window().picmain, false, Qt::Key_Space, Qt::NoModifier, QString(" "),
                         false);
    EXPECT_FALSE(window().Timermain->isActive()) << "the repeat resumed the flight";

    // The flight is paused here, so a Space that got through would show as a running timer.
    for (const Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::ShiftModifier,
                                            Qt::AltModifier}) {
        QTest::keyClick(window().picmain, Qt::Key_Space, held);
        QTest::keyClick(window().picmain, Qt::Key_Left, held);
        EXPECT_FALSE(window().Timermain->isActive()) << held;
        EXPECT_EQ(state().playback.Direction, 1) << held;
    }

    window().CmdCtrl[2]->setFocus();
    // keyClick sends the key to the widget it names, here the button, so the picture's key
    // handling must not see it.
    QTest::keyClick(window().CmdCtrl[2], Qt::Key_Right);
    EXPECT_FALSE(window().Timermain->isActive()) << "Right on a button is no flight key";
    QTest::keyClick(window().CmdCtrl[2], Qt::Key_Space);
    EXPECT_TRUE(window().Timermain->isActive()) << "Space presses the focused \"<\"";
    EXPECT_EQ(state().playback.Direction, -1);
}

TEST_F(Flight, AModalBoxPausesTheFlightAndGivesBackTheTimerItFound)
{
    start("0.5,20,0\r\n");
    openScene(scene);
    for (QAction* box : {window().mnuconfig, window().mnuversion}) {
        // The paused case matters as much as the playing one: a box that simply restarted the
        // timer on closing would pass only the first.
        for (bool playing : {true, false}) {
            if (!playing)
                window().Timermain->stop();
            else
                window().Timermain->start();
            bool timerWhileOpen = true;
            bool opened = false;
            WhenModalOpens([&](QWidget* modal) {
                opened = true;
                timerWhileOpen = window().Timermain->isActive();
                // trigger() does not return while the modal box is open, so it has to be closed
                // from in here.
                modal->close();
            });
            box->trigger();
            EXPECT_TRUE(opened) << box->text().toStdString();
            EXPECT_FALSE(timerWhileOpen);
            EXPECT_EQ(window().Timermain->isActive(), playing) << box->text().toStdString();
        }
    }
}

} // namespace
