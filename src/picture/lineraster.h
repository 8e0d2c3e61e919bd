#pragma once

#include "shared/interfaces.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture's pixels: antialiased one-pixel lines drawn into 32-bit opaque
// pixels that a front end shows as they are (a QImage over them, a DIB
// section's bits, a canvas's image data). A point of the picture lights the
// pixel whose top left corner it is: pixel centres lie on whole numbers. A
// line is laid over what is there by its coverage, so that lines cross and
// overlap as strokes do.
class LineRaster {
public:
    // How a pixel's four bytes are laid out. The values are the same either
    // way; only where red and blue sit differs.
    enum class Order {
        Argb32,    // one 32-bit word 0xAARRGGBB: QImage's RGB32, a Windows DIB
        RgbaBytes, // the bytes r, g, b, a: a canvas's image data
    };

    explicit LineRaster(Order order = Order::Argb32) : m_order(order) {}

    // width x height pixels of the raster's own, opaque black.
    void resize(int width, int height);
    // Draws into the caller's width x height pixels from now on (a DIB
    // section's bits, for example), which must outlive this use; they are
    // cleared to opaque black.
    void useMemory(std::uint32_t* pixels, int width, int height);
    void clear(); // opaque black

    // fromJoint: the line goes on from the end of the line before, whose
    // last step lit the pixels at the joint: they are not lit twice.
    void line(float x1, float y1, float x2, float y2, Rgb colour, bool fromJoint = false);
    // The pixel nearest to the point, lit whole: what a line lights that
    // stays within one pixel.
    void pixel(float x, float y, Rgb colour);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Order order() const { return m_order; }
    // Row after row of width pixels, no padding.
    const std::uint32_t* data() const { return m_data; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(m_data); }
    std::size_t byteCount() const
    {
        return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    }
    // The colour of a pixel inside the raster.
    Rgb colourAt(int x, int y) const;

private:
    std::uint32_t packed(Rgb colour) const;

    Order m_order;
    int m_width = 0;
    int m_height = 0;
    std::uint32_t* m_data = nullptr;
    std::vector<std::uint32_t> m_own;
};
