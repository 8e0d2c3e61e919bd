#pragma once

#include "flightclock.h"
#include "framearea.h"

#include "platform/pictureimage.h"

#include <memory>

struct SceneModel;
struct SharedState;

// One thread's copy of the flight and its picture. The flight moves on by
// the window's own whole ticks, so that a frame on a tick is the window's
// frame to the bit however many renderers share the work; between ticks the
// core draws a moved copy.
class FrameRenderer {
public:
    // `start` is the flight before its first tick.
    FrameRenderer(const SharedState& start, int scale);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Positions never go back: each call flies on from the last.
    void render(FramePosition position);

    const QImage& image() const { return m_picture.image(); }
    const FrameArea& area() const { return m_area; }

private:
    std::unique_ptr<SharedState> m_state;
    std::unique_ptr<SceneModel> m_between;
    int m_ticks = 0;
    PictureImage m_picture;
    FrameArea m_area;
};
