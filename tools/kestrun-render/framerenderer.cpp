#include "framerenderer.h"

#include "legendpicture.h"

#include "render/frametick.h"
#include "shared/sharedstate.h"
#include "world/worlddrawing.h"

#include <cassert>

FrameRenderer::FrameRenderer(const SharedState& start, int scale, FrameLight light,
                             CameraView view, const World* world)
    : m_state(std::make_unique<SharedState>(start)),
      m_between(std::make_unique<SceneModel>()),
      m_light(light),
      m_camera(view, Camera::Window().width(), Camera::Window().height()),
      m_world(world),
      m_scale(scale),
      m_picture(static_cast<double>(scale)),
      m_area(m_picture)
{
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::render(FramePosition position)
{
    assert(position.ticks >= m_ticks);
    if (m_world)
        drawWorld(position);
    else
        drawScene(position);
    m_image = PixelImage(m_picture);
    if (m_light.legend) {
        // The picture itself stays as the core drew it, for the vector frame.
        m_framed = FramedPicture(m_image, *m_light.legend);
    }
}

void FrameRenderer::drawScene(FramePosition position)
{
    while (m_ticks < position.ticks) {
        MoveScene(*m_state);
        ++m_ticks;
    }
    if (position.part == 0)
        DrawFrame(m_state->scene, m_state->settings, m_camera, m_area, m_light.colours);
    else
        DrawBetweenTicks(*m_state, position.fraction(), *m_between, m_camera, m_area,
                         m_light.colours);
}

// A world stays where it was read and placed; the traveller is put where
// the ticks have flown it, as far along z as the window's scene would move.
void FrameRenderer::drawWorld(FramePosition position)
{
    m_ticks = position.ticks;
    const SimulationSettings& settings = m_state->settings;
    const double at = (position.ticks + position.fraction()) * m_state->playback.Direction
        * settings.StepDx;
    DrawWorldFrame(*m_world, at, settings, m_camera, kWorldTolerancePixels / m_scale, m_area,
                   m_light.colours);
}
