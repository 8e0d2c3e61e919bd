#pragma once

#include "wingui/winapi.h"

#include <filesystem>
#include <string>

// Small helpers shared by the Win32 form tests.

inline std::string Utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A window's place in its parent's client area (on the screen for a
// top-level window), as left, top, width, height.
struct Place {
    int left, top, width, height;
    friend bool operator==(const Place&, const Place&) = default;
};

inline Place PlaceOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    if (const HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow())
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline SIZE ClientSizeOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}

inline void PrintTo(const Place& p, std::ostream* os)
{
    *os << p.left << "," << p.top << " " << p.width << "x" << p.height;
}
