#include "platform/pictureimage.h"

#include "render/lineclip.h"

#include <QPen>
#include <QRect>

#include <cmath>

namespace {

constexpr double kMargin = kPictureClipMargin;
constexpr ClipRect kClipRect{-kMargin, -kMargin, PictureImage::kWidth + kMargin,
                             PictureImage::kHeight + kMargin};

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
    m_polyline.reserve(kMaxPolyline + 1);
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

inline PictureImage::DevicePixel PictureImage::devicePixel(const QPointF& p) const
{
    // Clipped points are never left of or above the margin, so the shifted
    // values are positive and truncation is the floor.
    return {static_cast<int>(p.x() * m_ratio + m_pixelShift),
            static_cast<int>(p.y() * m_ratio + m_pixelShift)};
}

inline void PictureImage::addLine(float x1, float y1, float x2, float y2)
{
    const std::optional<ClippedLine> line = clipLine(x1, y1, x2, y2, kClipRect);
    if (!line)
        return;
    const QPointF start(line->x1 + m_pixelCentre, line->y1 + m_pixelCentre);
    const QPointF end(line->x2 + m_pixelCentre, line->y2 + m_pixelCentre);
    if (m_polyline.isEmpty() || !samePoint(m_chainEnd, start) || m_polyline.size() >= kMaxPolyline) {
        flush();
        m_polyline.append(start);
        m_lastVertexPixel = devicePixel(start);
    }
    m_chainEnd = end;
    // Most pieces of a far curve are much shorter than a pixel, and the
    // painter's cost is per line: a piece that stays in the device pixel of
    // the chain's last vertex lights only that pixel, which the chain's next
    // line (or the flush) lights anyway.
    const DevicePixel endPixel = devicePixel(end);
    if (endPixel == m_lastVertexPixel)
        return;
    m_polyline.append(end);
    m_lastVertexPixel = endPixel;
}

void PictureImage::drawLine(float x1, float y1, float x2, float y2)
{
    addLine(x1, y1, x2, y2);
}

void PictureImage::drawLines(const PictureLine* lines, int count)
{
    for (int i = 0; i < count; ++i)
        addLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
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
    // Without a clip of its own the raster engine draws every line pixel
    // through its span blending; with one it writes them straight into the
    // image, several times faster.
    m_painter.setClipRect(QRect(0, 0, kWidth, kHeight));
    m_painter.setPen(linePen(m_color));
    m_ratio = ratio;
    // A point of the picture lights the device pixel at its top left, whole:
    // a line at y = 180 is one crisp row, not two half-bright ones.
    m_pixelCentre = 0.5 / ratio;
    m_pixelShift = std::ceil(kMargin * ratio) + 1.0;
}

qreal PictureImage::devicePixelRatio() const
{
    return m_ratio;
}

void PictureImage::flush() const
{
    if (!m_polyline.isEmpty() && !samePoint(m_polyline.constLast(), m_chainEnd))
        m_polyline.append(m_chainEnd);
    if (m_polyline.size() >= 2)
        m_painter.drawPolyline(m_polyline.constData(), static_cast<int>(m_polyline.size()));
    m_polyline.clear();
}
