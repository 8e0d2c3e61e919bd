/*
 * Wraps one comctl32 tooltip window that serves many controls. create must run before addTool,
 * which registers a control under its parent and its own handle; textOf finds the text again by
 * the same pair.
 */
#include "wingui/tooltip.h"

#include "wingui/utf.h"

#include <commctrl.h>

#include <stdexcept>
#include <vector>

ToolTip::~ToolTip()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

void ToolTip::create(HWND owner)
{
    INITCOMMONCONTROLSEX init{};
    init.dwSize = sizeof init;
    // Loads the common control classes, the tooltip's among them, before a window of that class is
    // created.
    init.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&init);
    m_owner = owner;
    m_hwnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!m_hwnd)
        throw std::runtime_error("cannot create the tool tip control");
}

void ToolTip::addTool(HWND control, std::string_view utf8)
{
    std::wstring text = Widen(utf8);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The control itself is the tool; the tooltip watches its mouse messages.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // Parent and control handle together identify the tool, so textOf has to fill in both the same
    // way.
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(m_hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string ToolTip::textOf(HWND control) const
{
    // Tool tips are at most 80 characters unless a larger buffer is named.
    std::vector<wchar_t> buffer(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The buffer starts as zeros, so a control without a tool reads back as an empty string.
    tool.lpszText = buffer.data();
    SendMessageW(m_hwnd, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
    return Narrow(buffer.data());
}
