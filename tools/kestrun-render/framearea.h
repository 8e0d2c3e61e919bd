#pragma once

#include "shared/interfaces.h"

#include <cstddef>
#include <vector>

class PictureImage;

struct RecordedLine {
    Rgb color;
    float x1, y1, x2, y2; // picture pixels, as the core emitted them
};

// The tool's drawing area: every call goes on to the window's own picture
// code, and the lines of the frame being drawn are kept as well, so that a
// vector frame holds exactly what the picture was given. The core hands over
// one segment's lines per call, so each call's lines are kept as a group.
class FrameArea : public DrawingArea {
public:
    explicit FrameArea(PictureImage& picture);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const std::vector<RecordedLine>& lines() const { return m_lines; }
    // Where each group starts in lines(), in drawing order.
    const std::vector<std::size_t>& groupStarts() const { return m_groupStarts; }

private:
    PictureImage& m_picture;
    Rgb m_color{};
    std::vector<RecordedLine> m_lines;
    std::vector<std::size_t> m_groupStarts;
};
