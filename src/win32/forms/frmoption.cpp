#include "forms/frmoption.h"

#include "platform/uitable.h"
#include "platform/appicon.h"
#include "settings/optionscale.h"
#include "shared/sharedstate.h"
#include "ui/frmoptionui.h"
#include "wingui/utf.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// scbOpt(0), beta, and scbOpt(1), the step, with their labels.
constexpr auto kBars = static_cast<std::int16_t>(kOptionBarRanges.size());

ModalDialog::Frame optionFrame()
{
    ModalDialog::Frame frame;
    frame.caption = kFrmOptionForm.caption;
    frame.clientWidth = kFrmOptionForm.client.width;
    frame.clientHeight = kFrmOptionForm.client.height;
    frame.icon = AppIcon(GetSystemMetrics(SM_CXSMICON));
    return frame;
}

// A place in the frame, made a place in the dialog: the frame's controls are
// the dialog's own, so that their messages reach it.
PixelRect inFrame(const PixelRect& place)
{
    const PixelRect& frame = FrmOptionControl("fraOpt").place;
    return {frame.left + place.left, frame.top + place.top, place.width, place.height};
}

std::string userDecimalPoint()
{
    wchar_t text[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) <= 1)
        return ".";
    return Narrow(text);
}

} // namespace

int frmOption::ControlId(std::string_view name, std::int16_t index)
{
    return ControlIdOf(kFrmOptionControls, FrmOptionControl(name, index));
}

frmOption::frmOption(SimulationSettings& settings)
    : ModalDialog(optionFrame()), m_settings(settings), m_font(CreateMessageFont())
{
}

void frmOption::onInitDialog()
{
    createControls();
    Form_Load();
}

void frmOption::createControls()
{
    // Created in the focus order: OK, Cancel, the beta bar, the step bar.
    const auto button = [this](ButtonCtrl& control, std::string_view name,
                               std::function<void()> handler) {
        const ControlRow& design = FrmOptionControl(name);
        control.create(hwnd(), ControlId(name), design.place, design.caption);
        control.setFont(m_font.get());
        m_commands.bind(control.id(), std::move(handler));
    };
    button(cmdOK, "cmdOK", [this] { cmdOK_Click(); });
    button(cmdCancel, "cmdCancel", [this] { cmdCancel_Click(); });

    const ControlRow& frame = FrmOptionControl("fraOpt");
    fraOpt.create(hwnd(), ControlId("fraOpt"), frame.place, frame.caption);
    fraOpt.setFont(m_font.get());

    for (std::int16_t i = 0; i < kBars; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const ControlRow& caption = FrmOptionControl("lblOpt", i);
        lblOpt[row].create(hwnd(), ControlId("lblOpt", i), inFrame(caption.place),
                           caption.caption);
        lblOpt[row].setFont(m_font.get());
        lblOpt[row].sizeToText();

        const ControlRow& value = FrmOptionControl("lblVar", i);
        lblVar[row].create(hwnd(), ControlId("lblVar", i), inFrame(value.place), "");
        lblVar[row].setFont(m_font.get());

        const ControlRow& bar = FrmOptionControl("scbOpt", i);
        scbOpt[row].create(hwnd(), ControlId("scbOpt", i), inFrame(bar.place));
        // Designed with the position 1; Form_Load sets the real one.
        scbOpt[row].setRange(kOptionBarRanges[row].minimum, kOptionBarRanges[row].maximum);
        scbOpt[row].setChanges(kBarSmallChange, kBarLargeChange);
        scbOpt[row].setValue(kOptionBarRanges[row].minimum);
    }
}

void frmOption::Form_Load()
{
    // A step of 0 from the settings file lies below the step bar's minimum:
    // the bar stands at 1 while the label shows 0 until the bar is moved.
    const OptionBars bars = OptionFormLoad(m_settings, userDecimalPoint());
    for (std::int16_t i = 0; i < kBars; ++i) {
        const auto row = static_cast<std::size_t>(i);
        scbOpt[row].setRange(scbOpt[row].minimum(), kOptionBarRanges[row].maximum);
        setBarValue(i, bars.positions[row]);
        lblVar[row].setText(bars.labels[row]);
    }
}

// A change of position by the program raises the change event too.
void frmOption::setBarValue(std::int16_t index, int position)
{
    ScrollBarCtrl& bar = scbOpt[static_cast<std::size_t>(index)];
    const int before = bar.value();
    bar.setValue(position);
    if (bar.value() != before)
        scbOpt_Change(index);
}

void frmOption::scbOpt_Change(std::int16_t index)
{
    showBarValue(index);
}

void frmOption::scbOpt_Scroll(std::int16_t index)
{
    showBarValue(index);
}

void frmOption::showBarValue(std::int16_t index)
{
    const auto row = static_cast<std::size_t>(index);
    lblVar[row].setText(BarLabelText(index, scbOpt[row].value(), userDecimalPoint()));
}

void frmOption::cmdOK_Click()
{
    StoreBarPositions(m_settings, scbOpt[0].value(), scbOpt[1].value());
    close(IDOK);
}

void frmOption::cmdCancel_Click()
{
    close(IDCANCEL);
}

void frmOption::onCommand(int id, int code, HWND)
{
    // The dialog manager's IDOK (Enter) and IDCANCEL (Esc) are in no table
    // entry: no button of this dialog has their ids.
    if (code == BN_CLICKED)
        m_commands.dispatch(id);
}

void frmOption::onHScroll(HWND bar, WORD code, int thumbPosition)
{
    for (std::int16_t i = 0; i < kBars; ++i) {
        ScrollBarCtrl& control = scbOpt[static_cast<std::size_t>(i)];
        if (control.hwnd() != bar)
            continue;
        const std::optional<int> position = control.requestedPosition(code, thumbPosition);
        if (!position)
            return;
        if (code == SB_THUMBTRACK) {
            control.setValue(*position);
            scbOpt_Scroll(i);
        } else if (code == SB_THUMBPOSITION) {
            control.setValue(*position);
            scbOpt_Change(i);
        } else {
            setBarValue(i, *position);
        }
        return;
    }
}

// The close box and the system menu leave as Cancel does.
void frmOption::onClose()
{
    cmdCancel_Click();
}
