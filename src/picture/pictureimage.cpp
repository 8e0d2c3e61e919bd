#include "pictureimage.h"

#include "render/lineclip.h"

#include <QPen>
#include <QRect>

#include <cmath>

namespace {

constexpr double kMargin = kPictureClipMargin;
constexpr ClipRect kClipRect{-kMargin, -kMargin, PictureImage::kWidth + kMargin,
                             PictureImage::kHeight + kMargin};

QPen linePen(const QColor& color)
{
    QPen pen(color, 0.0); // cosmetic: one device pixel wide at any ratio
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PictureImage::PictureImage(qreal devicePixelRatio, bool antialiased)
    : m_color(Qt::black), m_antialiased(antialiased)
{
    setDevicePixelRatio(devicePixelRatio);
}

PictureImage::~PictureImage()
{
    m_painter.end();
}

void PictureImage::setForeColor(Rgb color)
{
    if (color == m_rgb)
        return;
    flush();
    m_rgb = color;
    m_color = QColor(color.r, color.g, color.b);
    m_painter.setPen(linePen(m_color));
}

void PictureImage::drawLine(float x1, float y1, float x2, float y2)
{
    const PictureLine line{x1, y1, x2, y2};
    drawLines(&line, 1);
}

void PictureImage::drawLines(const PictureLine* lines, int count)
{
    m_chain.addClipped(lines, count, kClipRect, [this](const QPointF* points, std::size_t n) {
        drawPolyline(points, n);
    });
}

void PictureImage::clear()
{
    m_chain.clear();
    m_painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::black);
}

void PictureImage::refresh()
{
    flush();
}

const QImage& PictureImage::image() const
{
    flush();
    return m_image;
}

void PictureImage::setDevicePixelRatio(qreal ratio)
{
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        ratio = 1.0;
    if (m_painter.isActive())
        m_painter.end();
    // Opaque pixels: the screen takes them without blending.
    m_image = QImage(qRound(kWidth * ratio), qRound(kHeight * ratio), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::black);
    m_painter.begin(&m_image); // the painter maps picture pixels to device pixels by itself
    m_painter.setRenderHint(QPainter::Antialiasing, m_antialiased);
    // Without a clip of its own the raster engine draws every line pixel
    // through its span blending; with one it writes them straight into the
    // image, several times faster.
    m_painter.setClipRect(QRect(0, 0, kWidth, kHeight));
    m_painter.setPen(linePen(m_color));
    m_ratio = ratio;
    // A point of the picture lights the device pixel at its top left, whole:
    // a line at y = 180 is one crisp row, not two half-bright ones.
    m_chain.setTraits({ratio, 0.5 / ratio, std::ceil(kMargin * ratio) + 1.0});
}

qreal PictureImage::devicePixelRatio() const
{
    return m_ratio;
}

void PictureImage::flush() const
{
    m_chain.flush([this](const QPointF* points, std::size_t count) { drawPolyline(points, count); });
}

void PictureImage::drawPolyline(const QPointF* points, std::size_t count) const
{
    if (count >= 2)
        m_painter.drawPolyline(points, static_cast<int>(count));
}
