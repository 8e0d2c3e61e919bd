/*
 * Gathers clipped lines as runs of device-pixel vertices and puts off the rasterising until the
 * pixels are asked for or too many vertices have piled up. Finished runs leave the line chain
 * through keepChain, which appends them to one shared vertex array and stamps them with the
 * current colour, so a colour change has to flush the open run first. Clearing drops what is
 * pending and only sets a flag; rasterise does the wiping.
 */
#include "rasterpicture.h"

#include <cmath>

namespace {

// So many vertices are kept before they are rasterised unasked, so that a
// picture drawn on and never looked at stays bounded.
constexpr std::size_t kMaxPendingVertices = std::size_t{1} << 20;

// Halves round away from zero: 25 units at ratio 1.5 give 37.5, hence 38.
int devicePixels(int units, double ratio)
{
    return static_cast<int>(std::lround(units * ratio));
}

} // namespace

RasterPicture::RasterPicture(double devicePixelRatio, LineRaster::Order order) : m_raster(order)
{
    resize(kPictureSize.width, kPictureSize.height, devicePixelRatio);
}

void RasterPicture::resize(int width, int height, double devicePixelRatio)
{
    // NaN fails every ordered comparison, so the negated test catches it along with zero and
    // negatives; infinity needs the second check.
    if (!(devicePixelRatio > 0.0) || !std::isfinite(devicePixelRatio))
        devicePixelRatio = 1.0;
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_ratio = devicePixelRatio;
    constexpr double kMargin = kPictureClipMargin;
    m_clip = {-kMargin, -kMargin, m_width + kMargin, m_height + kMargin};
    m_chain.setTraits({m_ratio});
    m_raster.resize(devicePixels(m_width, m_ratio), devicePixels(m_height, m_ratio));
    clear();
}

void RasterPicture::setDevicePixelRatio(double ratio)
{
    resize(m_width, m_height, ratio);
}

void RasterPicture::useMemory(std::uint32_t* pixels)
{
    m_raster.useMemory(pixels, devicePixels(m_width, m_ratio), devicePixels(m_height, m_ratio));
    clear();
}

void RasterPicture::keepChain(const Vertex* vertices, std::size_t count) const
{
    // The size before the append is the index of the chain's first vertex. An index stays valid
    // when the vector grows; a pointer would not.
    m_chains.push_back({m_colour, m_vertices.size(), count});
    for (std::size_t i = 0; i < count; ++i) // most chains are one line: two vertices
        m_vertices.push_back(vertices[i]);
    if (m_vertices.size() >= kMaxPendingVertices)
        rasterise();
}

void RasterPicture::rasterise() const
{
    if (m_cleared) {
        m_raster.clear();
        m_cleared = false;
    }
    for (const Chain& chain : m_chains) {
        const Vertex* v = m_vertices.data() + chain.first;
        if (chain.count == 1)
            m_raster.pixel(v[0].x, v[0].y, chain.colour);
        // Three vertices give two lines: the last argument is false for the first and true for the
        // second, which starts where the first ended.
        for (std::size_t i = 1; i < chain.count; ++i)
            m_raster.line(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y, chain.colour, i > 1);
    }
    m_chains.clear();
    m_vertices.clear();
}

const LineRaster& RasterPicture::pixels() const
{
    m_chain.flush([this](const Vertex* v, std::size_t n) { keepChain(v, n); });
    // After a clear with nothing drawn since there are no chains, yet the old pixels still have to
    // be wiped.
    if (m_cleared || !m_chains.empty())
        rasterise();
    return m_raster;
}

void RasterPicture::setForeColor(Rgb color)
{
    if (color == m_colour)
        return;
    m_chain.flush([this](const Vertex* v, std::size_t n) { keepChain(v, n); }); // in the old colour
    m_colour = color;
}

void RasterPicture::drawLine(float x1, float y1, float x2, float y2)
{
    const PictureLine line{x1, y1, x2, y2};
    drawLines(&line, 1);
}

void RasterPicture::drawLines(const PictureLine* lines, int count)
{
    m_lines += static_cast<std::size_t>(count);
    m_chain.addClipped(lines, count, m_clip,
                       [this](const Vertex* v, std::size_t n) { keepChain(v, n); });
}

void RasterPicture::clear()
{
    m_chain.clear();
    m_vertices.clear();
    m_chains.clear();
    m_cleared = true;
    m_lines = 0;
}

void RasterPicture::refresh()
{
    m_chain.flush([this](const Vertex* v, std::size_t n) { keepChain(v, n); });
}
