#include "framearea.h"

#include "pictureimage.h"

FrameArea::FrameArea(PictureImage& picture) : m_picture(picture) {}

void FrameArea::setForeColor(Rgb color)
{
    m_recorder.setForeColor(color);
    m_picture.setForeColor(color);
}

void FrameArea::drawLine(float x1, float y1, float x2, float y2)
{
    m_recorder.drawLine(x1, y1, x2, y2);
    m_picture.drawLine(x1, y1, x2, y2);
}

void FrameArea::drawLines(const PictureLine* lines, int count)
{
    m_recorder.drawLines(lines, count);
    m_picture.drawLines(lines, count);
}

void FrameArea::clear()
{
    m_recorder.clear();
    m_picture.clear();
}

void FrameArea::refresh()
{
    m_picture.refresh();
}
