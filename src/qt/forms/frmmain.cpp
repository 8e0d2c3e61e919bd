/*
 * Builds the main window from tables of controls and menu items and hands its clicks, keys and
 * timer ticks to functions that work on the shared state. A flight key is turned into the row of a
 * button and then runs that button's handler, so both ways in behave alike. The constructor does
 * not call LayoutMainWindow; until that has run, the sizes and the timer interval are those of the
 * design, and event() makes no correction for the window frame.
 */
#include "forms/frmmain.h"

#include "app/startup.h"
#include "io/paths.h"
#include "app/transport.h"
#include "forms/frmabout.h"
#include "forms/frmoption.h"
#include "platform/appicon.h"
#include "platform/fileopen.h"
#include "platform/messagebox.h"
#include "platform/picturebox.h"
#include "platform/shellexec.h"
#include "platform/uitable.h"
#include "platform/windowtimer.h"
#include "render/frametick.h"
#include "scene/loadscene.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"
#include "ui/frmmainhandlers.h"
#include "ui/frmmainui.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <array>
#include <optional>

namespace {

// A flight key pressed alone; held down it presses its button once.
std::optional<FlightKey> flightKeyOf(const QKeyEvent& event)
{
    // The keypad flag is masked out because some platforms set it for the ordinary arrow keys too.
    // With Shift, Ctrl or Alt held the key is not a flight key.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Space:
        return FlightKey::Space;
    case Qt::Key_Right:
        return FlightKey::Right;
    case Qt::Key_Left:
        return FlightKey::Left;
    case Qt::Key_Escape:
        return FlightKey::Escape;
    default:
        return std::nullopt;
    }
}

} // namespace

frmmain::frmmain(SharedState& state, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setWindowTitle(ToQString(kFrmmainForm.caption));
    setWindowIcon(AppIcon());
    // Fixed single border with a minimize box and no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    createControls();
    createMenus();

    // The default chooser; setSceneChooser can replace it later, which deletes this one.
    m_sceneChooser = std::make_unique<SceneFileDialog>(this, ExecutableDirectory());
    m_messages = std::make_unique<MessageBoxSink>(this);
}

frmmain::~frmmain() = default;

void frmmain::createControls()
{
    auto* client = new QWidget(this);
    // Without this a plain child widget would not paint the Window colour set in its palette
    // below.
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, ToQColor(kFormBackColor));
    client->setPalette(palette);
    setCentralWidget(client);
    setFixedSize(kFrmmainForm.client.width, kFrmmainForm.client.height);

    picmain = new PictureBox(client);
    // Only the corner comes from the table here; LayoutMainWindow sets the whole rectangle later.
    picmain->move(ToQRect(FrmmainControl("picmain").place).topLeft());
    // Keys reach this filter only while the picture has the focus, which is why the button
    // handlers give it back.
    picmain->installEventFilter(this);

    frameButton = new QFrame(client);
    frameButton->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frameButton->setAutoFillBackground(true);
    frameButton->setPalette(palette);
    frameButton->setGeometry(ToQRect(FrmmainControl("frameButton").place));
    createTransportButtons();

    // This interval holds until LayoutMainWindow sets the one worked out from the settings.
    Timermain = new WindowTimer(this, static_cast<int>(kTickIntervalMs));
    connect(Timermain, &QTimer::timeout, this, &frmmain::Timermain_Timer);
}

// Needs frameButton to exist already: it is the parent of the buttons and the source of their
// palette.
void frmmain::createTransportButtons()
{
    QPalette buttonPalette = frameButton->palette();
    buttonPalette.setColor(QPalette::Button, ToQColor(kFormBackColor));
    const auto makeButton = [&](const ControlRow& design) {
        auto* button = new QPushButton(ToQString(design.caption), frameButton);
        button->setGeometry(ToQRect(design.place));
        button->setToolTip(ToQString(design.toolTip));
        // A row without a font leaves the button with the one it already has.
        if (design.font != nullptr)
            button->setFont(ControlFont(button->font(), *design.font));
        connect(button, &QPushButton::clicked, this, FrmmainButtonHandler(*this, design));
        return button;
    };
    for (std::size_t i = 0; i < CmdCtrl.size(); ++i) {
        CmdCtrl[i] = makeButton(FrmmainControl("CmdCtrl", static_cast<std::int16_t>(i)));
        CmdCtrl[i]->setPalette(buttonPalette);
    }
    CmdStop = makeButton(FrmmainControl("CmdStop"));
    CmdEject = makeButton(FrmmainControl("CmdEject"));
}

// The menus from their table; the items the handlers name are kept.
void frmmain::createMenus()
{
    std::array<QMenu*, kFrmmainMenuTitles.size()> menus{};
    for (std::size_t i = 0; i < menus.size(); ++i)
        menus[i] = menuBar()->addMenu(ToQString(kFrmmainMenuTitles[i].caption));
    mnufile = menus[kFileMenu];
    mnuview = menus[kViewMenu];
    mnuh = menus[kHelpMenu];

    // One entry for each table row, separators included; theirs stay null, so that a row number
    // from FrmmainMenuRow can be used as the index.
    std::array<QAction*, kFrmmainMenuItems.size()> actions{};
    for (std::size_t row = 0; row < actions.size(); ++row) {
        const MenuItemRow& item = kFrmmainMenuItems[row];
        QMenu* menu = menus.at(static_cast<std::size_t>(item.menu));
        if (item.isSeparator()) {
            menu->addSeparator()->setObjectName(ToQString(item.name));
            continue;
        }
        QAction* action = menu->addAction(ToQString(item.caption));
        // Qt's codes for letter keys equal the upper-case ASCII codes, so 'O' in the table becomes
        // Qt::Key_O and the shortcut Ctrl+O. A zero means no shortcut.
        if (item.ctrlKey != '\0')
            action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(item.ctrlKey)));
        action->setCheckable(item.checkable);
        action->setChecked(item.checkedAtDesign);
        // triggered comes from the user's choice and not from setChecked, so CheckModeMenu can
        // move the tick without running a handler.
        connect(action, &QAction::triggered, this, FrmmainMenuHandler(*this, item));
        actions[row] = action;
    }
    mnuopen = actions[FrmmainMenuRow("mnuopen")];
    mnuend = actions[FrmmainMenuRow("mnuend")];
    mnuconfig = actions[FrmmainMenuRow("mnuconfig")];
    for (std::size_t i = 0; i < mnumode.size(); ++i)
        mnumode[i] = actions[FrmmainMenuRow("mnumode", static_cast<std::int16_t>(i))];
    mnuhelp = actions[FrmmainMenuRow("mnuhelp")];
    mnuversion = actions[FrmmainMenuRow("mnuversion")];
}

void frmmain::setSceneChooser(std::unique_ptr<FileChooser> chooser)
{
    m_sceneChooser = std::move(chooser);
}

// Qt toggles a checkable item when it is clicked, so a click on the ticked mode takes its tick
// away; clearing all and setting one puts it back. An index outside 0 to 2 makes at() throw, after
// the ticks are cleared.
void frmmain::CheckModeMenu(std::int16_t index)
{
    for (QAction* mode : mnumode)
        mode->setChecked(false);
    mnumode.at(static_cast<std::size_t>(index))->setChecked(true);
}

void frmmain::LayoutMainWindow()
{
    m_laidOut = true;
    // Must be filled before applyOuterSize, which subtracts the frame from the outer size kept
    // here.
    m_places = LayoutMainWindowPlaces(m_state.settings.TickInterval);
    applyOuterSize();
    picmain->setGeometry(ToQRect(m_places.picmain));
    frameButton->setGeometry(ToQRect(m_places.frameButton));
    Timermain->setInterval(m_places.timerInterval);
}

// The outer size includes the window frame wherever the window system
// reports one; until it does (before the first show) the client area takes
// the whole size, and the size is corrected as soon as the frame is known.
void frmmain::applyOuterSize()
{
    const QMargins frame = frameMargins();
    // Remembered so that event() resizes again only when the margins differ from these; otherwise
    // every move of the window would do it.
    m_frameUsed = frame;
    // With an outer width of 620 and a frame of 8 on each side, the client area gets 604.
    const int width = m_places.outer.width - frame.left() - frame.right();
    const int height = m_places.outer.height - frame.top() - frame.bottom();
    setFixedSize(width, height);
}

// QRect's right() and bottom() lie one less than left plus width and top plus height, but the one
// cancels out in the differences.
QMargins frmmain::frameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

bool frmmain::event(QEvent* e)
{
    // The base class goes first, so that the margins are compared after Qt has dealt with the move
    // or show.
    const bool handled = QMainWindow::event(e);
    if (m_laidOut && (e->type() == QEvent::Move || e->type() == QEvent::Show)
        && frameMargins() != m_frameUsed)
        applyOuterSize();
    return handled;
}

void frmmain::CmdCtrl_Click(std::int16_t index)
{
    // A click can leave the focus on the button, where Space would press it again instead of
    // reaching the picture as a flight key.
    picmain->setFocus();
    PressTransportButton(index, m_state.playback, *Timermain);
}

void frmmain::CmdStop_Click()
{
    picmain->setFocus();
    PressStop(m_state.playback, *Timermain, *picmain);
}

void frmmain::CmdEject_Click()
{
    picmain->setFocus();
    LoadSceneFile();
}

void frmmain::mnuopen_Click()
{
    LoadSceneFile();
}

// The leading :: picks the free function; inside the class the plain name finds this member, which
// takes no arguments.
void frmmain::LoadSceneFile()
{
    ::LoadSceneFile(m_state, *Timermain, *m_sceneChooser, *m_messages);
}

// Ends at once: the event loop stops without closing the window, so the
// unload handler does not run and the settings file is not written.
void frmmain::mnuend_Click()
{
    QCoreApplication::exit(0);
}

void frmmain::mnumode_Click(std::int16_t index)
{
    // The window goes along as the ModeMenu whose tick can be moved.
    ChooseDisplayMode(index, m_state.settings, *this);
}

void frmmain::mnuconfig_Click()
{
    // exec() runs an event loop of its own, in which a running timer would go on calling
    // Timermain_Timer; hence the timer is handed over together with the dialog.
    ShowModalPaused(*Timermain, TimerWasEnabled, [this] {
        frmOption dialog(m_state.settings, this);
        dialog.exec();
    });
}

void frmmain::mnuhelp_Click()
{
    OpenDocument(m_state.paths.HelpPath);
}

void frmmain::mnuversion_Click()
{
    ShowModalPaused(*Timermain, TimerWasEnabled, [this] {
        frmAbout box(this);
        box.exec();
    });
}

void frmmain::Timermain_Timer()
{
    AdvanceFrame(m_state, *picmain);
}

void frmmain::picmain_KeyDown(FlightKey key)
{
    // The last pair of brackets calls the handler just looked up, the same one the button's
    // clicked signal is connected to.
    FrmmainButtonHandler(*this, FlightKeyButton(key))();
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picmain && event->type() == QEvent::KeyPress) {
        const auto& keyEvent = *static_cast<QKeyEvent*>(event);
        // A repeat from a held key is swallowed without pressing the button again. Keys that are
        // not flight keys go on to the base class.
        if (const std::optional<FlightKey> key = flightKeyOf(keyEvent)) {
            if (!keyEvent.isAutoRepeat())
                picmain_KeyDown(*key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmmain::closeEvent(QCloseEvent* event)
{
    event->accept();
    Form_Unload();
}

void frmmain::Form_Unload()
{
    // The settings are saved first, as the result of saving is the exit code. exit() only tells
    // the event loop to stop and then returns here.
    QCoreApplication::exit(
        SaveSettingsAtUnload(m_state.settings, m_state.paths.SettingsPath, *m_messages));
}
