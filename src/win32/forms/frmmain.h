#pragma once

#include "shared/interfaces.h"
#include "ui/controltable.h"
#include "ui/flightkeys.h"
#include "wingui/commandtable.h"
#include "wingui/control.h"
#include "wingui/font.h"
#include "wingui/tooltip.h"
#include "wingui/window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PictureBox;
class FramePanel;
class WindowTimer;
struct SharedState;

// The main window: the drawing area, the transport buttons under it, the
// menus and the animation timer. Every handler is a few lines that hand the
// event to the core.
class frmmain : public Window, public ModeMenu {
public:
    explicit frmmain(SharedState& state);
    ~frmmain() override;

    void CheckModeMenu(std::int16_t index) override;
    void LayoutMainWindow();

    // The command id of a menu item or a control, as WM_COMMAND carries it.
    static int MenuCommandId(std::string_view name, std::int16_t index = -1);
    static int ControlCommandId(std::string_view name, std::int16_t index = -1);
    static constexpr UINT_PTR kTimermainId = 1;

    // The Ctrl shortcuts, for the message loop's TranslateAccelerator.
    HACCEL accelerators() const { return m_accelerators; }
    HMENU menu() const { return m_menuBar; }

    // Controls, named as the program's design names them.
    std::unique_ptr<PictureBox> picmain;
    std::unique_ptr<WindowTimer> Timermain;
    std::unique_ptr<FramePanel> frameButton;
    std::array<ButtonCtrl, 3> CmdCtrl;
    ButtonCtrl CmdStop;
    ButtonCtrl CmdEject;
    ToolTip toolTips;

    bool TimerWasEnabled = false;

    // Where the open command asks for a file; tests put a scripted one here.
    void setSceneChooser(std::unique_ptr<FileChooser> chooser);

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
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void createControls();
    void createTransportButtons();
    void createMenus();
    void Form_Unload();
    void LoadSceneFile();
    bool takeFlightKey(UINT virtualKey, bool repeated);

    SharedState& m_state;
    HMENU m_menuBar = nullptr;
    HACCEL m_accelerators = nullptr;
    HBRUSH m_background = nullptr;
    Font m_defaultFont;
    Font m_transportFont;
    CommandTable m_commands;
    std::unique_ptr<FileChooser> m_sceneChooser;
    std::unique_ptr<MessageSink> m_messages;
    int m_exitCode = 0;
    PixelSize m_designOuter; // set by LayoutMainWindow
};
