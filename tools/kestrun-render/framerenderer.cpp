#include "framerenderer.h"

#include "render/frametick.h"
#include "shared/sharedstate.h"

#include <cassert>

FrameRenderer::FrameRenderer(const SharedState& start, int scale)
    : m_state(std::make_unique<SharedState>(start)),
      m_between(std::make_unique<SceneModel>()),
      m_picture(static_cast<qreal>(scale)),
      m_area(m_picture)
{
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::render(FramePosition position)
{
    assert(position.ticks >= m_ticks);
    while (m_ticks < position.ticks) {
        MoveScene(*m_state);
        ++m_ticks;
    }
    if (position.part == 0)
        DrawFrame(m_state->scene, m_state->settings, m_area);
    else
        DrawBetweenTicks(*m_state, position.fraction(), *m_between, m_area);
}
