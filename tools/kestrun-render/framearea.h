#pragma once

#include "render/linerecorder.h"
#include "shared/interfaces.h"

class QImage;
class RasterPicture;

// The tool's drawing area: every call goes on to the window's own picture,
// and the lines of the frame being drawn are recorded as well, for the
// vector frame.
class FrameArea : public DrawingArea {
public:
    explicit FrameArea(RasterPicture& picture);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    const LineRecorder& recorder() const { return m_recorder; }

private:
    RasterPicture& m_picture;
    LineRecorder m_recorder;
};

// The picture's pixels as an image at its device pixel ratio, without a
// copy: valid until the picture draws again.
QImage PixelImage(const RasterPicture& picture);
