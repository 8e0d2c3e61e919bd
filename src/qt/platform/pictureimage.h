#pragma once

#include "shared/interfaces.h"
#include "ui/frmmainui.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QVector>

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

    DevicePixel devicePixel(const QPointF& p) const;
    void addLine(float x1, float y1, float x2, float y2);
    void flush() const;

    QImage m_image;
    // Pending lines are finished on first look at the image, hence mutable.
    mutable QPainter m_painter;
    QColor m_color;
    Rgb m_rgb;
    bool m_antialiased;
    qreal m_ratio = 1.0;
    qreal m_pixelCentre = 0.5; // picture units from a point to its pixel's centre
    qreal m_pixelShift = 0.0;  // keeps device coordinates positive for devicePixel()
    mutable QVector<QPointF> m_polyline; // connected lines gathered for one painter call
    mutable QPointF m_chainEnd; // where the last line ended, kept in the polyline or not
    DevicePixel m_lastVertexPixel{};
};
