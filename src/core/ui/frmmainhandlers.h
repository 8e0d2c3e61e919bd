#pragma once

// Which handler of frmmain each of its buttons and menu items runs. Both
// front ends bind these where they make the controls, so that a control
// cannot run one handler in one front end and another in the other; Form is
// either front end's frmmain.

#include "ui/frmmainui.h"

#include <functional>
#include <string_view>

template <typename Form>
std::function<void()> FrmmainButtonHandler(Form& form, const ControlRow& button)
{
    const std::string_view name = button.name;
    if (name == "CmdCtrl")
        return [&form, index = button.index] { form.CmdCtrl_Click(index); };
    if (name == "CmdStop")
        return [&form] { form.CmdStop_Click(); };
    if (name == "CmdEject")
        return [&form] { form.CmdEject_Click(); };
    return {};
}

template <typename Form>
std::function<void()> FrmmainMenuHandler(Form& form, const MenuItemRow& item)
{
    const std::string_view name = item.name;
    if (name == "mnuopen")
        return [&form] { form.mnuopen_Click(); };
    if (name == "mnuend")
        return [&form] { form.mnuend_Click(); };
    if (name == "mnuconfig")
        return [&form] { form.mnuconfig_Click(); };
    if (name == "mnumode")
        return [&form, index = item.index] { form.mnumode_Click(index); };
    if (name == "mnuhelp")
        return [&form] { form.mnuhelp_Click(); };
    if (name == "mnuversion")
        return [&form] { form.mnuversion_Click(); };
    return {}; // a separator
}
