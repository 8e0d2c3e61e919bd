#pragma once

#include "wingui/window.h"

#include <optional>
#include <string>
#include <string_view>

struct PixelRect;

// A child control of one of the system's classes (button, static, scroll
// bar). The parent window owns it; this handle only talks to it.
class Control {
public:
    Control() = default;

    HWND hwnd() const { return m_hwnd; }
    int id() const { return m_id; }

    void setText(std::string_view utf8);
    std::string text() const;
    void setFont(HFONT font);
    void move(const PixelRect& place);
    // Where it stands in its parent's client area, in pixels.
    RECT place() const;
    void setFocus();

protected:
    void create(const wchar_t* className, HWND parent, int id, DWORD style, DWORD exStyle,
                const PixelRect& place, std::string_view caption);

private:
    HWND m_hwnd = nullptr;
    int m_id = 0;
};

class ButtonCtrl : public Control {
public:
    // A push button; a default button presses on Enter in a dialog.
    void create(HWND parent, int id, const PixelRect& place, std::string_view caption,
                bool defaultButton = false);
};

// A frame with a caption around other controls, which stay the dialog's own.
class GroupBoxCtrl : public Control {
public:
    void create(HWND parent, int id, const PixelRect& place, std::string_view caption);
};

class LabelCtrl : public Control {
public:
    void create(HWND parent, int id, const PixelRect& place, std::string_view caption);
    // Takes the size of its text in its font, keeping its left and top.
    void sizeToText();
};

// A horizontal scroll bar with a small and a large change. Its thumb keeps
// one size: the large change moves it, it does not measure it.
class ScrollBarCtrl : public Control {
public:
    void create(HWND parent, int id, const PixelRect& place);
    void setRange(int minimum, int maximum);
    void setChanges(int smallChange, int largeChange);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const;
    void setValue(int position); // clamped to the range

    // Where a WM_HSCROLL request from this bar moves it, or nothing for a
    // request that moves nothing (the end of a scroll). thumbPosition is the
    // message's own, which is enough for ranges within 16 bits.
    std::optional<int> requestedPosition(WORD code, int thumbPosition) const;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_smallChange = 1;
    int m_largeChange = 10;
};
