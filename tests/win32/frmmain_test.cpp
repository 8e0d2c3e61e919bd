/*
 * Runs the whole program in the test's process over a temporary folder and drives its main window
 * with Win32 messages: menu commands, button clicks, keys, timer ticks and session ends. The
 * results are read back from the windows, the picture's pixels, the shared state, the posted quit
 * and the settings file. A test calls start() before it uses the window or the state, since both
 * exist only in a started program. Where a command opens a modal box, its ModalScript is filled
 * beforehand, because the sent command returns only once the box has closed.
 */
#include "forms/frmmain.h"

#include "designcases.h"
#include "fakes.h"
#include "rowname.h"
#include "modalscript.h"
#include "program/mainprogram.h"
#include "shared/sharedstate.h"
#include "tempdir.h"
#include "win32test.h"
#include "wingui/picturebox.h"
#include "wingui/framepanel.h"
#include "wingui/utf.h"
#include "wingui/windowtimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr Rgb kBlack{0, 0, 0};

// Gives each test its own folder and its own program. The accessors dereference what start()
// creates, so they must not be called before it.
class MainWindow : public ::testing::Test {
protected:
    void start(const char* settings = nullptr)
    {
        // Written before the program starts, so that the run begins with these settings; with
        // nullptr the folder holds no settings file and the program uses its defaults.
        if (settings != nullptr)
            dir.write("Kestrun.ini", settings);
        program = StartProgram(Utf8Path(dir.path()), SW_SHOWNOACTIVATE);
        ASSERT_TRUE(program.window);
        PumpMessages(50ms);
    }
    void TearDown() override
    {
        // The old program is let go before the queue is drained, so a quit posted while its window
        // goes away is removed too.
        program = MainProgram();
        // A quit left by a test must not end the next one's message loops.
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    frmmain& window() { return *program.window; }
    SharedState& state() { return *program.state; }
    bool timerOn() { return window().Timermain->enabled(); }

    // Sends the command as a menu choice does, with 0 in the high word of wParam. The call returns
    // after the handler has run, so the effects can be checked on the next line. The index picks
    // one item of a menu array, as in command("mnumode", 2); -1 means an item that is in none.
    void command(std::string_view menuItem, std::int16_t index = -1)
    {
        SendMessageW(window().hwnd(), WM_COMMAND,
                     MAKEWPARAM(frmmain::MenuCommandId(menuItem, index), 0), 0);
    }
    // A real click on the button: its notification goes through the frame.
    static void click(const Control& button) { SendMessageW(button.hwnd(), BM_CLICK, 0, 0); }
    // Delivers one tick at once, so a drawing test neither waits for the interval nor depends on
    // how many ticks fit into it.
    void tick() { SendMessageW(window().hwnd(), WM_TIMER, frmmain::kTimermainId, 0); }

    // Opens the scene through the open command with a scripted choice.
    void openScene(std::string_view content)
    {
        const auto path = dir.write("scene.txt", content);
        // The window takes over the chooser. The flight key test counts on this when it sends
        // mnuopen again without setting a new one.
        window().setSceneChooser(std::make_unique<ScriptedChooser>(Utf8Path(path)));
        command("mnuopen");
    }

    // Reads the next message box and presses its OK.
    static void answerMessage(ModalScript& script, std::string& title, std::string& text)
    {
        // The step holds references to the caller's strings, so they must outlive the box.
        script.then([&title, &text](HWND box) {
            title = ModalScript::windowText(box);
            text = ModalScript::dialogText(box);
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        });
    }

    // The exit status of a quit the window posted, or -1 for none.
    static int postedQuit()
    {
        // Takes the quit out of the queue, so a second call gives -1. The status is the wParam
        // that PostQuitMessage was given; -1 cannot be mistaken for the 0 and 1 the tests expect.
        MSG message;
        if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            return static_cast<int>(message.wParam);
        return -1;
    }

    // Declared before the program, so it is destroyed after it and the folder is still there while
    // the program shuts down.
    TempDir dir;
    MainProgram program;
};

TEST_F(MainWindow, HasTheRunTimeSizeAndTheControlsInTheirPlaces)
{
    start();
    const HWND main = window().hwnd();
    EXPECT_EQ(ModalScript::windowText(main), "Orvane");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
    EXPECT_NE(GetClassLongPtrW(main, GCLP_HICON), 0);

    // 9300 x 7200 twips outside; inside, what the frame, caption and menu
    // bar leave of it.
    const Place outer = PlaceOf(main);
    // At 15 twips to the pixel, 9300 / 15 = 620 and 7200 / 15 = 480.
    EXPECT_EQ(outer.width, 620);
    EXPECT_EQ(outer.height, 480);
    // Growing an empty rectangle yields the frame's margins alone: left and top become negative,
    // so right - left and bottom - top are the total width and height lost to borders, caption and
    // menu bar. TRUE counts the menu bar in.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, TRUE, static_cast<DWORD>(GetWindowLongPtrW(main, GWL_EXSTYLE)));
    const SIZE client = ClientSizeOf(main);
    EXPECT_EQ(client.cx, 620 - (frame.right - frame.left));
    EXPECT_EQ(client.cy, 480 - (frame.bottom - frame.top));

    // The border takes one pixel on each side, so the 602 x 362 window leaves an image of 600 x
    // 360.
    EXPECT_EQ(PlaceOf(window().picmain->hwnd()), (Place{8, 8, 602, 362}));
    const SIZE image = ClientSizeOf(window().picmain->hwnd());
    EXPECT_EQ(image.cx, 600);
    EXPECT_EQ(image.cy, 360);
    // 217.5 pixels, rounded half up.
    EXPECT_EQ(PlaceOf(window().frameButton->hwnd()), (Place{218, 370, 185, 49}));
    EXPECT_EQ(window().Timermain->interval(), 200u);
    EXPECT_FALSE(timerOn());
}

TEST_F(MainWindow, TransportButtonsShowTheirCaptionsToolTipsAndFonts)
{
    start();
    // An index of 0 or more selects from the CmdCtrl array. A negative one marks a single button,
    // told apart by name: CmdStop, and otherwise CmdEject.
    const auto button = [this](const TransportButtonCase& c) -> const ButtonCtrl& {
        if (c.index >= 0)
            return window().CmdCtrl[static_cast<std::size_t>(c.index)];
        return std::string_view(c.name) == "CmdStop" ? window().CmdStop : window().CmdEject;
    };
    for (const TransportButtonCase& b : kTransportButtonCases) {
        const HWND control = button(b).hwnd();
        EXPECT_EQ(GetParent(control), window().frameButton->hwnd());
        EXPECT_EQ(PlaceOf(control), (Place{b.left, b.top, b.width, b.height})) << b.caption;
        EXPECT_EQ(button(b).text(), b.caption);
        EXPECT_EQ(window().toolTips.textOf(control), b.toolTip);
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        ASSERT_TRUE(GetObjectW(handle, sizeof font, &font)) << b.caption;
        EXPECT_EQ(font.lfWeight >= FW_BOLD, b.bold) << b.caption;
        if (b.bold) {
            // 12 pt at the design's 96 pixels per inch.
            EXPECT_EQ(font.lfHeight, -16);
            EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
        }
    }
}

TEST_F(MainWindow, MenusShowEveryItemWithItsAccessKeyAndShortcut)
{
    start();
    const HMENU bar = GetMenu(window().hwnd());
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    const auto text = [](HMENU menu, UINT position) {
        wchar_t buffer[128] = {};
        GetMenuStringW(menu, position, buffer, 128, MF_BYPOSITION);
        return Narrow(buffer);
    };
    EXPECT_EQ(text(bar, 0), "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(text(bar, 1), "表示(&V)");
    EXPECT_EQ(text(bar, 2), "ﾍﾙﾌﾟ(&H)");

    // A tab parts the label from the shortcut that Windows aligns at the right. An empty string
    // stands for a separator, which the loop checks against the item's MF_SEPARATOR flag.
    const std::vector<std::vector<std::string>> items{
        {"ﾃﾞｰﾀを開く(&O)...\tCtrl+O", "", "終了(&X)\tCtrl+Q"},
        {"設定(&O)...", "", "相対のみ(&R)\tCtrl+R", "非相対のみ(&N)\tCtrl+N",
         "相対 + 非相対(&B)\tCtrl+B"},
        {"ﾍﾙﾌﾟ(&C)", "", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    };
    for (UINT m = 0; m < 3; ++m) {
        const HMENU popup = GetSubMenu(bar, static_cast<int>(m));
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(items[m].size()));
        for (UINT i = 0; i < items[m].size(); ++i) {
            EXPECT_EQ(text(popup, i), items[m][i]);
            EXPECT_EQ((GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR) != 0,
                      items[m][i].empty());
        }
    }
}

// MF_BYCOMMAND searches the submenus as well, so the menu bar's handle is enough to find a display
// mode item by its command id.
bool isChecked(HMENU menu, std::int16_t mode)
{
    return GetMenuState(menu, static_cast<UINT>(frmmain::MenuCommandId("mnumode", mode)),
                        MF_BYCOMMAND)
        & MF_CHECKED;
}

TEST_F(MainWindow, OnlyTheStoredDisplayModeIsTickedAfterStart)
{
    // The third number is the display mode, so 2 must tick the item with index 2 and no other.
    start("0.5,20,2\r\n");
    const HMENU menu = GetMenu(window().hwnd());
    EXPECT_FALSE(isChecked(menu, 0));
    EXPECT_FALSE(isChecked(menu, 1));
    EXPECT_TRUE(isChecked(menu, 2));
}

TEST_F(MainWindow, CtrlShortcutsChooseTheDisplayMode)
{
    start();
    const HMENU menu = GetMenu(window().hwnd());
    // An accelerator's Ctrl is read from the keyboard state, not from the message, so it must be
    // held while the key is translated. It is let go straight afterwards, or the later steps would
    // run with Ctrl down.
    SetHeldKeys(false, true, false);
    MSG key{window().hwnd(), WM_KEYDOWN, 'N', 0, 0, {}};
    // Returns only after the window has handled the resulting command, so the new mode can be
    // checked at once.
    EXPECT_TRUE(TranslateAcceleratorW(window().hwnd(), window().accelerators(), &key));
    SetHeldKeys(false, false, false);
    EXPECT_EQ(state().settings.DisplayMode, DisplayMode::Classical);
    EXPECT_FALSE(isChecked(menu, 0));
    EXPECT_TRUE(isChecked(menu, 1));

    // The same choice through the menu: the tick has to move from item 1 to item 2, not be added
    // to it.
    command("mnumode", 2);
    EXPECT_EQ(state().settings.DisplayMode, DisplayMode::Both);
    EXPECT_TRUE(isChecked(menu, 2));
    EXPECT_FALSE(isChecked(menu, 1));
}

// One segment from (-50, 10, 100) to (50, 10, 100): level, centred on x = 0 and with both ends at
// the same depth, which keeps its place in the picture easy to work out.
constexpr char kFlatSegment[] = "-50,10,100,50,10,100\r\n";

TEST_F(MainWindow, TransportFollowsTheButtonsAndEveryClickFocusesThePicture)
{
    start();
    // The focus is put on the button first, so that finding it on the picture afterwards shows
    // that the click moved it.
    SetFocus(window().CmdCtrl[0].hwnd());
    click(window().CmdCtrl[0]);
    EXPECT_FALSE(timerOn()) << "nothing plays before a scene is opened";
    EXPECT_EQ(GetFocus(), window().picmain->hwnd());

    openScene(kFlatSegment);
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(state().playback.SceneLoaded);

    click(window().CmdCtrl[1]);
    EXPECT_FALSE(timerOn()) << "II pauses";
    click(window().CmdCtrl[2]);
    EXPECT_TRUE(timerOn());
    EXPECT_EQ(state().playback.Direction, -1);
    // The first click pauses the backward flight and the second resumes it; the direction has to
    // survive both.
    click(window().CmdCtrl[1]);
    click(window().CmdCtrl[1]);
    EXPECT_TRUE(timerOn()) << "II twice resumes";
    EXPECT_EQ(state().playback.Direction, -1);

    SetFocus(window().CmdStop.hwnd());
    // Stop does more than pause: it drops the scene and turns the direction back to 1, so the play
    // button clicked below has nothing to play.
    click(window().CmdStop);
    EXPECT_FALSE(timerOn());
    EXPECT_FALSE(state().playback.SceneLoaded);
    EXPECT_EQ(state().playback.Direction, 1);
    EXPECT_EQ(GetFocus(), window().picmain->hwnd());
    click(window().CmdCtrl[0]);
    EXPECT_FALSE(timerOn()) << "after stop a scene must be opened again";
}

UINT virtualKey(PressedKey key)
{
    switch (key) {
    case PressedKey::Space:
        return VK_SPACE;
    case PressedKey::Right:
        return VK_RIGHT;
    case PressedKey::Left:
        return VK_LEFT;
    case PressedKey::Escape:
        return VK_ESCAPE;
    }
    // Reached only by a value that is none of the four keys above.
    return 0;
}

// A key goes down (held: it was down already) where the focus is.
void keyDown(UINT key, bool held = false)
{
    // The low word of lParam is the repeat count, here 1, and bit 30 says that the key was down
    // before. The window tells an auto-repeat from a new press by that bit.
    SendMessageW(GetFocus(), WM_KEYDOWN, key, held ? (1 << 30) | 1 : 1);
}

// The keys press the transport buttons while the picture has the focus, as
// clicks do, and leave the focus on the picture; so they do while the window
// itself has it, as after start, when no control has taken it yet, and then
// the picture takes it as from a click on a button.
TEST_F(MainWindow, FlightKeysOnThePictureSteerAsTheButtonsDo)
{
    start();
    openScene(kFlatSegment);
    for (const HWND focus : {window().picmain->hwnd(), window().hwnd()}) {
        // Opening the scene again starts the second round from the same state as the first, flying
        // forward, whatever the steps before left behind.
        command("mnuopen");
        ASSERT_TRUE(timerOn());
        ASSERT_EQ(state().playback.Direction, 1);
        SetFocus(focus);
        // The steps build on each other: nothing is reset between them, so each row's expected
        // state is the result of all the keys up to it, and the order of the table matters.
        for (const FlightKeyStep& step : kFlightKeySteps) {
            keyDown(virtualKey(step.key));
            EXPECT_EQ(timerOn(), step.timerOn) << step.what;
            EXPECT_EQ(state().playback.SceneLoaded, step.sceneLoaded) << step.what;
            EXPECT_EQ(state().playback.Direction, step.direction) << step.what;
            EXPECT_EQ(GetFocus(), window().picmain->hwnd()) << step.what;
        }
    }
}

// Held down, a key presses once; with Ctrl or Shift it is no flight key; a
// key on a focused button is the button's own.
TEST_F(MainWindow, FlightKeysPressOnceAloneAndOnlyOnThePicture)
{
    start();
    openScene(kFlatSegment);
    SetFocus(window().picmain->hwnd());
    // Space pauses, and the repeat that follows must do nothing; taken as a second press it would
    // resume the flight and the timer would run.
    keyDown(VK_SPACE);
    keyDown(VK_SPACE, true);
    EXPECT_FALSE(timerOn()) << "the repeat resumed the flight";

    // One round holds Ctrl alone, the other Shift alone. The flight is still paused and set
    // forward, so a Space that got through would start the timer and a Left would turn the
    // direction to -1.
    for (const bool ctrl : {true, false}) {
        SetHeldKeys(!ctrl, ctrl, false);
        keyDown(VK_SPACE);
        keyDown(VK_LEFT);
        SetHeldKeys(false, false, false);
        EXPECT_FALSE(timerOn()) << (ctrl ? "Ctrl" : "Shift");
        EXPECT_EQ(state().playback.Direction, 1) << (ctrl ? "Ctrl" : "Shift");
    }

    // The flight is paused here too, so a Right that steered it would show as a running timer.
    SetFocus(window().CmdCtrl[2].hwnd());
    keyDown(VK_RIGHT);
    EXPECT_FALSE(timerOn()) << "Right on a button is no flight key";
}

TEST_F(MainWindow, ACancelledOpenRunsTheTimerAndTheEjectButtonFocusesThePicture)
{
    start();
    // A chooser made without a path answers as a cancelled dialog does.
    window().setSceneChooser(std::make_unique<ScriptedChooser>());
    click(window().CmdEject);
    EXPECT_TRUE(timerOn());
    EXPECT_FALSE(state().playback.SceneLoaded);
    EXPECT_EQ(GetFocus(), window().picmain->hwnd());
}

// The two pointers choose between three cases: no file name gives the folder itself, a name with
// content gives a file that is written first, and a name without content gives a path that nothing
// was written to, as for the missing file and the device names.
struct BadSceneRow {
    const char* name;
    const char* fileName; // in the test's folder; nullptr: the folder itself
    const char* content;  // written unless nullptr
};

class MainWindowBadScene : public MainWindow, public ::testing::WithParamInterface<BadSceneRow> {};

TEST_P(MainWindowBadScene, IsRefusedAtOnceWithTheMessageAndTheTimerOff)
{
    const BadSceneRow& row = GetParam();
    start();
    // A good scene is loaded first, so that the refusal has something to act on: the timer was
    // running and must stop, while the segment count stored below must stay as it was.
    openScene(kFlatSegment);
    const std::int16_t segments = state().scene.SegmentCount;
    std::filesystem::path path = dir.path();
    if (row.fileName != nullptr)
        path = row.content != nullptr ? dir.write(row.fileName, row.content) : dir.file(row.fileName);
    window().setSceneChooser(std::make_unique<ScriptedChooser>(Utf8Path(path)));
    std::string title;
    std::string text;
    ModalScript script;
    answerMessage(script, title, text);
    command("mnuopen");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(title, "Orvane");
    EXPECT_EQ(text, "ﾃﾞｰﾀの読込に失敗しました。");
    EXPECT_FALSE(timerOn());
    EXPECT_FALSE(state().playback.SceneLoaded);
    EXPECT_EQ(state().scene.SegmentCount, segments);
}

// A segment takes six numbers, so "1,2,3" ends half way through one. In the axis row the first
// point is (0, 0, 100), with both x and y zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, MainWindowBadScene,
    ::testing::Values(BadSceneRow{"ends within a segment", "short.txt", "1,2,3\r\n"},
                      BadSceneRow{"a sample on the axis", "axis.txt", "0,0,100,10,10,100\r\n"},
                      BadSceneRow{"missing", "missing.txt", nullptr},
                      BadSceneRow{"a folder", nullptr, nullptr},
                      BadSceneRow{"the console device", "CON", nullptr},
                      BadSceneRow{"the null device", "NUL", nullptr},
                      BadSceneRow{"a serial port", "COM1", nullptr}),
    RowName());

TEST_F(MainWindow, ATickDrawsTheSceneIntoThePictureAndTheScreen)
{
    // Speed 0.5, a step of 20 and display mode 1, the classical image alone, so no other line lies
    // over the one that is measured.
    start("0.5,20,1\r\n");
    openScene(kFlatSegment);
    tick();
    // Classical, one step of 20 nearer: z = 80, so x = 300 -/+ 62.5 and
    // y = 180 + 12.5. Half way between rows 192 and 193, the line lights both
    // at half strength, from the pixel nearest to one end to the one nearest
    // to the other, as every picture of the program does.
    PictureBox& picture = *window().picmain;
    constexpr Rgb kHalfYellow{128, 128, 0};
    // The ends at 237.5 and 362.5 go to the pixels 238 and 363, so 237 and 364, checked below, are
    // the first black ones on either side.
    for (const int x : {238, 300, 363}) {
        EXPECT_EQ(picture.pixel(x, 192), kHalfYellow) << x;
        EXPECT_EQ(picture.pixel(x, 193), kHalfYellow) << x;
    }
    EXPECT_EQ(picture.pixel(237, 192), kBlack);
    EXPECT_EQ(picture.pixel(364, 192), kBlack);
    EXPECT_EQ(picture.pixel(300, 191), kBlack);
    EXPECT_EQ(picture.pixel(300, 194), kBlack);

    // What the screen shows is the image, also after the window was covered.
    InvalidateRect(picture.hwnd(), nullptr, TRUE);
    // Paints at once instead of when the queue is next idle, so the pixels read below come from
    // the repaint.
    UpdateWindow(picture.hwnd());
    HDC dc = GetDC(picture.hwnd());
    EXPECT_EQ(GetPixel(dc, 300, 192), RGB(128, 128, 0));
    EXPECT_EQ(GetPixel(dc, 300, 100), RGB(0, 0, 0));
    ReleaseDC(picture.hwnd(), dc);

    // Relativistic in white: the aberration pulls the line towards the centre.
    command("mnumode", 0);
    tick();
    // Ends as the lowest lit grey row of column 300, or stays -1, which fails the check against
    // 180, if nothing was drawn. Black passes the grey check in the loop as well, so only a
    // coloured pixel fails there.
    int whiteRow = -1;
    for (int y = 0; y < 360; ++y) {
        const Rgb p = picture.pixel(300, y);
        if (p.r > 0 && p.r == p.g && p.g == p.b)
            whiteRow = y;
        EXPECT_TRUE(p.r == p.g && p.g == p.b) << "no yellow left at " << y;
    }
    // Between the centre row 180 and row 192, where the classical line lay.
    EXPECT_GT(whiteRow, 180);
    EXPECT_LT(whiteRow, 192);

    click(window().CmdStop);
    for (int y = 0; y < 360; y += 7)
        for (int x = 0; x < 600; x += 7)
            ASSERT_EQ(picture.pixel(x, y), kBlack) << x << "," << y;
}

TEST_F(MainWindow, TheTimerTicksOnlyWhileOn)
{
    start();
    openScene(kFlatSegment);
    const double startZ = state().scene.ScenePoints[0][0].z;
    // Long enough for several intervals of 200 ms, so at least one tick is due even on a slow
    // machine; each tick lowers z, as the scene comes nearer.
    PumpMessages(700ms);
    EXPECT_LT(state().scene.ScenePoints[0][0].z, startZ) << "a 200 ms timer ticked";
    click(window().CmdCtrl[1]);
    // Read after the pause, since the number of ticks before it is not fixed. The 500 ms that
    // follow would hold two more.
    const double pausedZ = state().scene.ScenePoints[0][0].z;
    PumpMessages(500ms);
    EXPECT_EQ(state().scene.ScenePoints[0][0].z, pausedZ);
}

TEST_F(MainWindow, ModalBoxesPauseTheFlightWhileTheyAreOpen)
{
    start();
    openScene(kFlatSegment);
    struct Row {
        const char* menuItem;
        const char* caption;
        bool playing;
    };
    // Each box is opened once in flight and once at rest: closing it must restore the timer's
    // earlier state, not simply switch it on.
    for (const Row row : {Row{"mnuconfig", "設定", true}, Row{"mnuversion", "ﾊﾞｰｼﾞｮﾝ情報", true},
                          Row{"mnuconfig", "設定", false}, Row{"mnuversion", "ﾊﾞｰｼﾞｮﾝ情報", false}}) {
        window().Timermain->setEnabled(row.playing);
        // Starts with the value that fails, so a step that never ran cannot pass for a paused
        // timer.
        bool timerWhileOpen = true;
        std::string caption;
        HWND owner = nullptr;
        ModalScript script;
        script.then([&](HWND box) {
            timerWhileOpen = timerOn();
            caption = ModalScript::windowText(box);
            owner = GetWindow(box, GW_OWNER);
            // Posted, so that the step has returned before the box starts to close.
            PostMessageW(box, WM_CLOSE, 0, 0);
        });
        command(row.menuItem);
        EXPECT_TRUE(script.finished()) << row.menuItem;
        EXPECT_EQ(caption, row.caption);
        EXPECT_EQ(owner, window().hwnd()) << "the box is modal to the main window";
        EXPECT_FALSE(timerWhileOpen) << row.menuItem;
        EXPECT_EQ(timerOn(), row.playing) << row.menuItem;
        EXPECT_TRUE(IsWindowEnabled(window().hwnd()));
    }
}

TEST_F(MainWindow, HelpWithoutItsPageShowsNothing)
{
    start();
    // The case needs a folder without the page; were it there, the command would have something to
    // open.
    EXPECT_FALSE(std::filesystem::exists(dir.file("help.html")));
    command("mnuhelp");
    PumpMessages(100ms);
    EXPECT_EQ(ModalScript::activeDialog(), nullptr);
    EXPECT_TRUE(IsWindow(window().hwnd()));
}

TEST_F(MainWindow, ExitEndsTheLoopWithoutWritingTheSettings)
{
    start();
    // Changes a setting first, so there is something that a save would have written.
    command("mnumode", 2);
    command("mnuend");
    EXPECT_EQ(postedQuit(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Kestrun.ini")));
    EXPECT_TRUE(IsWindow(window().hwnd())) << "the window is not closed";
}

struct UnloadRow {
    const char* name;
    std::vector<MSG> messages; // sent to the main window in turn
    bool unloads;              // the settings are written and the window is gone
};

class MainWindowUnload : public MainWindow, public ::testing::WithParamInterface<UnloadRow> {};

// The close box and the end of the session (log-off, shut-down) unload the
// window alike; a session end that another program called off does not.
TEST_P(MainWindowUnload, WritesTheSettingsAndEndsTheLoopWhenTheWindowUnloads)
{
    const UnloadRow& row = GetParam();
    start();
    // Moves the mode away from its default, so the expected "0.5,20,2" shows that the current
    // settings are written and not just the defaults.
    command("mnumode", 2);
    for (const MSG& message : row.messages) {
        // Sent in order, as Windows does at a session end: first the question, whose answer must
        // be non-zero to allow it, then the outcome.
        const LRESULT answer =
            SendMessageW(window().hwnd(), message.message, message.wParam, message.lParam);
        if (message.message == WM_QUERYENDSESSION) {
            EXPECT_TRUE(answer) << "the window lets the session end";
        }
    }
    if (row.unloads) {
        EXPECT_EQ(postedQuit(), 0);
        EXPECT_FALSE(window().hwnd()) << "the window is gone";
        EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini")), "0.5,20,2\r\n");
    } else {
        EXPECT_EQ(postedQuit(), -1);
        EXPECT_TRUE(IsWindow(window().hwnd()));
        EXPECT_FALSE(std::filesystem::exists(dir.file("Kestrun.ini")));
    }
}

// The window handle stays null because the test sends each message to its own main window, which
// does not exist yet when the rows are built.
MSG windowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{nullptr, message, wParam, lParam, 0, {}};
}

// The wParam of WM_ENDSESSION tells whether the session really ends: TRUE unloads the window,
// FALSE leaves it open with nothing saved.
INSTANTIATE_TEST_SUITE_P(
    Rows, MainWindowUnload,
    ::testing::Values(
        UnloadRow{"the close box", {windowMessage(WM_CLOSE, 0, 0)}, true},
        UnloadRow{"a shut-down",
                  {windowMessage(WM_QUERYENDSESSION, 0, 0), windowMessage(WM_ENDSESSION, TRUE, 0)},
                  true},
        UnloadRow{"a log-off",
                  {windowMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF),
                   windowMessage(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF)},
                  true},
        UnloadRow{"a session end called off",
                  {windowMessage(WM_QUERYENDSESSION, 0, 0), windowMessage(WM_ENDSESSION, FALSE, 0)},
                  false}),
    RowName());

struct UnwritableRow {
    const char* name;
    bool readOnlyFile; // else the settings' folder is missing
    const char* words; // the system's reason, in Japanese
};

class MainWindowUnwritable : public MainWindow,
                             public ::testing::WithParamInterface<UnwritableRow> {};

// The message names the file and gives the system's words, not the C
// runtime's English; the run ends with status 1 and the old file stays.
TEST_P(MainWindowUnwritable, ClosingShowsTheSystemsMessageAndEndsWithStatusOne)
{
    const UnwritableRow& row = GetParam();
    // The mode is changed from 1 to 2 below, so a file that was overwritten would end in 2 and the
    // final comparison would notice it.
    start("0.3,45,1\r\n");
    const std::filesystem::path ini = dir.file("Kestrun.ini");
    // Either the file itself refuses the write, or the settings path is moved to a folder that was
    // never made. In the second case the old file is simply not the target, so it must stay
    // unchanged as well.
    if (row.readOnlyFile)
        ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    else
        state().paths.SettingsPath = Utf8Path(dir.file("missing-folder") / "Kestrun.ini");
    command("mnumode", 2);
    std::string title;
    std::string text;
    ModalScript script;
    // Queued before the close, because WM_CLOSE returns only after the error message has been
    // answered.
    answerMessage(script, title, text);
    SendMessageW(window().hwnd(), WM_CLOSE, 0, 0);
    // Takes the read-only mark off again so that the temporary folder can be removed.
    SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(title, "Orvane");
    // The window speaks Japanese: the system's reason too.
    EXPECT_EQ(text, "設定の保存に失敗しました。\n" + state().paths.SettingsPath + "：" + row.words);
    EXPECT_EQ(postedQuit(), 1);
    EXPECT_EQ(TempDir::read(ini), "0.3,45,1\r\n");
    // A failed save must not leave a half-finished file beside the settings either.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MainWindowUnwritable,
    ::testing::Values(UnwritableRow{"a read-only file", true, "アクセスが拒否されました"},
                      UnwritableRow{"a missing folder", false, "ファイルまたはフォルダがありません"}),
    RowName());

} // namespace
