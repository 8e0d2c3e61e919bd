/*
 * Builds a small fixed-size dialog from a table of places and captions, and shows a message when a
 * certain mouse gesture hits its icon. The constructor creates the controls before it calls
 * Form_Load, which writes into one of the labels. A press on the icon arrives in eventFilter, is
 * translated from Qt's button and modifiers into small bit values and goes on to
 * picIcon_MouseDown, which decides whether it is the gesture.
 */
#include "forms/frmabout.h"

#include "about/aboutinfo.h"
#include "app/appinfo.h"
#include "platform/appicon.h"
#include "platform/messagebox.h"
#include "platform/uitable.h"
#include "ui/frmaboutui.h"
#include "ui/uitext.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// Buttons without a code of their own, such as the side buttons of a mouse, give 0.
std::int16_t ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

// The keys add up: Shift and Alt held together give 1 + 4 = 5. Other modifiers, such as Meta or
// the keypad flag, are ignored.
std::int16_t ShiftBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= kShiftKey;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= kCtrlKey;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= kAltKey;
    return static_cast<std::int16_t>(bits);
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    createControls();
    Form_Load();
}

void frmAbout::createControls()
{
    setWindowTitle(ToQString(kFrmAboutForm.caption));
    // A dialog with an owner stays out of the task bar on every platform.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // setGeometry places the client area, not the frame, at the fixed spot.
    setGeometry(ToQRect(kFrmAboutForm.client));
    setFixedSize(kFrmAboutForm.client.width, kFrmAboutForm.client.height);

    const ControlRow& icon = FrmAboutControl("picIcon");
    picIcon = new QLabel(this);
    picIcon->setPixmap(AppIconPixmap(icon.place.width));
    picIcon->setGeometry(ToQRect(icon.place));
    // QLabel has no signal for a mouse press, so the dialog watches the label's events itself.
    picIcon->installEventFilter(this);

    const auto makeLabel = [this](const ControlRow& design) {
        auto* label = new QLabel(ToQString(design.caption), this);
        label->setGeometry(ToQRect(design.place));
        return label;
    };
    lblVersion = makeLabel(FrmAboutControl("lblVersion"));
    lblCopyright = makeLabel(FrmAboutControl("lblCopyright"));

    // Enter presses OK as the default button; Escape rejects, which closes too.
    const ControlRow& ok = FrmAboutControl("cmdOK");
    cmdOK = new QPushButton(ToQString(ok.caption), this);
    cmdOK->setGeometry(ToQRect(ok.place));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    // Replaces the caption that makeLabel took from the design table.
    lblVersion->setText(QString::fromStdString(VersionLine(kAppVersion)));
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::picIcon_MouseDown(std::int16_t Button, std::int16_t Shift, [[maybe_unused]] float X,
                                 [[maybe_unused]] float Y)
{
    if (IsHiddenMessageGesture(Button, Shift))
        ShowMessage(this, QString::fromUtf8(kHiddenMessage));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast below, which is valid for mouse events only. The second
    // press of a double click has a type of its own and does not count here.
    if (watched == picIcon && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF at = mouse->position();
        picIcon_MouseDown(ButtonBit(mouse->button()), ShiftBits(mouse->modifiers()),
                          static_cast<float>(at.x()), static_cast<float>(at.y()));
        // Every press on the icon ends here, gesture or not; the label never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
