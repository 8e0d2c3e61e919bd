#pragma once

#include "wingui/commandtable.h"
#include "wingui/control.h"
#include "wingui/dialog.h"
#include "wingui/font.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct SimulationSettings;

// The settings dialog: beta and the step per tick on two scroll bars. It is
// built anew for each opening and stores into the settings only on OK.
// Neither button is the default or the cancel button: Esc does nothing and
// Enter presses only the button that has the focus.
class frmOption : public ModalDialog {
public:
    explicit frmOption(SimulationSettings& settings);

    // Controls, named as the program's design names them; element 0 is beta,
    // element 1 the step.
    GroupBoxCtrl fraOpt;
    std::array<LabelCtrl, 2> lblOpt;
    std::array<LabelCtrl, 2> lblVar;
    std::array<ScrollBarCtrl, 2> scbOpt;
    ButtonCtrl cmdOK;
    ButtonCtrl cmdCancel;

    void Form_Load();
    void scbOpt_Change(std::int16_t index);
    void scbOpt_Scroll(std::int16_t index);
    void cmdOK_Click();
    void cmdCancel_Click();

    static int ControlId(std::string_view name, std::int16_t index = -1);

protected:
    void onInitDialog() override;
    void onCommand(int id, int code, HWND control) override;
    void onHScroll(HWND bar, WORD code, int thumbPosition) override;
    void onClose() override;

private:
    void createControls();
    void setBarValue(std::int16_t index, int position);
    void showBarValue(std::int16_t index);

    SimulationSettings& m_settings;
    Font m_font;
    CommandTable m_commands;
};
