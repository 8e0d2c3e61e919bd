#pragma once

#include "shared/interfaces.h"

#include <cstddef>
#include <vector>

class PictureImage;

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

// The tool's drawing area: every call goes on to the window's own picture
// code, and the lines of the frame being drawn are kept as well, so that a
// vector frame holds exactly what the picture was given, each call's lines
// as a group.
class FrameArea : public DrawingArea {
public:
    explicit FrameArea(PictureImage& picture);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const std::vector<RecordedLine>& lines() const { return m_lines; }
    // In drawing order.
    const std::vector<LineGroup>& groups() const { return m_groups; }

private:
    PictureImage& m_picture;
    Rgb m_color{};
    std::vector<RecordedLine> m_lines;
    std::vector<LineGroup> m_groups;
};
