/*
 * Ties a Win32 window to a C++ object. create passes the object's pointer to CreateWindowExW, and
 * windowProc stores it in the window's user data at WM_NCCREATE, then routes later messages
 * through it to the virtual handleMessage. The link is cut from whichever side ends first: the
 * destructor clears the user data, and WM_NCDESTROY clears the handle.
 */
#include "wingui/window.h"

#include "wingui/utf.h"

#include <stdexcept>

namespace {

void registerOnce(const Window::Class& windowClass, WNDPROC procedure)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A name already registered is left alone, so the first Class used under a name decides its
    // icons, background and style.
    if (GetClassInfoExW(instance, windowClass.name, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = windowClass.style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = windowClass.icon;
    wc.hIconSm = windowClass.smallIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = windowClass.background;
    wc.lpszClassName = windowClass.name;
    if (!RegisterClassExW(&wc))
        throw std::runtime_error("RegisterClassExW failed");
}

} // namespace

Window::~Window()
{
    if (m_hwnd) {
        // The object is going: the window's last messages go to the default.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

void Window::create(const Class& windowClass, DWORD exStyle, DWORD style, std::string_view title,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId)
{
    registerOnce(windowClass, &Window::windowProc);
    const std::wstring text = Widen(title);
    CreateWindowExW(exStyle, windowClass.name, text.c_str(), style, x, y, width, height, parent,
                    menuOrId, GetModuleHandleW(nullptr), this);
    // The handle was set by windowProc during the call. If creation fails after WM_NCCREATE,
    // WM_NCDESTROY has set it back to null, so this one test covers both cases.
    if (!m_hwnd)
        throw std::runtime_error("CreateWindowExW failed");
}

void Window::move(int left, int top, int width, int height)
{
    SetWindowPos(m_hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no object is stored yet.
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message of a window, also when its parent's destruction takes it along. Forgetting
    // the handle keeps the destructor from destroying it a second time.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}
