#pragma once

#include "shared/interfaces.h"
#include "wingui/winapi.h"

// The core's colour as GDI takes it.
inline COLORREF ToColorRef(Rgb color)
{
    return RGB(color.r, color.g, color.b);
}
