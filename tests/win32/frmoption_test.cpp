/*
 * Opens the settings dialog modally and checks its layout, scroll bars, focus order, keys and what
 * its buttons store. A test builds the settings, hands them to the dialog and queues its checks as
 * script steps before showing it, because showing blocks until the dialog closes. The steps run
 * inside the modal loop and have to close the dialog themselves, or it stays open until the
 * script's deadline ends it. What was stored is checked after the modal call returns.
 */
#include "forms/frmoption.h"

#include "designcases.h"
#include "modalscript.h"
#include "rowname.h"
#include "shared/sharedstate.h"
#include "win32test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// InvGamma is derived from the same beta, so the two agree at the start; tests that watch for its
// recomputation overwrite it afterwards.
SimulationSettings settingsOf(double beta, std::int16_t stepDx)
{
    SimulationSettings s;
    s.Beta = beta;
    s.InvGamma = InvGammaOf(beta);
    s.StepDx = stepDx;
    s.DisplayMode = DisplayMode::Both;
    s.TickInterval = 200.0;
    return s;
}

// Opens the dialog on the settings, runs the steps on it while it is open
// and returns once it has closed.
INT_PTR runDialog(frmOption& dialog, std::function<void(frmOption&)> whileOpen)
{
    // The script has to exist before showModal, whose loop dispatches its timer. The step may
    // capture by reference because showModal returns before the captured objects go out of scope.
    ModalScript script;
    script.then([&](HWND) { whileOpen(dialog); });
    const INT_PTR result = dialog.showModal(nullptr);
    EXPECT_TRUE(script.finished()) << "the dialog did not close by itself";
    return result;
}

// Stands in for the bar's own notice to its parent: code in the low word, position in the high
// word, the bar's handle in lParam. It is sent, not posted, so value and label can be read on the
// next line. Bar 0 is beta, bar 1 the step.
void scroll(frmOption& dialog, int bar, WORD code, int position = 0)
{
    SendMessageW(dialog.hwnd(), WM_HSCROLL, MAKEWPARAM(code, position),
                 reinterpret_cast<LPARAM>(dialog.scbOpt[static_cast<std::size_t>(bar)].hwnd()));
}

TEST(SettingsDialog, IsLaidOutAsDesigned)
{
    SimulationSettings settings = settingsOf(0.5, 20);
    frmOption dialog(settings);
    runDialog(dialog, [](frmOption& d) {
        EXPECT_EQ(ModalScript::windowText(d.hwnd()), "設定");
        const SIZE client = ClientSizeOf(d.hwnd());
        EXPECT_EQ(client.cx, kOptionClientWidth);
        EXPECT_EQ(client.cy, kOptionClientHeight);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(d.hwnd(), GWL_STYLE));
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
        EXPECT_NE(SendMessageW(d.hwnd(), WM_GETICON, ICON_SMALL, 0), 0) << "the program's icon";

        // The frame's controls are the dialog's own, placed from the frame's
        // top left.
        for (const OptionControlCase& c : kOptionControlCases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
            const auto element = static_cast<std::size_t>(c.index);
            const std::string_view name = c.name;
            // A name that matches none of the comparisons ends up as cmdCancel, so a new kind of
            // control in the table needs its own branch here.
            const Control* control = nullptr;
            if (name == "fraOpt")
                control = &d.fraOpt;
            else if (name == "lblOpt")
                control = &d.lblOpt.at(element);
            else if (name == "lblVar")
                control = &d.lblVar.at(element);
            else if (name == "scbOpt")
                control = &d.scbOpt.at(element);
            else
                control = name == "cmdOK" ? &d.cmdOK : &d.cmdCancel;
            EXPECT_EQ(GetParent(control->hwnd()), d.hwnd());
            // The value labels show the current settings, not a fixed caption; the load test
            // covers their text.
            if (name != "lblVar") {
                EXPECT_EQ(control->text(), c.caption);
            }
            const int left = c.left + (c.inFrame ? kOptionFrameLeft : 0);
            const int top = c.top + (c.inFrame ? kOptionFrameTop : 0);
            const Place at = PlaceOf(control->hwnd());
            // A width of zero in the table marks a control that sizes itself, so just its corner
            // is fixed.
            if (c.width > 0) {
                EXPECT_EQ(at, (Place{left, top, c.width, c.height}));
            } else {
                EXPECT_EQ(at.left, left);
                EXPECT_EQ(at.top, top);
                EXPECT_GT(at.width, 0) << "sized to its text";
            }
            if (name == "scbOpt") {
                SCROLLINFO info{};
                // GetScrollInfo needs cbSize and fMask filled in first. If it failed, the zeroed
                // nMin would not match 1.
                info.cbSize = sizeof info;
                info.fMask = SIF_RANGE;
                GetScrollInfo(control->hwnd(), SB_CTL, &info);
                EXPECT_EQ(info.nMin, 1);
                EXPECT_EQ(info.nMax, c.maximum);
            }
        }

        // The focus starts on OK and goes round OK, Cancel, beta, step.
        EXPECT_EQ(GetFocus(), d.cmdOK.hwnd());
        HWND at = d.cmdOK.hwnd();
        for (HWND next : {d.cmdCancel.hwnd(), d.scbOpt[0].hwnd(), d.scbOpt[1].hwnd(), d.cmdOK.hwnd()}) {
            at = GetNextDlgTabItem(d.hwnd(), at, FALSE);
            EXPECT_EQ(at, next);
        }
        d.cmdCancel_Click();
    });
}

class SettingsDialogLoad : public ::testing::TestWithParam<SettingsLoadCase> {};

TEST_P(SettingsDialogLoad, PutsTheBarsAndLabelsAtTheSettings)
{
    const SettingsLoadCase& row = GetParam();
    SimulationSettings settings = settingsOf(row.beta, row.stepDx);
    frmOption dialog(settings);
    runDialog(dialog, [&](frmOption& d) {
        EXPECT_EQ(d.scbOpt[0].value(), row.betaPosition);
        EXPECT_EQ(d.lblVar[0].text(), row.betaLabel);
        EXPECT_EQ(d.scbOpt[1].value(), row.stepPosition);
        EXPECT_EQ(d.lblVar[1].text(), row.stepLabel);
        d.cmdCancel_Click();
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsDialogLoad, ::testing::ValuesIn(kSettingsLoadCases),
                         RowName());

struct ScrollRow {
    const char* name;
    int bar;
    WORD code;
    // Used by the two thumb codes; the other rows pass 0.
    int thumb;
    int position;
    const char* label;
};

class SettingsDialogScroll : public ::testing::TestWithParam<ScrollRow> {};

// Starts from beta 0.5 at position 10 and step 20 at position 4. A beta position is worth 0.05 and
// a step position 5, so a thumb at 15 reads 0.75 and the step bar's end at 20 reads 100.
TEST_P(SettingsDialogScroll, MovesTheBarAndItsLabelFollows)
{
    const ScrollRow& row = GetParam();
    SimulationSettings settings = settingsOf(0.5, 20);
    frmOption dialog(settings);
    runDialog(dialog, [&](frmOption& d) {
        scroll(d, row.bar, row.code, row.thumb);
        EXPECT_EQ(d.scbOpt[static_cast<std::size_t>(row.bar)].value(), row.position);
        EXPECT_EQ(d.lblVar[static_cast<std::size_t>(row.bar)].text(), row.label);
        d.cmdCancel_Click();
    });
}

// An arrow moves by one position and the trough by two: 10 becomes 12 or 8, and 4 becomes 2. Home
// goes to 1, the lowest position, not 0. The end of a scroll leaves the bar where it was.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsDialogScroll,
    ::testing::Values(ScrollRow{"beta arrow right", 0, SB_LINERIGHT, 0, 11, "0.55"},
                      ScrollRow{"beta arrow left", 0, SB_LINELEFT, 0, 9, "0.45"},
                      ScrollRow{"beta trough right", 0, SB_PAGERIGHT, 0, 12, "0.6"},
                      ScrollRow{"beta trough left", 0, SB_PAGELEFT, 0, 8, "0.4"},
                      ScrollRow{"beta thumb dragged", 0, SB_THUMBTRACK, 15, 15, "0.75"},
                      ScrollRow{"beta thumb let go", 0, SB_THUMBPOSITION, 19, 19, "0.95"},
                      ScrollRow{"beta home key", 0, SB_LEFT, 0, 1, "0.05"},
                      ScrollRow{"step end key", 1, SB_RIGHT, 0, 20, "100"},
                      ScrollRow{"step arrow right", 1, SB_LINERIGHT, 0, 5, "25"},
                      ScrollRow{"step trough left", 1, SB_PAGELEFT, 0, 2, "10"},
                      ScrollRow{"step end of a scroll", 1, SB_ENDSCROLL, 0, 4, "20"}),
    RowName());

// 0.95 is position 19 and step 5 is position 1, the two ends. A page of two from 19 would give 21,
// and an arrow left from 1 would give 0; both must be held back.
TEST(SettingsDialog, BarsStopAtTheirEnds)
{
    SimulationSettings settings = settingsOf(0.95, 5);
    frmOption dialog(settings);
    runDialog(dialog, [](frmOption& d) {
        scroll(d, 0, SB_PAGERIGHT);
        EXPECT_EQ(d.scbOpt[0].value(), 19);
        EXPECT_EQ(d.lblVar[0].text(), "0.95");
        scroll(d, 1, SB_LINELEFT);
        EXPECT_EQ(d.scbOpt[1].value(), 1);
        EXPECT_EQ(d.lblVar[1].text(), "5");
        d.cmdCancel_Click();
    });
}

// Takes the route through the bar's own window procedure, which scroll() bypasses by messaging the
// dialog directly. Position 4 becomes 5, which reads 25.
TEST(SettingsDialog, ArrowKeysOnAFocusedBarMoveIt)
{
    SimulationSettings settings = settingsOf(0.5, 20);
    frmOption dialog(settings);
    runDialog(dialog, [](frmOption& d) {
        d.scbOpt[1].setFocus();
        SendMessageW(d.scbOpt[1].hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageW(d.scbOpt[1].hwnd(), WM_KEYUP, VK_RIGHT, 0);
        EXPECT_EQ(d.scbOpt[1].value(), 5);
        EXPECT_EQ(d.lblVar[1].text(), "25");
        d.cmdCancel_Click();
    });
}

class SettingsDialogOk : public ::testing::TestWithParam<OptionOkCase> {};

TEST_P(SettingsDialogOk, StoresTheBarsAndLeavesTheDisplayMode)
{
    const OptionOkCase& row = GetParam();
    SimulationSettings settings = settingsOf(0.5, row.stepDx);
    settings.InvGamma = -1.0; // only OK derives it afresh
    frmOption dialog(settings);
    const INT_PTR result = runDialog(dialog, [&row](frmOption& d) {
        // The ranges begin at 1, so 0 is free to mean that the row leaves this bar alone.
        if (row.betaPosition != 0)
            scroll(d, 0, SB_THUMBPOSITION, row.betaPosition);
        if (row.stepPosition != 0)
            scroll(d, 1, SB_THUMBPOSITION, row.stepPosition);
        SendMessageW(d.cmdOK.hwnd(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(result, IDOK);
    // Beta is a fraction computed in floating point, hence the tolerance.
    EXPECT_NEAR(settings.Beta, row.beta, 1e-12);
    EXPECT_NEAR(settings.InvGamma, row.invGamma, 1e-7);
    EXPECT_EQ(settings.StepDx, row.storedStep);
    EXPECT_EQ(settings.DisplayMode, DisplayMode::Both);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsDialogOk, ::testing::ValuesIn(kOptionOkCases), RowName());

// Both bars are moved first, to 0.6 and 100, so unchanged settings show that the edits were
// dropped. Exact comparison is right here, as the values must not be written at all.
TEST(SettingsDialog, CancelAndTheCloseBoxStoreNothing)
{
    for (const bool closeBox : {false, true}) {
        SimulationSettings settings = settingsOf(0.5, 20);
        settings.InvGamma = 0.25; // not recomputed unless OK is pressed
        frmOption dialog(settings);
        runDialog(dialog, [closeBox](frmOption& d) {
            scroll(d, 0, SB_PAGERIGHT);
            scroll(d, 1, SB_RIGHT);
            if (closeBox)
                SendMessageW(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                SendMessageW(d.cmdCancel.hwnd(), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(settings.Beta, 0.5) << closeBox;
        EXPECT_EQ(settings.InvGamma, 0.25) << closeBox;
        EXPECT_EQ(settings.StepDx, 20) << closeBox;
    }
}

// Keys go through the dialog manager as the user's would: posted to the
// focused control, taken by the modal loop. The focus moves as Tab moves it.
void focus(HWND dialog, HWND control)
{
    // TRUE says that wParam is a window handle. Unlike a bare SetFocus, this message also lets the
    // dialog manager update the default button, which decides what Enter presses.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void pressKey(HWND focused, WPARAM key)
{
    PostMessageW(focused, WM_KEYDOWN, key, 0);
    // The two top bits mark a key that was down and is now released.
    PostMessageW(focused, WM_KEYUP, key, 0xC0000000);
}

// A posted key is handled after its step has returned, so its effect is looked at in the next
// step. Timer messages yield to posted ones, which puts the key before the next tick. Moving beta
// from 10 to 11 at the start lets the final 0.55 show that OK stored the bar as the user left it.
TEST(SettingsDialog, EscapeDoesNothingAndEnterPressesOnlyTheFocusedButton)
{
    SimulationSettings settings = settingsOf(0.5, 20);
    frmOption dialog(settings);
    // Both flags start false, so a step that did not run fails its check too.
    bool openAfterEscape = false;
    bool openAfterEnterOnBar = false;
    ModalScript script;
    script
        .then([&](HWND) {
            scroll(dialog, 0, SB_LINERIGHT);
            pressKey(GetFocus(), VK_ESCAPE);
        })
        .then([&](HWND) {
            openAfterEscape = IsWindowVisible(dialog.hwnd());
            focus(dialog.hwnd(), dialog.scbOpt[0].hwnd());
            pressKey(GetFocus(), VK_RETURN);
        })
        .then([&](HWND) {
            openAfterEnterOnBar = IsWindowVisible(dialog.hwnd());
            focus(dialog.hwnd(), dialog.cmdOK.hwnd());
            pressKey(GetFocus(), VK_RETURN);
        });
    const INT_PTR result = dialog.showModal(nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterEnterOnBar);
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(settings.Beta, 0.55);
}

// Real keys from the moment the dialog opens: the focus the dialog starts
// with, and the one Tab gives, make Enter press that button.
struct KeyRow {
    const char* name;
    std::vector<WPARAM> keys;
    INT_PTR result;
};

class SettingsDialogKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(SettingsDialogKeys, EnterPressesTheButtonThatHasTheFocus)
{
    const KeyRow& row = GetParam();
    SimulationSettings settings = settingsOf(0.5, 20);
    frmOption dialog(settings);
    // Shorter than the default, so that a row whose keys fail to close the dialog ends sooner.
    ModalScript script(std::chrono::seconds(3));
    // One step per key: GetFocus is read when the step runs, so a key goes to the control that the
    // Tab before it reached.
    for (const WPARAM key : row.keys)
        script.then([key](HWND) { pressKey(GetFocus(), key); });
    const INT_PTR result = dialog.showModal(nullptr);
    EXPECT_TRUE(script.finished());
    // finished() tells just that the steps ran in time. A dialog ended by the script returns
    // IDCANCEL, which the Cancel row would otherwise take for a pass.
    EXPECT_FALSE(script.endedOpenDialog()) << "the keys left the dialog open";
    EXPECT_EQ(result, row.result);
}

// From OK, four Tabs visit Cancel, beta, step and OK again.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsDialogKeys,
    ::testing::Values(KeyRow{"Enter at opening presses OK", {VK_RETURN}, IDOK},
                      KeyRow{"Tab then Enter presses Cancel", {VK_TAB, VK_RETURN}, IDCANCEL},
                      KeyRow{"Tab all the way round to OK",
                             {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN},
                             IDOK}),
    RowName());

} // namespace
