#pragma once

#include "shared/interfaces.h"

#include <cstddef>
#include <vector>

struct RecordedLine {
    Rgb color;
    float x1, y1, x2, y2; // picture pixels, as the core emitted them
};

// The lines of one call: drawLines hands over a chain of the relativistic
// image (a segment's lines, or the part of them in one colour), drawLine a
// line of its own.
struct LineGroup {
    std::size_t start; // in lines()
    bool chain;
};

// Keeps the lines of the frame being drawn, each call's lines as a group,
// so that a vector frame holds exactly what a picture was given.
class LineRecorder : public DrawingArea {
public:
    void setForeColor(Rgb color) override { m_color = color; }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        m_groups.push_back({m_lines.size(), false});
        m_lines.push_back({m_color, x1, y1, x2, y2});
    }
    void drawLines(const PictureLine* lines, int count) override
    {
        m_groups.push_back({m_lines.size(), true});
        for (int i = 0; i < count; ++i)
            m_lines.push_back({m_color, lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2});
    }
    void clear() override
    {
        m_lines.clear(); // keeps its capacity: a flight allocates once
        m_groups.clear();
    }
    void refresh() override {}

    const std::vector<RecordedLine>& lines() const { return m_lines; }
    // In drawing order.
    const std::vector<LineGroup>& groups() const { return m_groups; }

private:
    Rgb m_color{};
    std::vector<RecordedLine> m_lines;
    std::vector<LineGroup> m_groups;
};
