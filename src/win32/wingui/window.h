#pragma once

#include "wingui/winapi.h"

#include <string_view>

// A window of a class of the program's own: the class is registered on first
// use, and every message of the window reaches handleMessage of the object
// that created it. The object owns the window and destroys it with itself.
class Window {
public:
    struct Class {
        const wchar_t* name;
        HBRUSH background = nullptr;   // nullptr: the window paints everything
        HICON icon = nullptr;
        HICON smallIcon = nullptr;
        UINT style = CS_HREDRAW | CS_VREDRAW;
    };

    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // Outer place in the parent's client area (on the screen for a top-level window).
    void move(int left, int top, int width, int height);

protected:
    // menuOrId: the menu of a top-level window, the id of a child.
    void create(const Class& windowClass, DWORD exStyle, DWORD style, std::string_view title,
                int x, int y, int width, int height, HWND parent, HMENU menuOrId);
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
};
