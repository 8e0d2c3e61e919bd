/*
 * Turns a frame's recorded lines into SVG text, and works out how many lines each scene segment
 * draws. SegmentLineCounter draws the segments one at a time into a sink that only counts, and
 * SvgFrame uses such counts to cut the white lines back into segments. Within a segment, lines
 * that meet end to end become one polyline, while lines of other colours are written singly.
 * Counts are matched to lines by position alone, so both must be in segment order.
 */
#include "svgframe.h"

#include "render/relativistic.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace {

class LineCounter : public LineSink {
public:
    void setForeColor(Rgb) override {}
    void drawLine(float, float, float, float) override { ++lines; }
    int lines = 0;
};

// The shortest text that reads back as the same float.
void appendNumber(std::string& out, float value)
{
    // The shortest form of a float fits easily in 32 characters. std::to_chars ignores the locale,
    // so a decimal comma can't be mistaken for the comma between x and y.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void appendColor(std::string& out, Rgb c)
{
    // Exactly '#', six hex digits and the terminator, which holds while each channel is within 0
    // to 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    out += text;
}

bool continues(const RecordedLine& previous, const RecordedLine& next)
{
    // The comparison is exact, so even a tiny gap starts a new polyline.
    return previous.x2 == next.x1 && previous.y2 == next.y1;
}

// Lines [first, last) of one segment: a polyline for every unbroken run.
void appendPolylines(std::string& out, const std::vector<RecordedLine>& lines, std::size_t first,
                     std::size_t last)
{
    for (std::size_t i = first; i < last;) {
        out += "<polyline stroke=\"";
        // The first line's colour serves the whole run, so the range must be of one colour.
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

SegmentLineCounter::SegmentLineCounter() : m_single(std::make_unique<SceneModel>()) {}

SegmentLineCounter::~SegmentLineCounter() = default;

const std::vector<int>& SegmentLineCounter::count(const SceneModel& scene,
                                                  const SimulationSettings& settings)
{
    // The caller gets a reference to this list, so the next call overwrites the earlier result.
    m_counts.clear();
    SceneModel& one = *m_single;
    one.SegmentCount = 1;
    for (int i = 0; i < scene.SegmentCount; ++i) {
        // A segment of 4 divisions has 5 sample points, both ends included.
        const int samples = scene.SegmentDivisions[i] + 1;
        one.SegmentDivisions[0] = scene.SegmentDivisions[i];
        std::copy_n(scene.ScenePoints[i].begin(), samples, one.ScenePoints[0].begin());
        std::copy_n(scene.PointRadius[i].begin(), samples, one.PointRadius[0].begin());
        std::copy_n(scene.PointDirection[i].begin(), samples, one.PointDirection[0].begin());
        LineCounter counter;
        DrawRelativistic(one, settings, counter);
        // A segment that drew nothing still gets its 0, which keeps the list's index equal to the
        // segment's.
        m_counts.push_back(counter.lines);
    }
    return m_counts;
}

std::string SvgFrame(const std::vector<RecordedLine>& lines, const std::vector<int>& whiteLineCounts)
{
    std::string out;
    out.reserve(64 + lines.size() * 24);
    // The document's own viewport clips: lines run far beyond the picture.
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"360\" "
           "viewBox=\"0 0 600 360\" overflow=\"hidden\">\n"
           "<rect width=\"600\" height=\"360\" fill=\"#000000\"/>\n"
           // A point of the picture lights the pixel at its top left, as in the PNG frames.
           "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-width=\"1\" "
           "stroke-linejoin=\"round\">\n";

    // The white image is drawn segment by segment, in order; a count list
    // that falls short leaves the rest to be joined by continuity alone.
    std::size_t segment = 0;
    for (std::size_t i = 0; i < lines.size();) {
        if (!(lines[i].color == kWhite)) {
            appendLine(out, lines[i]);
            ++i;
            continue;
        }
        // A count of 0 would leave end at i and the outer loop would never advance.
        while (segment < whiteLineCounts.size() && whiteLineCounts[segment] == 0)
            ++segment;
        const std::size_t count = segment < whiteLineCounts.size()
            ? static_cast<std::size_t>(whiteLineCounts[segment++])
            : lines.size() - i;
        std::size_t end = i;
        while (end < lines.size() && end - i < count && lines[end].color == kWhite)
            ++end;
        appendPolylines(out, lines, i, end);
        i = end;
    }
    out += "</g>\n</svg>\n";
    return out;
}
