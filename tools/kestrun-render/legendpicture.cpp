#include "legendpicture.h"

#include "light/legend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string_view>

namespace {

QColor qColor(Rgb c)
{
    return {c.r, c.g, c.b};
}

QFont legendFont(const Legend& legend)
{
    QStringList families;
    for (std::string_view face : kLegendFontFaces)
        families << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(legend.fontPixels);
    return font;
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
        return tick.x + 1 - width;
    }
    return tick.x;
}

// The bar's columns in runs of one colour: its bands.
template <typename Each>
void forEachRun(const Legend& legend, Each each)
{
    const int width = static_cast<int>(legend.bar.size());
    for (int first = 0; first < width;) {
        int last = first + 1;
        while (last < width && legend.bar[last] == legend.bar[first])
            ++last;
        each(legend.barX + first, last - first, legend.bar[first]);
        first = last;
    }
}

void appendColour(std::string& out, Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    out += text;
}

void appendEscaped(std::string& out, const std::string& text)
{
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
}

void appendRect(std::string& out, int x, int y, int width, int height, Rgb fill)
{
    out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"";
    appendColour(out, fill);
    out += "\"/>\n";
}

void appendText(std::string& out, int x, int y, const char* anchor, const std::string& text)
{
    out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y)
        + "\" text-anchor=\"" + anchor + "\">";
    appendEscaped(out, text);
    out += "</text>\n";
}

const char* anchorOf(LegendTick::Align align)
{
    switch (align) {
    case LegendTick::Align::Start:
        return "start";
    case LegendTick::Align::Middle:
        return "middle";
    case LegendTick::Align::End:
        return "end";
    }
    return "start";
}

} // namespace

void PaintLegend(QImage& frame, const Legend& legend)
{
    QPainter p(&frame);
    p.fillRect(legend.boxX, legend.boxY, legend.boxWidth, legend.boxHeight,
               qColor(legend.boxColour));
    forEachRun(legend, [&](int x, int width, Rgb colour) {
        p.fillRect(x, legend.barY, width, legend.barHeight, qColor(colour));
    });
    const QColor text = qColor(legend.textColour);
    const int tickTop = legend.barY + legend.barHeight;
    for (const LegendTick& tick : legend.ticks)
        p.fillRect(tick.x, tickTop, 1, legend.tickLength, text);

    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(legendFont(legend));
    p.setPen(text);
    const QFontMetricsF metrics(p.font(), &frame);
    for (const LegendTick& tick : legend.ticks) {
        const QString label = QString::fromStdString(tick.label);
        p.drawText(QPointF(labelLeft(metrics, tick, label), legend.labelBaseline), label);
    }
    p.drawText(QPointF(legend.titleX, legend.titleBaseline), QString::fromStdString(legend.title));
}

std::string SvgLegend(const Legend& legend)
{
    std::string out = "<g class=\"legend\">\n";
    appendRect(out, legend.boxX, legend.boxY, legend.boxWidth, legend.boxHeight,
               legend.boxColour);
    forEachRun(legend, [&](int x, int width, Rgb colour) {
        appendRect(out, x, legend.barY, width, legend.barHeight, colour);
    });
    for (const LegendTick& tick : legend.ticks)
        appendRect(out, tick.x, legend.barY + legend.barHeight, 1, legend.tickLength,
                   legend.textColour);

    out += "<g font-family=\"";
    for (std::size_t i = 0; i < kLegendFontFaces.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += kLegendFontFaces[i];
    }
    out += "\" font-size=\"" + std::to_string(legend.fontPixels) + "\" fill=\"";
    appendColour(out, legend.textColour);
    out += "\">\n";
    for (const LegendTick& tick : legend.ticks)
        appendText(out, tick.x + (tick.align == LegendTick::Align::End ? 1 : 0),
                   legend.labelBaseline, anchorOf(tick.align), tick.label);
    appendText(out, legend.titleX, legend.titleBaseline, "start", legend.title);
    out += "</g>\n</g>\n";
    return out;
}
