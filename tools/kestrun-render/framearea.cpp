#include "framearea.h"

#include "pictureimage.h"

FrameArea::FrameArea(PictureImage& picture) : m_picture(picture) {}

void FrameArea::setForeColor(Rgb color)
{
    m_color = color;
    m_picture.setForeColor(color);
}

void FrameArea::drawLine(float x1, float y1, float x2, float y2)
{
    m_groups.push_back({m_lines.size(), false});
    m_lines.push_back({m_color, x1, y1, x2, y2});
    m_picture.drawLine(x1, y1, x2, y2);
}

void FrameArea::drawLines(const PictureLine* lines, int count)
{
    m_groups.push_back({m_lines.size(), true});
    for (int i = 0; i < count; ++i)
        m_lines.push_back({m_color, lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2});
    m_picture.drawLines(lines, count);
}

void FrameArea::clear()
{
    m_lines.clear(); // keeps its capacity: a flight allocates once
    m_groups.clear();
    m_picture.clear();
}

void FrameArea::refresh()
{
    m_picture.refresh();
}
