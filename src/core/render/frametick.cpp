#include "render/frametick.h"

#include "render/camera.h"
#include "render/classical.h"
#include "render/relativistic.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <cassert>

namespace {

// The integer step of a tick is subtracted as it is, so that a frame on a
// whole tick is the window's own frame to the last bit.
template <typename Step>
void moveSamples(SceneModel& scene, Step step)
{
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        const int n = scene.SegmentDivisions[i];
        assert(n < SceneModel::kMaxSamples);
        for (int j = 0; j <= n; ++j)
            scene.ScenePoints[i][j].z -= step;
    }
}

} // namespace

void MoveScene(SharedState& state)
{
    const int step = state.playback.Direction * state.settings.StepDx;
    moveSamples(state.scene, step);
}

void DrawFrame(const SceneModel& scene, const SimulationSettings& settings, DrawingArea& picmain,
               const PieceColours* colours)
{
    DrawFrame(scene, settings, Camera::Window(), picmain, colours);
}

void DrawFrame(const SceneModel& scene, const SimulationSettings& settings, const Camera& camera,
               DrawingArea& picmain, const PieceColours* colours)
{
    const auto drawRelativistic = [&] {
        if (colours)
            DrawRelativistic(scene, settings, camera, picmain, *colours);
        else
            DrawRelativistic(scene, settings, camera, picmain);
    };
    picmain.clear();
    switch (settings.DisplayMode) {
    case DisplayMode::Relativistic:
        drawRelativistic();
        break;
    case DisplayMode::Classical:
        DrawClassical(scene, camera, picmain);
        break;
    case DisplayMode::Both:
        drawRelativistic();
        DrawClassical(scene, camera, picmain);
        break;
    }
    picmain.refresh();
}

void AdvanceFrame(SharedState& state, DrawingArea& picmain, const PieceColours* colours)
{
    MoveScene(state);
    DrawFrame(state.scene, state.settings, picmain, colours);
}

void DrawBetweenTicks(const SharedState& state, double fraction, SceneModel& between,
                      DrawingArea& picmain, const PieceColours* colours)
{
    DrawBetweenTicks(state, fraction, between, Camera::Window(), picmain, colours);
}

void DrawBetweenTicks(const SharedState& state, double fraction, SceneModel& between,
                      const Camera& camera, DrawingArea& picmain, const PieceColours* colours)
{
    assert(fraction >= 0.0 && fraction < 1.0);
    between = state.scene;
    if (fraction > 0.0)
        moveSamples(between, state.playback.Direction * state.settings.StepDx * fraction);
    DrawFrame(between, state.settings, camera, picmain, colours);
}
