#include "framearea.h"

#include "platform/pictureimage.h"

FrameArea::FrameArea(PictureImage& picture) : m_picture(picture) {}

void FrameArea::setForeColor(Rgb color)
{
    m_color = color;
    m_picture.setForeColor(color);
}

void FrameArea::drawLine(float x1, float y1, float x2, float y2)
{
    m_lines.push_back({m_color, x1, y1, x2, y2});
    m_picture.drawLine(x1, y1, x2, y2);
}

void FrameArea::clear()
{
    m_lines.clear(); // keeps its capacity: a flight allocates once
    m_picture.clear();
}

void FrameArea::refresh()
{
    m_picture.refresh();
}
