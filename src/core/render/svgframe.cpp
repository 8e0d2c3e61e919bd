#include "render/svgframe.h"

#include "io/decimaltext.h"
#include "light/legend.h"
#include "render/linerecorder.h"
#include "shared/picturesize.h"

#include <array>
#include <cstdio>

namespace {

// The shortest text that reads back as the same float.
void appendNumber(std::string& out, float value)
{
    out += ShortestDecimal(value);
}

void appendColor(std::string& out, Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    out += text;
}

bool continues(const RecordedLine& previous, const RecordedLine& next)
{
    return previous.x2 == next.x1 && previous.y2 == next.y1;
}

// Lines [first, last) of one segment: a polyline for every unbroken run.
void appendPolylines(std::string& out, const std::vector<RecordedLine>& lines, std::size_t first,
                     std::size_t last)
{
    for (std::size_t i = first; i < last;) {
        out += "<polyline stroke=\"";
        appendColor(out, lines[i].color);
        out += "\" points=\"";
        appendNumber(out, lines[i].x1);
        out += ',';
        appendNumber(out, lines[i].y1);
        std::size_t j = i;
        do {
            out += ' ';
            appendNumber(out, lines[j].x2);
            out += ',';
            appendNumber(out, lines[j].y2);
            ++j;
        } while (j < last && continues(lines[j - 1], lines[j]));
        out += "\"/>\n";
        i = j;
    }
}

void appendLine(std::string& out, const RecordedLine& l)
{
    out += "<line stroke=\"";
    appendColor(out, l.color);
    out += "\" x1=\"";
    appendNumber(out, l.x1);
    out += "\" y1=\"";
    appendNumber(out, l.y1);
    out += "\" x2=\"";
    appendNumber(out, l.x2);
    out += "\" y2=\"";
    appendNumber(out, l.y2);
    out += "\"/>\n";
}

} // namespace

std::string SvgFrame(const LineRecorder& frame, int scale, const Legend* legend)
{
    const std::vector<RecordedLine>& lines = frame.lines();
    const std::vector<LineGroup>& groups = frame.groups();
    std::string out;
    out.reserve(64 + lines.size() * 24);
    // The document's own viewport clips: lines run far beyond the picture.
    // A legend's strip below the picture is drawn last, over any line that
    // runs into it.
    const PixelSize page = legend ? legend->frame : kPictureSize;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    const std::string width = std::to_string(page.width);
    const std::string height = std::to_string(page.height);
    out += std::to_string(page.width * scale);
    out += "\" height=\"";
    out += std::to_string(page.height * scale);
    out += "\" viewBox=\"0 0 " + width + " " + height + "\" overflow=\"hidden\">\n";
    out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#000000\"/>\n";
    // A point of the picture lights the device pixel at its top left, and a
    // line is one device pixel wide, as in the PNG frames at the same scale.
    const float pixel = 1.0F / static_cast<float>(scale);
    out += "<g transform=\"translate(";
    appendNumber(out, pixel / 2);
    out += ' ';
    appendNumber(out, pixel / 2);
    out += ")\" fill=\"none\" stroke-width=\"";
    appendNumber(out, pixel);
    out += "\" stroke-linejoin=\"round\">\n";

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::size_t first = groups[g].start;
        const std::size_t last = g + 1 < groups.size() ? groups[g + 1].start : lines.size();
        if (first == last)
            continue;
        if (groups[g].chain) {
            appendPolylines(out, lines, first, last);
        } else {
            for (std::size_t i = first; i < last; ++i)
                appendLine(out, lines[i]);
        }
    }
    out += "</g>\n";
    if (legend)
        out += SvgLegend(*legend);
    out += "</svg>\n";
    return out;
}
