#pragma once

#include "ui/controlspec.h"

#include <span>

// The command id of a form's control: its row in the form's control table,
// counted from 100, clear of the dialog manager's IDOK and IDCANCEL.
inline int ControlIdOf(std::span<const ControlSpec> table, const ControlSpec& control)
{
    constexpr int kFirstControlId = 100;
    return kFirstControlId + static_cast<int>(&control - table.data());
}
