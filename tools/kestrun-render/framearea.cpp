/*
 * Sends colours, lines and clears first to the recorder, then to the picture with the same
 * arguments, so that both describe one frame.
 */
#include "framearea.h"

#include "rasterpicture.h"

#include <QImage>

FrameArea::FrameArea(RasterPicture& picture) : m_picture(picture) {}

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
    // Nothing to record here: a refresh adds no line.
    m_picture.refresh();
}

QImage PixelImage(const RasterPicture& picture)
{
    // Rows are taken as width x 4 bytes, so the raster must hold them without padding.
    const LineRaster& pixels = picture.pixels();
    // The raster's words are 0xffRRGGBB, as Qt's RGB32 is.
    QImage image(pixels.bytes(), pixels.width(), pixels.height(), pixels.width() * 4,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(picture.devicePixelRatio());
    return image;
}
