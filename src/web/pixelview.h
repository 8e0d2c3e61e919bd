#pragma once

#include "lineraster.h"

#include <emscripten/val.h>

// A picture's pixels as the page's image data takes them: width, height and
// a view of the core's memory, valid until the next draw.
inline emscripten::val PixelView(const LineRaster& raster)
{
    emscripten::val result = emscripten::val::object();
    result.set("width", raster.width());
    result.set("height", raster.height());
    result.set("rgba",
               emscripten::val(emscripten::typed_memory_view(raster.byteCount(), raster.bytes())));
    return result;
}
