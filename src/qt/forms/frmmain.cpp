#include "forms/frmmain.h"

#include "forms/frmabout.h"
#include "platform/shellexec.h"
#include "app/appinfo.h"
#include "app/startup.h"
#include "app/transport.h"
#include "platform/appicon.h"
#include "platform/appobject.h"
#include "platform/messagebox.h"
#include "platform/picturebox.h"
#include "platform/timerswitch.h"
#include "render/frametick.h"
#include "platform/fileopen.h"
#include "scene/loadscene.h"
#include "forms/frmoption.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <exception>

namespace {

// The window's outer size is given in twips, reckoned at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int kOuterWidthTwips = 9300;
constexpr int kOuterHeightTwips = 7200;
constexpr int kDesignClientWidthTwips = 5460;
constexpr int kDesignClientHeightTwips = 4875;

const QColor kLightGrey(192, 192, 192);

struct ButtonPlace {
    int left;
    const char* caption;
    const char* toolTip;
};

// CmdCtrl(0) ">", (1) "II", (2) "<", left to right "<", "II", ">".
constexpr ButtonPlace kCmdCtrl[3] = {
    {72, ">", "再生"},
    {40, "II", "一時停止/再開"},
    {8, "<", "逆再生"},
};
constexpr ButtonPlace kCmdStop{120, "■", "閉じる"};
constexpr ButtonPlace kCmdEject{152, "▲", "開く"};
constexpr int kButtonTop = 16;
constexpr int kButtonSize = 25;

QFont transportFont(QFont font)
{
    // The first family that exists is used: the Japanese proportional gothic
    // on Windows, IPA's on Debian.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック")});
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

} // namespace

frmmain::frmmain(SharedState& state, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setWindowIcon(AppIcon());
    // Fixed single border with a minimize box and no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    createControls();
    createActions();
    createMenus();
    connectHandlers();

    m_sceneChooser = std::make_unique<SceneFileDialog>(this, AppObject::exeDirectory());
    m_messages = std::make_unique<MessageBoxSink>(this);
}

frmmain::~frmmain() = default;

void frmmain::createControls()
{
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    client->setPalette(palette);
    setCentralWidget(client);
    setFixedSize(kDesignClientWidthTwips / kTwipsPerPixel,
                 kDesignClientHeightTwips / kTwipsPerPixel);

    picmain = new PictureBox(client);
    picmain->move(8, 8);

    frameButton = new QFrame(client);
    frameButton->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frameButton->setAutoFillBackground(true);
    frameButton->setPalette(palette);
    frameButton->setGeometry(0, 0, 185, 49);
    createTransportButtons();

    Timermain = new QTimer(this);
    Timermain->setTimerType(Qt::PreciseTimer);
    Timermain->setInterval(static_cast<int>(kTickIntervalMs));
    m_timer = std::make_unique<QtTimerSwitch>(*Timermain);
}

void frmmain::createTransportButtons()
{
    QPalette buttonPalette = frameButton->palette();
    buttonPalette.setColor(QPalette::Button, kLightGrey);
    const auto makeButton = [&](const ButtonPlace& place) {
        auto* button = new QPushButton(QString::fromUtf8(place.caption), frameButton);
        button->setGeometry(place.left, kButtonTop, kButtonSize, kButtonSize);
        button->setToolTip(QString::fromUtf8(place.toolTip));
        return button;
    };
    for (std::size_t i = 0; i < CmdCtrl.size(); ++i) {
        CmdCtrl[i] = makeButton(kCmdCtrl[i]);
        CmdCtrl[i]->setFont(transportFont(CmdCtrl[i]->font()));
        CmdCtrl[i]->setPalette(buttonPalette);
    }
    CmdStop = makeButton(kCmdStop);
    CmdEject = makeButton(kCmdEject);
}

void frmmain::createActions()
{
    const auto action = [this](const char* caption, QKeySequence shortcut = {}) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setShortcut(shortcut);
        return a;
    };
    mnuopen = action("ﾃﾞｰﾀを開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuend = action("終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuconfig = action("設定(&O)...");
    mnumode[0] = action("相対のみ(&R)", QKeySequence(Qt::CTRL | Qt::Key_R));
    mnumode[1] = action("非相対のみ(&N)", QKeySequence(Qt::CTRL | Qt::Key_N));
    mnumode[2] = action("相対 + 非相対(&B)", QKeySequence(Qt::CTRL | Qt::Key_B));
    for (QAction* mode : mnumode)
        mode->setCheckable(true);
    mnumode[0]->setChecked(true);
    mnuhelp = action("ﾍﾙﾌﾟ(&C)");
    mnuversion = action("ﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

void frmmain::createMenus()
{
    mnufile = menuBar()->addMenu(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    mnufile->addAction(mnuopen);
    mnufile->addSeparator()->setObjectName(QStringLiteral("filehh0"));
    mnufile->addAction(mnuend);

    mnuview = menuBar()->addMenu(QString::fromUtf8("表示(&V)"));
    mnuview->addAction(mnuconfig);
    mnuview->addSeparator()->setObjectName(QStringLiteral("viewhh0"));
    for (QAction* mode : mnumode)
        mnuview->addAction(mode);

    mnuh = menuBar()->addMenu(QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    mnuh->addAction(mnuhelp);
    mnuh->addSeparator()->setObjectName(QStringLiteral("helphh0"));
    mnuh->addAction(mnuversion);
}

void frmmain::connectHandlers()
{
    for (std::size_t i = 0; i < CmdCtrl.size(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        connect(CmdCtrl[i], &QPushButton::clicked, this, [this, index] { CmdCtrl_Click(index); });
        connect(mnumode[i], &QAction::triggered, this, [this, index] { mnumode_Click(index); });
    }
    connect(CmdStop, &QPushButton::clicked, this, &frmmain::CmdStop_Click);
    connect(CmdEject, &QPushButton::clicked, this, &frmmain::CmdEject_Click);
    connect(mnuopen, &QAction::triggered, this, &frmmain::mnuopen_Click);
    connect(mnuend, &QAction::triggered, this, &frmmain::mnuend_Click);
    connect(mnuconfig, &QAction::triggered, this, &frmmain::mnuconfig_Click);
    connect(mnuhelp, &QAction::triggered, this, &frmmain::mnuhelp_Click);
    connect(mnuversion, &QAction::triggered, this, &frmmain::mnuversion_Click);
    connect(Timermain, &QTimer::timeout, this, &frmmain::Timermain_Timer);
}

void frmmain::setSceneChooser(std::unique_ptr<FileChooser> chooser)
{
    m_sceneChooser = std::move(chooser);
}

void frmmain::CheckModeMenu(std::int16_t index)
{
    for (QAction* mode : mnumode)
        mode->setChecked(false);
    mnumode.at(static_cast<std::size_t>(index))->setChecked(true);
}

void frmmain::LayoutMainWindow()
{
    m_laidOut = true;
    applyOuterSize();
    picmain->move(8, 8); // the image is 600 x 360 inside a 1-pixel border
    const int frameTop = 370;
    // (620 - 185) / 2 = 217.5 pixels: placed at 218, rounding half up.
    const double frameLeft =
        (static_cast<double>(kOuterWidthTwips) / kTwipsPerPixel - frameButton->width()) / 2.0;
    frameButton->move(static_cast<int>(std::lround(frameLeft)), frameTop);
    Timermain->setInterval(static_cast<int>(std::lround(m_state.settings.TickInterval)));
}

// The outer size includes the window frame wherever the window system
// reports one; until it does (before the first show) the client area takes
// the whole size, and the size is corrected as soon as the frame is known.
void frmmain::applyOuterSize()
{
    const QMargins frame = frameMargins();
    m_frameUsed = frame;
    const int width = kOuterWidthTwips / kTwipsPerPixel - frame.left() - frame.right();
    const int height = kOuterHeightTwips / kTwipsPerPixel - frame.top() - frame.bottom();
    setFixedSize(width, height);
}

QMargins frmmain::frameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

bool frmmain::event(QEvent* e)
{
    const bool handled = QMainWindow::event(e);
    if (m_laidOut && (e->type() == QEvent::Move || e->type() == QEvent::Show)
        && frameMargins() != m_frameUsed)
        applyOuterSize();
    return handled;
}

void frmmain::CmdCtrl_Click(std::int16_t index)
{
    picmain->setFocus();
    PressTransportButton(index, m_state.playback, *m_timer);
}

void frmmain::CmdStop_Click()
{
    picmain->setFocus();
    PressStop(m_state.playback, *m_timer, *picmain);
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

void frmmain::LoadSceneFile()
{
    ::LoadSceneFile(m_state, *m_timer, *m_sceneChooser, *m_messages);
}

// Ends at once: the event loop stops without closing the window, so the
// unload handler does not run and the settings file is not written.
void frmmain::mnuend_Click()
{
    QCoreApplication::exit(0);
}

void frmmain::mnumode_Click(std::int16_t index)
{
    ChooseDisplayMode(index, m_state.settings, *this);
}

void frmmain::mnuconfig_Click()
{
    ShowModalPaused(*m_timer, TimerWasEnabled, [this] {
        frmOption dialog(m_state.settings, this);
        dialog.exec();
    });
}

void frmmain::mnuhelp_Click()
{
    OpenDocument(QString::fromStdString(m_state.paths.HelpPath));
}

void frmmain::mnuversion_Click()
{
    ShowModalPaused(*m_timer, TimerWasEnabled, [this] {
        frmAbout box(this);
        box.exec();
    });
}

void frmmain::Timermain_Timer()
{
    AdvanceFrame(m_state, *picmain);
}

void frmmain::closeEvent(QCloseEvent* event)
{
    event->accept();
    Form_Unload();
}

void frmmain::Form_Unload()
{
    int exitCode = 0;
    try {
        SaveSettings(m_state.settings, m_state.paths.SettingsPath);
    } catch (const std::exception& error) {
        // The settings of this run are lost; the old file is left whole.
        ShowMessage(this, QString::fromLocal8Bit(error.what()));
        exitCode = 1;
    }
    QCoreApplication::exit(exitCode);
}
