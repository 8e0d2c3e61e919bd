/*
 * Shows an icon in a small child window and reports mouse presses on it to a callback, with the
 * button, the held modifier keys and the position in the window. Painting and pressing are handled
 * here, and other messages go to the base class.
 */
#include "wingui/iconbox.h"

#include "about/aboutinfo.h"

#include <windowsx.h>

namespace {

constexpr Window::Class kIconClass{L"OrvaneIconBox", nullptr, nullptr, nullptr, 0};

// The bits add up: Shift with Ctrl gives kShiftKey | kCtrlKey, and no key gives 0.
std::int16_t shiftBits(WPARAM keys)
{
    int bits = 0;
    if (keys & MK_SHIFT)
        bits |= kShiftKey;
    if (keys & MK_CONTROL)
        bits |= kCtrlKey;
    // Mouse messages carry no Alt: the thread's key state has it.
    if (GetKeyState(VK_MENU) < 0)
        bits |= kAltKey;
    return static_cast<std::int16_t>(bits);
}

} // namespace

IconBox::IconBox(HWND parent, int id, int left, int top, HICON icon, int size,
                 MouseDown onMouseDown)
    : m_icon(icon), m_size(size), m_onMouseDown(std::move(onMouseDown))
{
    create(kIconClass, 0, WS_CHILD | WS_VISIBLE, "", left, top, size, size, parent,
           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

LRESULT IconBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::int16_t button = 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd(), &paint);
        RECT rect;
        GetClientRect(hwnd(), &rect);
        // Nothing is erased beforehand, so the whole area is filled here; otherwise old pixels
        // would show through the icon's transparent parts.
        FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
        DrawIconEx(dc, 0, 0, m_icon, m_size, m_size, 0, nullptr, DI_NORMAL);
        EndPaint(hwnd(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, which leaves it to WM_PAINT and avoids flicker.
        return 1;
    case WM_LBUTTONDOWN:
        button = kLeftButton;
        break;
    case WM_RBUTTONDOWN:
        button = kRightButton;
        break;
    case WM_MBUTTONDOWN:
        button = kMiddleButton;
        break;
    default:
        return Window::handleMessage(message, wParam, lParam);
    }
    // Only the three button presses get here, as the other cases return inside the switch. An
    // empty callback is skipped, since calling it would throw.
    if (m_onMouseDown)
        m_onMouseDown(button, shiftBits(wParam), static_cast<float>(GET_X_LPARAM(lParam)),
                      static_cast<float>(GET_Y_LPARAM(lParam)));
    return 0;
}
