/*
 * Draws the icon with QPainter at a given pixel size and gathers seven such pixmaps into one
 * QIcon. Lengths are fractions of the size, so the same picture comes out at each one. Only the
 * pen widths have a floor, of one pixel.
 */
#include "platform/appicon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

QPixmap AppIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined, and the corners outside the disc are never painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPointF centre(s / 2, s / 2);

    QRadialGradient sky(centre, s / 2);
    sky.setColorAt(0.0, QColor(40, 40, 90));
    sky.setColorAt(1.0, QColor(0, 0, 0));
    p.setBrush(sky);
    p.setPen(QPen(QColor(192, 192, 192), std::max(1.0, s / 32)));
    p.drawEllipse(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94));

    // Streaks bent towards the centre: white for the aberrated image, one
    // yellow for the classical one.
    const int streaks = 10;
    for (int i = 0; i < streaks; ++i) {
        const double a = 2 * std::numbers::pi * i / streaks;
        const QPointF outer(centre.x() + std::cos(a) * s * 0.40, centre.y() + std::sin(a) * s * 0.40);
        // The inner end is turned 0.5 radians past the outer one and the control point 0.1, which
        // curves the streak. At size 100 the first runs from (90, 50) to about (60.5, 55.8).
        const QPointF inner(centre.x() + std::cos(a + 0.5) * s * 0.12,
                            centre.y() + std::sin(a + 0.5) * s * 0.12);
        const QPointF bend(centre.x() + std::cos(a + 0.1) * s * 0.22,
                           centre.y() + std::sin(a + 0.1) * s * 0.22);
        QPainterPath path(outer);
        path.quadTo(bend, inner);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(i == 0 ? QColor(255, 255, 0) : QColor(255, 255, 255),
                      std::max(1.0, s / 28), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    // The last streak's pen would otherwise outline the dot and widen it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, s * 0.05, s * 0.05);
    return pixmap;
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(AppIconPixmap(size));
    return icon;
}
