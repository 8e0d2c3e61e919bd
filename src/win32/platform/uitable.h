#pragma once

#include "ui/controltable.h"

#include <span>

// The command id of a form's control: its row in the form's control table,
// counted from 100, clear of the dialog manager's IDOK and IDCANCEL.
inline int ControlIdOf(std::span<const ControlRow> table, const ControlRow& control)
{
    constexpr int kFirstControlId = 100;
    return kFirstControlId + static_cast<int>(&control - table.data());
}
