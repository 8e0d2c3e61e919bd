#pragma once

#include "render/linerecorder.h"
#include "shared/interfaces.h"

class PictureImage;

// The tool's drawing area: every call goes on to the window's own picture
// code, and the lines of the frame being drawn are recorded as well, for the
// vector frame.
class FrameArea : public DrawingArea {
public:
    explicit FrameArea(PictureImage& picture);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const LineRecorder& recorder() const { return m_recorder; }

private:
    PictureImage& m_picture;
    LineRecorder m_recorder;
};
