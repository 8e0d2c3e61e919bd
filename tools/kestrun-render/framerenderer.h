#pragma once

#include "flightclock.h"
#include "framearea.h"
#include "framelight.h"
#include "framesolid.h"

#include "render/camera.h"

#include "rasterpicture.h"

#include <QImage>

#include <memory>
#include <optional>

class LineVisibility;
struct SceneModel;
struct SharedState;
struct World;
class PathFlight;

// One thread's copy of the flight and its picture. The flight moves on by
// the window's own whole ticks, so that a frame on a tick is the window's
// frame to the bit however many renderers share the work; between ticks the
// core draws a moved copy. A coloured flight draws its pieces in the light's
// colours and lays the legend over each frame.
class FrameRenderer {
public:
    // `start` is the flight before its first tick. With a world, the world
    // is flown instead of start's scene, at start's speed and step: it is
    // only read, so every renderer shares it.
    // A solid world draws only what the traveller sees of it (FrameSolid).
    // With a path too, the world is flown freely: frame k shows the moment
    // k / fps seconds of the traveller's own time along the path (the
    // straight flight's own frame for as long as the path has only coasted).
    FrameRenderer(const SharedState& start, int scale, FrameLight light = {},
                  CameraView view = {}, const World* world = nullptr, FrameSolid solid = {},
                  const PathFlight* path = nullptr);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Positions never go back: each call flies on from the last.
    void render(FramePosition position);

    // The picture, with the legend when there is one: valid until the next
    // render.
    const QImage& image() const { return m_light.legend ? m_framed : m_image; }
    const FrameArea& area() const { return m_area; }

private:
    void drawScene(FramePosition position);
    void drawWorld(FramePosition position);
    void drawShaded(double at, bool bent, QImage& into);

    std::unique_ptr<SharedState> m_state;
    std::unique_ptr<SceneModel> m_between;
    int m_ticks = 0;
    FrameLight m_light;
    Camera m_camera; // in the picture's 600 x 360, which the scale enlarges
    const World* m_world;
    const PathFlight* m_path;
    int m_scale;
    RasterPicture m_picture;
    FrameArea m_area;
    QImage m_image; // over the picture's pixels
    QImage m_framed;
    FrameSolid m_solid;
    std::unique_ptr<LineVisibility> m_visibility; // the visible pieces, by position
    ShadedPicture m_shaded;
    QImage m_surfaces; // a shaded frame's pixels
};
