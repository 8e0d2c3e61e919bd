#include "canvaspicture.h"

void CanvasPicture::resize(int width, int height)
{
    m_clip = {-kPictureClipMargin, -kPictureClipMargin, width + kPictureClipMargin,
              height + kPictureClipMargin};
    m_raster.resize(width, height);
}

void CanvasPicture::emitChain(const Vertex* vertices, std::size_t count)
{
    if (count == 1)
        m_raster.pixel(vertices[0].x, vertices[0].y, m_colour);
    for (std::size_t i = 1; i < count; ++i)
        m_raster.line(vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, m_colour);
}

void CanvasPicture::setForeColor(Rgb color)
{
    if (m_hasColour && color == m_colour)
        return;
    m_chain.flush([this](const Vertex* v, std::size_t n) { emitChain(v, n); }); // in the old colour
    m_hasColour = true;
    m_colour = color;
}

void CanvasPicture::add(float x1, float y1, float x2, float y2)
{
    ++m_lines;
    if (const auto clipped = clipLine(x1, y1, x2, y2, m_clip))
        m_chain.add(*clipped, [this](const Vertex* v, std::size_t n) { emitChain(v, n); });
}

void CanvasPicture::drawLine(float x1, float y1, float x2, float y2)
{
    add(x1, y1, x2, y2);
}

void CanvasPicture::drawLines(const PictureLine* lines, int count)
{
    for (int i = 0; i < count; ++i)
        add(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
}

void CanvasPicture::clear()
{
    m_chain.clear();
    m_raster.clear();
    m_hasColour = false;
    m_lines = 0;
}

void CanvasPicture::refresh()
{
    m_chain.flush([this](const Vertex* v, std::size_t n) { emitChain(v, n); });
}
