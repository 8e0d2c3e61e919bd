#pragma once

#include "shared/interfaces.h"
#include "ui/flightkeys.h"
#include "ui/frmmainui.h"

#include <QMainWindow>
#include <QMargins>

#include <array>
#include <cstdint>
#include <memory>

class PictureBox;
class QAction;
class QFrame;
class QMenu;
class QPushButton;
class WindowTimer;
struct SharedState;

// The main window: the drawing area, the transport buttons under it, the
// menus and the animation timer. Every handler is a few lines that hand the
// event to the core.
class frmmain : public QMainWindow, public ModeMenu {
    Q_OBJECT

public:
    explicit frmmain(SharedState& state, QWidget* parent = nullptr);
    ~frmmain() override;

    void CheckModeMenu(std::int16_t index) override;
    void LayoutMainWindow();

    // Controls, named as the program's design names them.
    PictureBox* picmain = nullptr;
    WindowTimer* Timermain = nullptr;
    QFrame* frameButton = nullptr;
    std::array<QPushButton*, 3> CmdCtrl{};
    QPushButton* CmdStop = nullptr;
    QPushButton* CmdEject = nullptr;

    QMenu* mnufile = nullptr;
    QAction* mnuopen = nullptr;
    QAction* mnuend = nullptr;
    QMenu* mnuview = nullptr;
    QAction* mnuconfig = nullptr;
    std::array<QAction*, 3> mnumode{};
    QMenu* mnuh = nullptr;
    QAction* mnuhelp = nullptr;
    QAction* mnuversion = nullptr;

    bool TimerWasEnabled = false;

    // Where the open command asks for a file; tests put a scripted one here.
    void setSceneChooser(std::unique_ptr<FileChooser> chooser);

public slots:
    void CmdCtrl_Click(std::int16_t index);
    void CmdStop_Click();
    void CmdEject_Click();
    void mnuopen_Click();
    void mnuend_Click();
    void mnumode_Click(std::int16_t index);
    void mnuconfig_Click();
    void mnuhelp_Click();
    void mnuversion_Click();
    void Timermain_Timer();
    void picmain_KeyDown(FlightKey key);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Unload();
    void createControls();
    void createTransportButtons();
    void createMenus();
    void LoadSceneFile();
    void applyOuterSize();
    QMargins frameMargins() const;

    SharedState& m_state;
    std::unique_ptr<FileChooser> m_sceneChooser;
    std::unique_ptr<MessageSink> m_messages;
    MainWindowPlaces m_places;
    QMargins m_frameUsed;
    bool m_laidOut = false;
};
