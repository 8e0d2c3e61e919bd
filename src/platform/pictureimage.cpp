#include "platform/pictureimage.h"

#include "platform/lineclip.h"

#include <QPen>
#include <QRect>

#include <cmath>

namespace {

// A little wider than the picture, so that the pen's pixels at the edges are
// those of the unclipped line.
constexpr ClipRect kClipRect{-2.0, -2.0, PictureImage::kWidth + 2.0, PictureImage::kHeight + 2.0};

// Long chains are handed over in pieces, so that a sink fed without end stays
// bounded in memory.
constexpr qsizetype kMaxPolyline = 4096;

QPen linePen(const QColor& color)
{
    QPen pen(color, 0.0); // cosmetic: one device pixel wide at any ratio
    pen.setCosmetic(true);
    return pen;
}

bool samePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y(); // QPointF's == is fuzzy
}

} // namespace

PictureImage::PictureImage(qreal devicePixelRatio, bool antialiased)
    : m_color(Qt::black), m_antialiased(antialiased)
{
    m_polyline.reserve(kMaxPolyline);
    setDevicePixelRatio(devicePixelRatio);
}

PictureImage::~PictureImage()
{
    m_painter.end();
}

void PictureImage::setForeColor(Rgb color)
{
    const QColor next(color.r, color.g, color.b);
    if (next == m_color)
        return;
    flush();
    m_color = next;
    m_painter.setPen(linePen(m_color));
}

void PictureImage::drawLine(float x1, float y1, float x2, float y2)
{
    const std::optional<ClippedLine> line = clipLine(x1, y1, x2, y2, kClipRect);
    if (!line)
        return;
    const QPointF start(line->x1 + m_pixelCentre, line->y1 + m_pixelCentre);
    const QPointF end(line->x2 + m_pixelCentre, line->y2 + m_pixelCentre);
    if (m_polyline.isEmpty() || !samePoint(m_polyline.constLast(), start)
        || m_polyline.size() >= kMaxPolyline) {
        flush();
        m_polyline.append(start);
    }
    m_polyline.append(end);
}

void PictureImage::clear()
{
    m_polyline.clear();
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
    m_polyline.clear();
    if (m_painter.isActive())
        m_painter.end();
    // Opaque pixels: the screen takes them without blending.
    m_image = QImage(qRound(kWidth * ratio), qRound(kHeight * ratio), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::black);
    m_painter.begin(&m_image); // the painter maps picture pixels to device pixels by itself
    m_painter.setRenderHint(QPainter::Antialiasing, m_antialiased);
    m_painter.setPen(linePen(m_color));
    // A point of the picture lights the device pixel at its top left, whole:
    // a line at y = 180 is one crisp row, not two half-bright ones.
    m_pixelCentre = 0.5 / ratio;
}

qreal PictureImage::devicePixelRatio() const
{
    return m_image.devicePixelRatio();
}

void PictureImage::flush() const
{
    if (m_polyline.size() >= 2)
        m_painter.drawPolyline(m_polyline.constData(), static_cast<int>(m_polyline.size()));
    m_polyline.clear();
}
