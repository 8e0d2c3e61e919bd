#include "canvaspicture.h"

void CanvasPicture::resize(int width, int height)
{
    m_clip = {-kPictureClipMargin, -kPictureClipMargin, width + kPictureClipMargin,
              height + kPictureClipMargin};
}

void CanvasPicture::emitChain(const Vertex* vertices, std::size_t count)
{
    m_commands.push_back(kPolyline);
    m_commands.push_back(static_cast<float>(count));
    for (std::size_t i = 0; i < count; ++i) {
        m_commands.push_back(vertices[i].x);
        m_commands.push_back(vertices[i].y);
    }
}

void CanvasPicture::setForeColor(Rgb color)
{
    if (m_hasColour && color == m_colour)
        return;
    m_hasColour = true;
    m_colour = color;
    m_chain.flush([this](const Vertex* v, std::size_t n) { emitChain(v, n); });
    m_commands.insert(m_commands.end(), {kColour, static_cast<float>(color.r),
                                         static_cast<float>(color.g), static_cast<float>(color.b)});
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
    m_commands.clear();
    m_hasColour = false;
    m_lines = 0;
}

void CanvasPicture::refresh()
{
    m_chain.flush([this](const Vertex* v, std::size_t n) { emitChain(v, n); });
}
