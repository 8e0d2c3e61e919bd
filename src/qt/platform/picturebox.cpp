#include "platform/picturebox.h"

#include "ui/frmmainui.h"

#include <QEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPictureBorderWidth);
    resize(m_picture.width() + 2 * frameWidth(), m_picture.height() + 2 * frameWidth());
    setFocusPolicy(Qt::StrongFocus);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
}

void PictureBox::setForeColor(Rgb color)
{
    m_picture.setForeColor(color);
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2)
{
    m_picture.drawLine(x1, y1, x2, y2);
}

void PictureBox::drawLines(const PictureLine* lines, int count)
{
    m_picture.drawLines(lines, count);
}

void PictureBox::clear()
{
    // A new density is taken up here, where the picture is black anyway: the
    // frame now being drawn is crisp and nothing on screen is lost before.
    if (devicePixelRatioF() != m_picture.devicePixelRatio())
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    else
        m_picture.clear();
}

void PictureBox::refresh()
{
    m_picture.refresh();
    repaint();
}

QImage PictureBox::image() const
{
    const LineRaster& pixels = m_picture.pixels();
    // The raster's words are 0xffRRGGBB, as Qt's RGB32 is: shown as they are.
    QImage image(pixels.bytes(), pixels.width(), pixels.height(), pixels.width() * 4,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(m_picture.devicePixelRatio());
    return image;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), image());
}

void PictureBox::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Until the next clear the picture is shown scaled from its old density.
    if (devicePixelRatioF() != m_picture.devicePixelRatio())
        update();
}
