/*
 * Wraps the system's child controls behind one creation path: each create() picks a window class
 * and styles and hands them to Control::create, which makes the window and keeps its handle and
 * id. The other methods work through that handle, so create() has to succeed first. Callers deal
 * in UTF-8 while the system gets UTF-16. A scroll bar keeps its range and step sizes in the object
 * but its position in the system's control, from which value() reads it back.
 */
#include "wingui/control.h"

#include "ui/controltable.h"
#include "wingui/utf.h"

#include <algorithm>
#include <stdexcept>

void Control::create(const wchar_t* className, HWND parent, int id, DWORD style, DWORD exStyle,
                     const PixelRect& place, std::string_view caption)
{
    const std::wstring text = Widen(caption);
    // For a child window the menu argument carries the control id, the one that comes back in
    // WM_COMMAND.
    m_hwnd = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                             place.left, place.top, place.width, place.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!m_hwnd)
        throw std::runtime_error("cannot create a control");
    m_id = id;
}

void Control::setText(std::string_view utf8)
{
    SetWindowTextW(m_hwnd, Widen(utf8).c_str());
}

std::string Control::text() const
{
    const int length = GetWindowTextLengthW(m_hwnd);
    // One place more for the terminating NUL. The reported length may exceed the real one, so the
    // buffer is cut afterwards to the characters copied, none on failure.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(m_hwnd, buffer.data(), length + 1);
    buffer.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return Narrow(buffer);
}

void Control::setFont(HFONT font)
{
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::move(const PixelRect& place)
{
    MoveWindow(m_hwnd, place.left, place.top, place.width, place.height, TRUE);
}

RECT Control::place() const
{
    RECT rect{};
    GetWindowRect(m_hwnd, &rect);
    // From screen to parent coordinates; the two points are the rectangle's opposite corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(m_hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Control::setFocus()
{
    SetFocus(m_hwnd);
}

void ButtonCtrl::create(HWND parent, int id, const PixelRect& place, std::string_view caption,
                        bool defaultButton)
{
    const DWORD kind = defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    Control::create(L"BUTTON", parent, id, WS_TABSTOP | kind, 0, place, caption);
}

void GroupBoxCtrl::create(HWND parent, int id, const PixelRect& place, std::string_view caption)
{
    Control::create(L"BUTTON", parent, id, BS_GROUPBOX, 0, place, caption);
}

void LabelCtrl::create(HWND parent, int id, const PixelRect& place, std::string_view caption)
{
    Control::create(L"STATIC", parent, id, SS_LEFT | SS_NOPREFIX, 0, place, caption);
}

void LabelCtrl::sizeToText()
{
    const std::wstring text = Widen(this->text());
    HDC dc = GetDC(hwnd());
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
    // A fresh DC holds the system font, so the control's own must be selected or the measured size
    // would not fit. WM_GETFONT gives null when the control uses the system font.
    const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font)
                                              : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    const RECT at = place();
    SetWindowPos(hwnd(), nullptr, at.left, at.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void ScrollBarCtrl::create(HWND parent, int id, const PixelRect& place)
{
    Control::create(L"SCROLLBAR", parent, id, WS_TABSTOP | SBS_HORZ, 0, place, "");
}

void ScrollBarCtrl::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum collapses the range to one value, 5 to 3 becoming 5 to 5, which
    // keeps the bounds valid for std::clamp.
    m_maximum = std::max(minimum, maximum);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = m_minimum;
    info.nMax = m_maximum;
    // With a page of zero the position can reach nMax itself; a page above one would stop it at
    // nMax - nPage + 1.
    info.nPage = 0;
    SetScrollInfo(hwnd(), SB_CTL, &info, TRUE);
}

void ScrollBarCtrl::setChanges(int smallChange, int largeChange)
{
    m_smallChange = smallChange;
    m_largeChange = largeChange;
}

int ScrollBarCtrl::value() const
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(hwnd(), SB_CTL, &info);
    return info.nPos;
}

void ScrollBarCtrl::setValue(int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = std::clamp(position, m_minimum, m_maximum);
    SetScrollInfo(hwnd(), SB_CTL, &info, TRUE);
}

// Only computes: the bar stays where it is until setValue() gets the result. In a range of 0 to
// 100 with a large change of 10, SB_PAGERIGHT at 95 gives min(105, 100) = 100.
std::optional<int> ScrollBarCtrl::requestedPosition(WORD code, int thumbPosition) const
{
    const int now = value();
    switch (code) {
    case SB_LINELEFT:
        return std::max(now - m_smallChange, m_minimum);
    case SB_LINERIGHT:
        return std::min(now + m_smallChange, m_maximum);
    case SB_PAGELEFT:
        return std::max(now - m_largeChange, m_minimum);
    case SB_PAGERIGHT:
        return std::min(now + m_largeChange, m_maximum);
    case SB_LEFT:
        return m_minimum;
    case SB_RIGHT:
        return m_maximum;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return std::clamp(thumbPosition, m_minimum, m_maximum);
    default:
        return std::nullopt;
    }
}
