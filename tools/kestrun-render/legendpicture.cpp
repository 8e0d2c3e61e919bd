/*
 * Copies a picture into a black frame of the legend's size, then paints box, bar, ticks and text
 * over it in that order, each on top of the last. PaintLegend changes the frame in place, so a
 * second legend can be painted into the same one.
 */
#include "legendpicture.h"

#include "light/legend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

QColor qColor(Rgb c)
{
    return {c.r, c.g, c.b};
}

// Where a label starts so that it stands at x as its alignment says.
qreal labelLeft(const QFontMetricsF& metrics, const LegendTick& tick, const QString& text)
{
    const qreal width = metrics.horizontalAdvance(text);
    switch (tick.align) {
    case LegendTick::Align::Start:
        return tick.x;
    case LegendTick::Align::Middle:
        return tick.x - width / 2;
    case LegendTick::Align::End:
        // The + 1 takes in the tick's own pixel: at x = 100 a label 30 wide starts at 71 and ends
        // at 101, the mark's right edge.
        return tick.x + 1 - width;
    }
    return tick.x;
}

} // namespace

QFont LegendFont(const Legend& legend)
{
    QStringList families;
    for (std::string_view face : legend.fontFaces)
        families << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(legend.fontPixels);
    return font;
}

void PaintLegend(QImage& frame, const Legend& legend)
{
    QPainter p(&frame);
    QColor box = qColor(legend.boxColour);
    box.setAlpha(legend.boxOpacity);
    p.fillRect(legend.boxX, legend.boxY, legend.boxWidth, legend.boxHeight, box);
    ForEachBarRun(legend, [&](int x, int width, Rgb colour) {
        p.fillRect(x, legend.barY, width, legend.barHeight, qColor(colour));
    });
    const QColor text = qColor(legend.textColour);
    const int tickTop = legend.barY + legend.barHeight;
    for (const LegendTick& tick : legend.ticks)
        p.fillRect(tick.x, tickTop, 1, legend.tickLength, text);

    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(LegendFont(legend));
    p.setPen(text);
    // Measured for the frame itself, so that widths match the text drawn on it.
    const QFontMetricsF metrics(p.font(), &frame);
    for (const LegendTick& tick : legend.ticks) {
        const QString label = QString::fromStdString(tick.label);
        p.drawText(QPointF(labelLeft(metrics, tick, label), legend.labelBaseline), label);
    }
    p.drawText(QPointF(legend.titleX, legend.titleBaseline), QString::fromStdString(legend.title));
}

QImage FramedPicture(const QImage& picture, const Legend& legend)
{
    const qreal ratio = picture.devicePixelRatio();
    // The legend's size is in logical units: 600 x 360 at ratio 2 gives 1200 x 720 pixels.
    QImage frame(qRound(legend.frame.width * ratio), qRound(legend.frame.height * ratio), picture.format());
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::black);
    // The shorter row bounds the copy, so neither image is overrun; what it leaves uncovered stays
    // black.
    const qsizetype bytes = std::min(picture.bytesPerLine(), frame.bytesPerLine());
    for (int y = 0; y < std::min(picture.height(), frame.height()); ++y)
        std::memcpy(frame.scanLine(y), picture.constScanLine(y), static_cast<std::size_t>(bytes));
    // Painted last, since the copied rows would cover a legend that lies inside the picture.
    PaintLegend(frame, legend);
    return frame;
}
