#pragma once

#include "render/linechain.h"
#include "shared/interfaces.h"
#include "ui/frmmainui.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cstddef>

// The drawing area's persistent picture: a 600 x 360 image (rendered at a
// chosen device pixel ratio) that lines are drawn into. Lines with any finite
// coordinates are accepted and clipped here, in double precision, before the
// painter sees them.
class PictureImage : public DrawingArea {
public:
    static constexpr int kWidth = kPictureSize.width;
    static constexpr int kHeight = kPictureSize.height;

    explicit PictureImage(qreal devicePixelRatio = 1.0, bool antialiased = true);
    ~PictureImage() override;

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override; // finishes all pending lines

    // The picture with every line drawn so far.
    const QImage& image() const;

    void setDevicePixelRatio(qreal ratio); // re-creates the image, black
    qreal devicePixelRatio() const;

private:
    struct DevicePixel {
        int x;
        int y;
        friend bool operator==(const DevicePixel&, const DevicePixel&) = default;
    };
    // Picture points as the painter takes them, and the device pixel each
    // lights.
    struct PainterPoints {
        using Vertex = QPointF;
        using Pixel = DevicePixel;
        qreal ratio = 1.0;
        qreal pixelCentre = 0.5; // picture units from a point to its pixel's centre
        qreal pixelShift = 0.0;  // keeps device coordinates positive for pixel()
        QPointF vertex(double x, double y) const { return {x + pixelCentre, y + pixelCentre}; }
        // Clipped points are never left of or above the margin, so the
        // shifted values are positive and truncation is the floor.
        DevicePixel pixel(const QPointF& p) const
        {
            return {static_cast<int>(p.x() * ratio + pixelShift),
                    static_cast<int>(p.y() * ratio + pixelShift)};
        }
        bool same(const QPointF& a, const QPointF& b) const
        {
            return a.x() == b.x() && a.y() == b.y(); // QPointF's == is fuzzy
        }
    };

    void flush() const;
    void drawPolyline(const QPointF* points, std::size_t count) const;

    QImage m_image;
    // Pending lines are finished on first look at the image, hence mutable.
    mutable QPainter m_painter;
    QColor m_color;
    Rgb m_rgb;
    bool m_antialiased;
    qreal m_ratio = 1.0;
    mutable LineChain<PainterPoints> m_chain; // connected lines for one painter call
};
