#pragma once

#include "rasterpicture.h"

// The page's picture: the program's raster picture in device pixels (the
// lab's camera draws at the canvas's own size), its pixels in the byte order
// the page's image data takes, so that they go onto the canvas as they are.
class CanvasPicture : public RasterPicture {
public:
    CanvasPicture() : RasterPicture(1.0, LineRaster::Order::RgbaBytes) {}

    void resize(int width, int height) { RasterPicture::resize(width, height); }
};
