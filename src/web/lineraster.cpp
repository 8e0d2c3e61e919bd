#include "lineraster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr std::uint32_t kOpaqueBlack = 0xFF000000U; // a, b, g, r from the top byte down
}

void LineRaster::resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
                    kOpaqueBlack);
}

void LineRaster::clear()
{
    std::fill(m_pixels.begin(), m_pixels.end(), kOpaqueBlack);
}

namespace {

// Lays the colour over r, g, b at p by its coverage (in 256ths), as a canvas
// lays one stroke over another: a line drawn later over one drawn before
// shows its own colour.
inline void lay(std::uint8_t* p, int coverage, Rgb colour)
{
    const auto channel = [coverage](std::uint8_t& have, int full) {
        have = static_cast<std::uint8_t>(have + (((full - have) * coverage + 128) >> 8));
    };
    channel(p[0], colour.r);
    channel(p[1], colour.g);
    channel(p[2], colour.b);
}

} // namespace

void LineRaster::pixel(float x, float y, Rgb colour)
{
    const int px = static_cast<int>(std::floor(x));
    const int py = static_cast<int>(std::floor(y));
    if (px >= 0 && py >= 0 && px < m_width && py < m_height)
        lay(data() + 4 * (static_cast<std::ptrdiff_t>(py) * m_width + px), 256, colour);
}

// Wu's line: along the line's longer axis one step per pixel, its light
// shared between the two pixels across it by how near their centres lie.
// The pixel at the top left of a point has its centre half a pixel further,
// so the points are taken as they are with pixel centres on whole numbers.
void LineRaster::line(float x1, float y1, float x2, float y2, Rgb colour)
{
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float dx = x2 - x1;
    const float slope = dx == 0.0F ? 0.0F : (y2 - y1) / dx;
    // Steps along the longer axis and across it, in bytes of the image.
    const int along = steep ? m_height : m_width;
    const int acrossSize = steep ? m_width : m_height;
    const std::ptrdiff_t alongStride = 4 * static_cast<std::ptrdiff_t>(steep ? m_width : 1);
    const std::ptrdiff_t acrossStride = 4 * static_cast<std::ptrdiff_t>(steep ? 1 : m_width);
    const int first = std::max(static_cast<int>(std::lround(x1)), 0);
    const int last = std::min(static_cast<int>(std::lround(x2)), along - 1);
    if (first > last)
        return;
    // The position across in 1/65536 pixel, its last 16 bits the share of
    // the farther pixel.
    constexpr double kOne = 65536.0;
    std::int64_t across = std::llround((y1 + slope * (static_cast<float>(first) - x1)) * kOne);
    const std::int64_t step = std::llround(slope * kOne);
    std::uint8_t* row = data() + first * alongStride;
    for (int u = first; u <= last; ++u, across += step, row += alongStride) {
        const int w = static_cast<int>(across >> 16);
        const int share = static_cast<int>((across >> 8) & 0xFF);
        if (w >= 0 && w < acrossSize)
            lay(row + w * acrossStride, 256 - share, colour);
        if (w + 1 >= 0 && w + 1 < acrossSize)
            lay(row + (w + 1) * acrossStride, share, colour);
    }
}
