#pragma once

// The shapes of the window tables in this folder. The tables are the one
// source of every text and layout number that the user sees: the Qt forms
// and the Win32 forms both build their controls from them and keep none of
// their own, so a caption or a place cannot differ between the two.

#include "shared/picturesize.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

inline constexpr std::int16_t kNoIndex = -1; // a control that is no array element

// The design reckons 15 twips to a pixel, whatever the display's density:
// 96 pixels to the inch, at which a point is 4/3 of a pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kDesignPixelsPerInch = kTwipsPerInch / kTwipsPerPixel;

// The nearest whole pixel, a half rounded up.
constexpr int TwipsToPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// A font's point size in the design's pixels: 12 pt is 16 pixels.
constexpr int PointsToPixels(int points)
{
    return TwipsToPixels(points * kTwipsPerPoint);
}

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A place given in design twips, as the dialogs are designed.
constexpr PixelRect FromTwips(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
            TwipsToPixels(height)};
}

struct FontChoice {
    // The first face that exists is used; empty entries end the list.
    std::span<const std::string_view> faces;
    int pointSize = 0;
    bool bold = false;
    int charSet = 0; // 128: Shift-JIS
};

// A window: its caption and its client area in pixels. Where fixedPlace
// holds, left and top place the client area on the screen; otherwise the
// system places the window.
struct FormRow {
    std::string_view name;
    std::string_view caption;
    PixelRect client;
    bool fixedPlace = false;
};

// One control of a window, named and indexed as the design names it.
struct ControlRow {
    std::string_view name;          // "CmdCtrl", "cmdOK"
    std::int16_t index = kNoIndex;  // the element of a control array
    std::string_view container;     // the frame it lies in; empty: the window
    std::string_view caption;       // UTF-8; empty for none
    std::string_view toolTip;       // UTF-8; empty for none
    PixelRect place;                // from the container's top left
    const FontChoice* font = nullptr; // nullptr: the default font
    std::int16_t focusOrder = 0;    // 1 first; 0 where the design gives none
};

// The control of that name and index; a name missing from the table is a
// mistake in the program.
constexpr const ControlRow& FindControl(std::span<const ControlRow> table,
                                         std::string_view name, std::int16_t index = kNoIndex)
{
    for (const ControlRow& control : table) {
        if (control.name == name && control.index == index)
            return control;
    }
    throw std::out_of_range("no such control");
}
