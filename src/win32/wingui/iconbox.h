#pragma once

#include "wingui/window.h"

#include <cstdint>
#include <functional>

// A picture box that shows an icon at its own size on the system's window
// background and reports every mouse button pressed on it, with the button
// and the keys held as bits (MouseButtonBit, ShiftBit).
class IconBox : public Window {
public:
    using MouseDown = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

    IconBox(HWND parent, int id, int left, int top, HICON icon, int size, MouseDown onMouseDown);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HICON m_icon;
    int m_size;
    MouseDown m_onMouseDown;
};
