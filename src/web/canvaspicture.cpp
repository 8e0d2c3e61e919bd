/*
 * Records drawing as coloured chains of vertices and turns them into pixels only when pixels() is
 * called. Lines go through m_chain, which clips them and hands finished runs to keepChain; a new
 * colour or refresh() flushes the run still open. The raster is cached, and a newly kept chain, a
 * resize or a clear marks it stale.
 */
#include "canvaspicture.h"

void CanvasPicture::resize(int width, int height)
{
    m_clip = {-kPictureClipMargin, -kPictureClipMargin, width + kPictureClipMargin,
              height + kPictureClipMargin};
    m_raster.resize(width, height);
    m_rasterised = false;
}

void CanvasPicture::keepChain(const Vertex* vertices, std::size_t count)
{
    m_rasterised = false;
    // The chain holds an offset, not a pointer, since m_vertices may move as it grows: with 5
    // vertices stored, a line becomes first 5, count 2.
    m_chains.push_back({m_colour, m_vertices.size(), count});
    for (std::size_t i = 0; i < count; ++i) // most chains are one line: two vertices
        m_vertices.push_back(vertices[i]);
}

const LineRaster& CanvasPicture::pixels() const
{
    if (m_rasterised)
        return m_raster;
    m_raster.clear();
    for (const Chain& chain : m_chains) {
        const Vertex* v = m_vertices.data() + chain.first;
        if (chain.count == 1)
            m_raster.pixel(v[0].x, v[0].y, chain.colour);
        for (std::size_t i = 1; i < chain.count; ++i)
            m_raster.line(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y, chain.colour);
    }
    m_rasterised = true;
    return m_raster;
}

void CanvasPicture::setForeColor(Rgb color)
{
    if (m_hasColour && color == m_colour)
        return;
    m_chain.flush([this](const Vertex* v, std::size_t n) { keepChain(v, n); }); // in the old colour
    m_hasColour = true;
    m_colour = color;
}

void CanvasPicture::drawLine(float x1, float y1, float x2, float y2)
{
    const PictureLine line{x1, y1, x2, y2};
    drawLines(&line, 1);
}

void CanvasPicture::drawLines(const PictureLine* lines, int count)
{
    m_lines += static_cast<std::size_t>(count);
    m_chain.addClipped(lines, count, m_clip, [this](const Vertex* v, std::size_t n) { keepChain(v, n); });
}

void CanvasPicture::clear()
{
    m_chain.clear();
    m_vertices.clear();
    m_chains.clear();
    m_rasterised = false;
    m_hasColour = false;
    m_lines = 0;
}

void CanvasPicture::refresh()
{
    // pixels() does not flush, so without this call the last open run would be absent.
    m_chain.flush([this](const Vertex* v, std::size_t n) { keepChain(v, n); });
}
