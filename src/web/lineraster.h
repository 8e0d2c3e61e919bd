#pragma once

#include "shared/interfaces.h"

#include <cstdint>
#include <vector>

// The page's pixels: antialiased one-pixel lines drawn into an RGBA image
// the page puts on its canvas in one call, in place of stroking thousands of
// paths. A point of the picture lights the pixel at its top left, as on the
// window. A line is laid over what is there by its coverage, so that lines
// cross and overlap as strokes do on a canvas.
class LineRaster {
public:
    void resize(int width, int height);
    void clear(); // opaque black

    void line(float x1, float y1, float x2, float y2, Rgb colour);
    void pixel(float x, float y, Rgb colour);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Row after row of r, g, b, a bytes.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(m_pixels.data()); }
    std::size_t bytes() const { return m_pixels.size() * 4; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};
