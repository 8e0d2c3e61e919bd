#pragma once

#include "wingui/winapi.h"

#include <string>

struct FontChoice;

// An owned GDI font.
class Font {
public:
    Font() = default;
    explicit Font(HFONT font) : m_font(font) {}
    ~Font();
    Font(Font&& other) noexcept : m_font(other.m_font) { other.m_font = nullptr; }
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    HFONT get() const { return m_font; }

private:
    HFONT m_font = nullptr;
};

// The first face of the list that the system has; the first one of all when
// it has none (the font mapper then picks its nearest).
std::wstring InstalledFace(const FontChoice& design);

// The font of the design at its point size in the design's 96 pixels to the
// inch, whatever the display's density: the controls keep the design's
// pixel sizes, and their text must fit them.
Font CreateTableFont(const FontChoice& design);

// The system's message font, the one its dialogs and message boxes use: the
// "default font" of the controls that name none; sized as at 96 pixels to the
// inch, for the same reason.
Font CreateMessageFont();
