/*
 * Turns a legend into one SVG group held in a string: the box, the bar, the tick marks, then a
 * nested group with the labels and the title, which inherit its font and fill. The helpers append
 * to the same string, so the order of calls is the painting order, and the box has to come first
 * to lie beneath the rest. No svg root element is written; the result is a fragment for a larger
 * document.
 */
#include "light/legend.h"

#include <cstdio>
#include <string>

namespace {

void appendColour(std::string& out, Rgb c)
{
    // Seven characters such as #2864ff and the terminating zero fill this exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    out += text;
}

// One pass over the input, so the ampersands of entities already written to out are not escaped
// again.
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

void appendRect(std::string& out, int x, int y, int width, int height, Rgb fill, int opacity = 255)
{
    out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"";
    appendColour(out, fill);
    if (opacity < 255) {
        char text[32];
        // Closes the quote of fill and leaves its own value open for the quote appended below; 128
        // gives 0.502.
        std::snprintf(text, sizeof text, "\" fill-opacity=\"%.3g", opacity / 255.0);
        out += text;
    }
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

std::string SvgLegend(const Legend& legend)
{
    std::string out = "<g class=\"legend\">\n";
    appendRect(out, legend.boxX, legend.boxY, legend.boxWidth, legend.boxHeight,
               legend.boxColour, legend.boxOpacity);
    ForEachBarRun(legend, [&](int x, int width, Rgb colour) {
        appendRect(out, x, legend.barY, width, legend.barHeight, colour);
    });
    for (const LegendTick& tick : legend.ticks)
        appendRect(out, tick.x, legend.barY + legend.barHeight, 1, legend.tickLength,
                   legend.textColour);

    out += "<g font-family=\"";
    for (std::size_t i = 0; i < legend.fontFaces.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += legend.fontFaces[i];
    }
    out += "\" font-size=\"" + std::to_string(legend.fontPixels) + "\" fill=\"";
    appendColour(out, legend.textColour);
    out += "\">\n";
    // A tick mark covers the pixel from tick.x to tick.x + 1, so a label that ends at it is moved
    // by 1 to meet the mark's right edge.
    for (const LegendTick& tick : legend.ticks)
        appendText(out, tick.x + (tick.align == LegendTick::Align::End ? 1 : 0),
                   legend.labelBaseline, anchorOf(tick.align), tick.label);
    appendText(out, legend.titleX, legend.titleBaseline, "start", legend.title);
    out += "</g>\n</g>\n";
    return out;
}
