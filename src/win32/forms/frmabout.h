#pragma once

#include "wingui/commandtable.h"
#include "wingui/control.h"
#include "wingui/dialog.h"
#include "wingui/font.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class IconBox;

// The About box: the icon, the version line and a notice. OK is the default
// and the cancel button, so Enter and Esc close it as OK does.
class frmAbout : public ModalDialog {
public:
    frmAbout();
    ~frmAbout() override;

    // Controls, named as the program's design names them.
    std::unique_ptr<IconBox> picIcon;
    LabelCtrl lblVersion;
    LabelCtrl lblCopyright;
    ButtonCtrl cmdOK;

    void Form_Load();
    void cmdOK_Click();
    void picIcon_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);

    static int ControlId(std::string_view name);

protected:
    void onInitDialog() override;
    void onCommand(int id, int code, HWND control) override;
    void onClose() override;

private:
    void createControls();

    Font m_font;
    CommandTable m_commands;
};
