#pragma once

#include "wingui/winapi.h"

#include <string>
#include <string_view>

// The tool tips of one window's controls: one comctl32 tooltip control that
// shows a control's text while the mouse rests on it.
class ToolTip {
public:
    ToolTip() = default;
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    void create(HWND owner);
    void addTool(HWND control, std::string_view utf8);
    // The text shown for the control, empty when it has none.
    std::string textOf(HWND control) const;

    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
    HWND m_owner = nullptr;
};
