/*
 * Builds a modal box from the rows of a design table and leads its ways of closing to one handler.
 * The constructor hands the frame to ModalDialog; onInitDialog then creates the controls and fills
 * in the version text. Clicks go through m_commands, where IDOK and IDCANCEL are both bound to
 * cmdOK_Click, and onClose calls that handler directly.
 */
#include "forms/frmabout.h"

#include "about/aboutinfo.h"
#include "app/appinfo.h"
#include "platform/uitable.h"
#include "platform/appicon.h"
#include "platform/messagebox.h"
#include "ui/frmaboutui.h"
#include "ui/uitext.h"
#include "wingui/iconbox.h"

namespace {

ModalDialog::Frame aboutFrame()
{
    ModalDialog::Frame frame;
    frame.caption = kFrmAboutForm.caption;
    frame.clientWidth = kFrmAboutForm.client.width;
    frame.clientHeight = kFrmAboutForm.client.height;
    frame.fixedPlace = kFrmAboutForm.fixedPlace;
    frame.clientLeft = kFrmAboutForm.client.left;
    frame.clientTop = kFrmAboutForm.client.top;
    frame.dialogBorder = true;
    return frame;
}

} // namespace

int frmAbout::ControlId(std::string_view name)
{
    // OK carries the dialog manager's IDOK, so that Enter presses it.
    if (name == "cmdOK")
        return IDOK;
    // ControlIdOf subtracts addresses, so the row must be a reference into this very table, not a
    // copy. The row at index 2 gets 100 + 2 = 102.
    return ControlIdOf(kFrmAboutControls, FrmAboutControl(name));
}

frmAbout::frmAbout() : ModalDialog(aboutFrame()), m_font(CreateMessageFont()) {}

frmAbout::~frmAbout() = default;

void frmAbout::onInitDialog()
{
    // Form_Load sets text on lblVersion, so the labels must exist first.
    createControls();
    Form_Load();
}

void frmAbout::createControls()
{
    // OK first: it takes the focus when the box opens.
    const ControlRow& ok = FrmAboutControl("cmdOK");
    cmdOK.create(hwnd(), ControlId("cmdOK"), ok.place, ok.caption, true);
    cmdOK.setFont(m_font.get());
    m_commands.bind(IDOK, [this] { cmdOK_Click(); });
    // Esc sends IDCANCEL: OK is the cancel button too.
    m_commands.bind(IDCANCEL, [this] { cmdOK_Click(); });

    const ControlRow& icon = FrmAboutControl("picIcon");
    // The design's width gives both the size of the icon and that of the box; its height is not
    // used.
    picIcon = std::make_unique<IconBox>(
        hwnd(), ControlId("picIcon"), icon.place.left, icon.place.top, AppIcon(icon.place.width),
        icon.place.width, [this](std::int16_t button, std::int16_t shift, float x, float y) {
            picIcon_MouseDown(button, shift, x, y);
        });

    const auto label = [this](LabelCtrl& control, std::string_view name) {
        const ControlRow& design = FrmAboutControl(name);
        control.create(hwnd(), ControlId(name), design.place, design.caption);
        control.setFont(m_font.get());
    };
    label(lblVersion, "lblVersion");
    label(lblCopyright, "lblCopyright");
}

void frmAbout::Form_Load()
{
    lblVersion.setText(VersionLine(kAppVersion));
}

void frmAbout::cmdOK_Click()
{
    close(IDOK);
}

void frmAbout::picIcon_MouseDown(std::int16_t Button, std::int16_t Shift, [[maybe_unused]] float X,
                                 [[maybe_unused]] float Y)
{
    if (IsHiddenMessageGesture(Button, Shift))
        ShowMessage(hwnd(), std::string_view(kHiddenMessage));
}

void frmAbout::onCommand(int id, int code, HWND)
{
    // BN_CLICKED is 0, the code that also comes with Enter's IDOK and Esc's IDCANCEL, so the keys
    // pass this test as clicks do.
    if (code == BN_CLICKED)
        m_commands.dispatch(id);
}

void frmAbout::onClose()
{
    cmdOK_Click();
}
