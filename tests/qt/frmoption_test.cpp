/*
 * Tests the settings dialog, which edits a SimulationSettings object owned by the caller. The
 * cases follow a value from the stored settings to bar position and label, through mouse-free key
 * handling, and back into the settings when the dialog is accepted. The dialog writes to the
 * caller's object after construction, so each case declares the settings before the dialog and
 * they outlive it. Cases that press keys first call open(), because key delivery depends on an
 * active window with a focused widget.
 */
#include "forms/frmoption.h"

#include "designcases.h"
#include "shared/sharedstate.h"
#include "rowname.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

constexpr double kStaleInvGamma = -1.0; // only a fresh computation replaces it

// Only beta and the step vary between cases. The display mode is fixed at Both, so that later
// checks can show the dialog leaves it alone.
SimulationSettings Settings(double beta, std::int16_t stepDx)
{
    SimulationSettings s;
    s.Beta = beta;
    s.InvGamma = kStaleInvGamma;
    s.StepDx = stepDx;
    s.DisplayMode = DisplayMode::Both;
    s.TickInterval = kTickIntervalMs;
    return s;
}

// Both events go to the same widget, even if the press moves the focus or closes the dialog. The
// target must not be null, which is why callers open the dialog before asking for the focus
// widget.
void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class OptionDialog : public ::testing::Test {
protected:
    // The beta label follows the default locale, so the C locale pins its decimal point. The
    // default is process-wide and is therefore reset after each test.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Shown and active, so that keys go where the user's keys would.
    void open(frmOption& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        // Without an active window there may be no focus widget to send keys to.
        ASSERT_TRUE(dialog.isActiveWindow());
    }
    QString label(const frmOption& dialog, int index) const
    {
        return dialog.lblVar[static_cast<std::size_t>(index)]->text();
    }
};

TEST_F(OptionDialog, HasTheDesignedWindowAndControls)
{
    SimulationSettings s = Settings(0.5, 20);
    frmOption dialog(s);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("設定"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.minimumSize(), QSize(kOptionClientWidth, kOptionClientHeight));
    EXPECT_EQ(dialog.maximumSize(), QSize(kOptionClientWidth, kOptionClientHeight));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    for (const OptionControlCase& c : kOptionControlCases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        // Used only for the labels and bars, which are arrays; the other controls are found by
        // name alone.
        const auto element = static_cast<std::size_t>(c.index);
        const std::string_view name = c.name;
        QWidget* control = nullptr;
        QString caption;
        if (name == "fraOpt") {
            control = dialog.fraOpt;
            caption = dialog.fraOpt->title();
        } else if (name == "lblOpt" || name == "lblVar") {
            QLabel* label = (name == "lblOpt" ? dialog.lblOpt : dialog.lblVar).at(element);
            control = label;
            // A value label's text depends on the settings and is checked by the load cases.
            // Taking the caption from the table makes the common comparison below pass for it, as
            // it does for the bars, which have no text.
            caption = name == "lblOpt" ? label->text() : QString::fromUtf8(c.caption);
        } else if (name == "scbOpt") {
            QScrollBar* bar = dialog.scbOpt.at(element);
            control = bar;
            caption = QString::fromUtf8(c.caption);
            EXPECT_EQ(bar->orientation(), Qt::Horizontal);
            EXPECT_EQ(bar->minimum(), 1);
            EXPECT_EQ(bar->maximum(), c.maximum);
            EXPECT_EQ(bar->singleStep(), 1);
            EXPECT_EQ(bar->pageStep(), 2);
            // Qt scroll bars take no focus by default; this policy lets them be reached by Tab and
            // by click.
            EXPECT_EQ(bar->focusPolicy(), Qt::StrongFocus);
        } else {
            QPushButton* button = name == "cmdOK" ? dialog.cmdOK : dialog.cmdCancel;
            control = button;
            caption = button->text();
            // Push buttons in a QDialog are auto-default unless told otherwise. With both
            // properties off, Enter on a bar has no button to press.
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        // Checked along with the position, because pos() is relative to the parent. The casts give
        // both branches one pointer type.
        EXPECT_EQ(control->parentWidget(), c.inFrame ? static_cast<QWidget*>(dialog.fraOpt)
                                                      : static_cast<QWidget*>(&dialog));
        EXPECT_EQ(control->pos(), QPoint(c.left, c.top));
        // A width of zero in the table marks a control that sizes itself to its text, so only a
        // positive width is required.
        if (c.width > 0) {
            EXPECT_EQ(control->size(), QSize(c.width, c.height));
        } else {
            EXPECT_GT(control->width(), 0) << "sized to its text";
        }
    }
}

// The dialog fixture plus a parameter: every row still runs SetUp and so starts in the C locale.
class OptionDialogLoad : public OptionDialog, public ::testing::WithParamInterface<SettingsLoadCase> {};

TEST_P(OptionDialogLoad, PutsTheBarsAndLabelsAtTheStoredSettings)
{
    const SettingsLoadCase& c = GetParam();
    SimulationSettings s = Settings(c.beta, c.stepDx);
    // The dialog is never shown here, so the constructor alone must set the bars and labels.
    frmOption dialog(s);
    EXPECT_EQ(dialog.scbOpt[0]->value(), c.betaPosition);
    EXPECT_EQ(label(dialog, 0), QString::fromUtf8(c.betaLabel));
    EXPECT_EQ(dialog.scbOpt[1]->value(), c.stepPosition);
    EXPECT_EQ(label(dialog, 1), QString::fromUtf8(c.stepLabel));
}

INSTANTIATE_TEST_SUITE_P(Settings, OptionDialogLoad, ::testing::ValuesIn(kSettingsLoadCases),
                         RowName());

TEST_F(OptionDialog, StepLabelFollowsTheBarOnceMovedFromZero)
{
    // A stored step of 0 lies below the bar's minimum position of 1. Moving to position 3 must
    // then give 3 * 5 = 15.
    SimulationSettings s = Settings(0.5, 0);
    frmOption dialog(s);
    dialog.scbOpt[1]->setValue(3);
    EXPECT_EQ(label(dialog, 1), QStringLiteral("15"));
}

TEST_F(OptionDialog, BetaLabelUsesTheLocaleDecimalSeparator)
{
    struct Row {
        QLocale locale;
        int position;
        const char* text;
    };
    // One position is worth 0.05, so 13 gives 0.65. Position 2 gives 0,1 in French, without a
    // trailing zero.
    const Row rows[] = {
        {QLocale::c(), 1, "0.05"},
        {QLocale::c(), 13, "0.65"},
        {QLocale::c(), 19, "0.95"},
        {QLocale(QLocale::German, QLocale::Germany), 7, "0,35"},
        {QLocale(QLocale::French, QLocale::France), 2, "0,1"},
    };
    for (const Row& row : rows) {
        // Set before the dialog is built, so that the same locale applies at construction and when
        // the bar moves.
        QLocale::setDefault(row.locale);
        SimulationSettings s = Settings(0.5, 20);
        frmOption dialog(s);
        // The stored 0.5 puts the bar at position 10, which no row uses, so each call is a real
        // change that signals the label.
        dialog.scbOpt[0]->setValue(row.position);
        EXPECT_EQ(label(dialog, 0), QString::fromUtf8(row.text)) << row.text;
    }
}

TEST_F(OptionDialog, FocusStartsOnOkAndTabsThroughButtonsThenBars)
{
    SimulationSettings s = Settings(0.5, 20);
    frmOption dialog(s);
    open(dialog);
    // OK is listed again at the end to prove that the fourth Tab wraps round to the start.
    const QWidget* order[] = {dialog.cmdOK, dialog.cmdCancel, dialog.scbOpt[0], dialog.scbOpt[1],
                              dialog.cmdOK};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        PressKey(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after tab " << i;
    }
}

struct KeyCase {
    const char* name;
    // Index into both scbOpt and lblVar, since each bar shares its number with its label.
    int bar;
    int key;
    const char* label;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// From the defaults: beta at 0.5 (position 10), step at 20 (position 4).
const KeyCase kKeyCases[] = {
    {"right_arrow_adds_a_small_step", 0, Qt::Key_Right, "0.55"},
    {"left_arrow_takes_a_small_step", 0, Qt::Key_Left, "0.45"},
    {"page_down_adds_a_large_step", 0, Qt::Key_PageDown, "0.6"},
    {"page_up_takes_a_large_step", 0, Qt::Key_PageUp, "0.4"},
    {"home_goes_to_the_lowest", 0, Qt::Key_Home, "0.05"},
    {"end_goes_to_the_highest", 0, Qt::Key_End, "0.95"},
    {"right_arrow_on_the_step_bar", 1, Qt::Key_Right, "25"},
    {"page_up_on_the_step_bar", 1, Qt::Key_PageUp, "10"},
};

class OptionDialogKeys : public OptionDialog, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OptionDialogKeys, MoveTheFocusedBarAndItsLabel)
{
    const KeyCase& c = GetParam();
    SimulationSettings s = Settings(0.5, 20);
    frmOption dialog(s);
    open(dialog);
    QScrollBar* bar = dialog.scbOpt[static_cast<std::size_t>(c.bar)];
    // Opening the dialog leaves the focus on OK, so the bar has to be given it before the key is
    // sent.
    bar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), bar);
    // Page keys move by two positions: Page Down takes beta from 10 to 12, shown as 0.6, and Page
    // Up takes the step from 4 to 2, shown as 10.
    PressKey(QApplication::focusWidget(), c.key);
    EXPECT_EQ(label(dialog, c.bar), QString::fromUtf8(c.label));
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, OptionDialogKeys, ::testing::ValuesIn(kKeyCases),
                         RowName());

class OptionDialogOk : public OptionDialog, public ::testing::WithParamInterface<OptionOkCase> {};

// By a click on OK, and by Enter while OK has the focus.
TEST_P(OptionDialogOk, StoresBetaStepAndInvGammaAndCloses)
{
    const OptionOkCase& c = GetParam();
    for (const bool byEnter : {false, true}) {
        // Fresh settings for each pass, so that the Enter pass cannot succeed on values stored by
        // the click.
        SimulationSettings s = Settings(0.5, c.stepDx);
        frmOption dialog(s);
        open(dialog);
        // Zero means leaving the bar where loading put it; it is free for this use because
        // positions start at 1.
        if (c.betaPosition != 0)
            dialog.scbOpt[0]->setValue(c.betaPosition);
        if (c.stepPosition != 0)
            dialog.scbOpt[1]->setValue(c.stepPosition);
        if (byEnter) {
            dialog.cmdOK->setFocus();
            PressKey(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            dialog.cmdOK->click();
        }
        EXPECT_FALSE(dialog.isVisible()) << byEnter;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << byEnter;
        // Beta may differ only by floating-point rounding, while InvGamma is allowed a looser
        // 1e-7. The stale value has to be replaced for the second check to pass.
        EXPECT_NEAR(s.Beta, c.beta, 1e-12) << byEnter;
        EXPECT_NEAR(s.InvGamma, c.invGamma, 1e-7) << byEnter;
        EXPECT_EQ(s.StepDx, c.storedStep) << byEnter;
        EXPECT_EQ(s.DisplayMode, DisplayMode::Both) << byEnter;
    }
}

INSTANTIATE_TEST_SUITE_P(Ok, OptionDialogOk, ::testing::ValuesIn(kOptionOkCases), RowName());

// The ways of trying to leave without OK; two of them must not close the dialog at all.
enum class Leave { CancelButton, EnterOnCancel, CloseBox, Escape, EnterOnBar };

struct LeaveCase {
    const char* name;
    Leave how;
    bool staysOpen;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// QDialog normally rejects on Escape, so the row that expects it to stay open relies on the dialog
// suppressing that.
const LeaveCase kLeaveCases[] = {
    {"cancel_button", Leave::CancelButton, false},
    {"enter_on_the_focused_cancel", Leave::EnterOnCancel, false},
    {"close_box", Leave::CloseBox, false},
    {"escape_leaves_the_dialog_open", Leave::Escape, true},
    {"enter_on_a_bar_presses_nothing", Leave::EnterOnBar, true},
};

class OptionDialogLeave : public OptionDialog, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(OptionDialogLeave, StoresNothing)
{
    const LeaveCase& c = GetParam();
    SimulationSettings s = Settings(0.5, 20);
    frmOption dialog(s);
    open(dialog);
    // Positions 12 and 7 stand for 0.6 and 35, both unlike the stored 0.5 and 20, so an unwanted
    // store would be noticed.
    dialog.scbOpt[0]->setValue(12);
    dialog.scbOpt[1]->setValue(7);
    switch (c.how) {
    case Leave::CancelButton:
        dialog.cmdCancel->click();
        break;
    case Leave::EnterOnCancel:
        dialog.cmdCancel->setFocus();
        PressKey(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Leave::CloseBox:
        dialog.close();
        break;
    case Leave::Escape:
        // Moving the bars from code does not move the focus, so this key goes to OK, where opening
        // the dialog put it.
        PressKey(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Leave::EnterOnBar:
        dialog.scbOpt[0]->setFocus();
        PressKey(QApplication::focusWidget(), Qt::Key_Return);
        break;
    }
    EXPECT_EQ(dialog.isVisible(), c.staysOpen);
    // Compared exactly, without a tolerance, because the value must not have been written at all.
    EXPECT_EQ(s.Beta, 0.5);
    EXPECT_EQ(s.InvGamma, kStaleInvGamma);
    EXPECT_EQ(s.StepDx, 20);
    EXPECT_EQ(s.DisplayMode, DisplayMode::Both);
}

INSTANTIATE_TEST_SUITE_P(Leave, OptionDialogLeave, ::testing::ValuesIn(kLeaveCases),
                         RowName());

} // namespace
