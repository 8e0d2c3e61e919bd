#include "lineraster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Opaque black is the same word in either order.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000U;

// Lays the colour over the pixel by its coverage (in 256ths), as one stroke
// lies over another: a line drawn later over one drawn before shows its own
// colour. Each channel becomes have + ((full - have) * c + 128) / 256
// rounded down, the two outer channels worked out together in two 16-bit
// lanes and the middle one apart, none able to carry into the next.
inline void lay(std::uint32_t& pixel, std::uint32_t coverage, std::uint32_t colour)
{
    constexpr std::uint32_t kOuter = 0x00FF00FFU;
    constexpr std::uint32_t kMiddle = 0x0000FF00U;
    const std::uint32_t keep = 256U - coverage;
    const std::uint32_t outer =
        (((pixel & kOuter) * keep + (colour & kOuter) * coverage + 0x00800080U) >> 8) & kOuter;
    const std::uint32_t middle =
        (((pixel & kMiddle) * keep + (colour & kMiddle) * coverage + 0x00008000U) >> 8) & kMiddle;
    pixel = kOpaqueBlack | outer | middle;
}

// The two pixels across one step of a line, sharing its light: `share` (in
// 256ths) goes to the far one and the rest to the near one, each laid as
// lay() does. The ink's products for the far pixel follow from the near
// one's, which saves a third of the multiplications of a step.
inline void layPair(std::uint32_t& nearPixel, std::uint32_t& farPixel, std::uint32_t share,
                    std::uint32_t outerInk, std::uint32_t middleInk)
{
    constexpr std::uint32_t kOuter = 0x00FF00FFU;
    constexpr std::uint32_t kMiddle = 0x0000FF00U;
    const std::uint32_t nearShare = 256U - share;
    const std::uint32_t outerNear = outerInk * nearShare;
    const std::uint32_t middleNear = middleInk * nearShare;
    const std::uint32_t outerFar = (outerInk << 8) - outerNear;
    const std::uint32_t middleFar = (middleInk << 8) - middleNear;
    const std::uint32_t n = nearPixel;
    const std::uint32_t f = farPixel;
    nearPixel = kOpaqueBlack | ((((n & kOuter) * share + outerNear + 0x00800080U) >> 8) & kOuter)
        | ((((n & kMiddle) * share + middleNear + 0x00008000U) >> 8) & kMiddle);
    farPixel = kOpaqueBlack | ((((f & kOuter) * nearShare + outerFar + 0x00800080U) >> 8) & kOuter)
        | ((((f & kMiddle) * nearShare + middleFar + 0x00008000U) >> 8) & kMiddle);
}

// The nearest whole number, halves away from zero as lround rounds them,
// without a call into the maths library for every line.
inline int nearest(float v)
{
    return static_cast<int>(v < 0.0F ? v - 0.5F : v + 0.5F);
}

inline std::int64_t nearest64(double v)
{
    return static_cast<std::int64_t>(v < 0.0 ? v - 0.5 : v + 0.5);
}

} // namespace

void LineRaster::resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_own.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
                 kOpaqueBlack);
    m_data = m_own.data();
}

void LineRaster::useMemory(std::uint32_t* pixels, int width, int height)
{
    m_own.clear();
    m_own.shrink_to_fit();
    m_data = pixels;
    m_width = pixels ? std::max(width, 0) : 0;
    m_height = pixels ? std::max(height, 0) : 0;
    clear();
}

// One row is filled pixel by pixel, and the rest copied in doubling blocks:
// in WebAssembly a large copy runs as one native copy of the browser's,
// several times faster than a loop of stores, and a frame begins with this.
void LineRaster::clear()
{
    const std::size_t size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    std::size_t done = std::min(size, static_cast<std::size_t>(m_width));
    std::fill_n(m_data, done, kOpaqueBlack);
    while (done < size) {
        const std::size_t copied = std::min(done, size - done);
        std::memcpy(m_data + done, m_data, copied * sizeof(std::uint32_t));
        done += copied;
    }
}

std::uint32_t LineRaster::packed(Rgb colour) const
{
    const auto r = static_cast<std::uint32_t>(colour.r);
    const auto g = static_cast<std::uint32_t>(colour.g) << 8;
    const auto b = static_cast<std::uint32_t>(colour.b);
    return m_order == Order::RgbaBytes ? kOpaqueBlack | b << 16 | g | r
                                       : kOpaqueBlack | r << 16 | g | b;
}

Rgb LineRaster::colourAt(int x, int y) const
{
    const std::uint32_t p = m_data[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                                   + static_cast<std::size_t>(x)];
    const auto low = static_cast<std::uint8_t>(p);
    const auto middle = static_cast<std::uint8_t>(p >> 8);
    const auto high = static_cast<std::uint8_t>(p >> 16);
    return m_order == Order::RgbaBytes ? Rgb{low, middle, high} : Rgb{high, middle, low};
}

void LineRaster::pixel(float x, float y, Rgb colour)
{
    const int px = nearest(x);
    const int py = nearest(y);
    if (px >= 0 && py >= 0 && px < m_width && py < m_height)
        m_data[static_cast<std::size_t>(py) * static_cast<std::size_t>(m_width)
               + static_cast<std::size_t>(px)] = packed(colour);
}

// Wu's line: along the line's longer axis one step per pixel, its light
// shared between the two pixels across it by how near their centres lie.
void LineRaster::line(float x1, float y1, float x2, float y2, Rgb colour, bool fromJoint)
{
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const bool reversed = x1 > x2;
    if (reversed) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float dx = x2 - x1;
    const float slope = dx == 0.0F ? 0.0F : (y2 - y1) / dx;
    // Steps along the longer axis and across it, in pixels of the raster.
    const int along = steep ? m_height : m_width;
    const int acrossSize = steep ? m_width : m_height;
    const std::ptrdiff_t alongStride = steep ? m_width : 1;
    const std::ptrdiff_t acrossStride = steep ? 1 : m_width;
    int first = std::max(nearest(x1), 0);
    int last = std::min(nearest(x2), along - 1);
    if (fromJoint) {
        // The step at the line's start was the last one of the line before.
        if (reversed && last == nearest(x2))
            --last;
        else if (!reversed && first == nearest(x1))
            ++first;
    }
    if (first > last)
        return;
    // The position across in 1/65536 pixel, its last 16 bits the share of
    // the farther pixel.
    constexpr double kOne = 65536.0;
    const float start = y1 + slope * (static_cast<float>(first) - x1);
    std::int64_t across = nearest64(static_cast<double>(start) * kOne);
    const std::int64_t step = nearest64(static_cast<double>(slope) * kOne);
    const std::uint32_t ink = packed(colour);
    std::uint32_t* row = m_data + first * alongStride;
    // Most lines lie wholly inside, both pixels of every step too: the
    // position across moves one way only, so its two ends tell.
    const auto inside = [acrossSize](std::int64_t position) {
        const std::int64_t w = position >> 16;
        return w >= 0 && w + 1 < acrossSize;
    };
    if (inside(across) && inside(across + step * (last - first))) {
        const std::uint32_t outerInk = ink & 0x00FF00FFU;
        const std::uint32_t middleInk = ink & 0x0000FF00U;
        for (int u = first; u <= last; ++u, across += step, row += alongStride) {
            std::uint32_t* nearPixel = row + static_cast<std::ptrdiff_t>(across >> 16) * acrossStride;
            layPair(nearPixel[0], nearPixel[acrossStride],
                    static_cast<std::uint32_t>((across >> 8) & 0xFF), outerInk, middleInk);
        }
        return;
    }
    for (int u = first; u <= last; ++u, across += step, row += alongStride) {
        const int w = static_cast<int>(across >> 16);
        const auto share = static_cast<std::uint32_t>((across >> 8) & 0xFF);
        if (w >= 0 && w < acrossSize)
            lay(row[w * acrossStride], 256U - share, ink);
        if (w + 1 >= 0 && w + 1 < acrossSize)
            lay(row[(w + 1) * acrossStride], share, ink);
    }
}
