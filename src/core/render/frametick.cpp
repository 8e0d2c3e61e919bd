/*
 * Draws whole frames and moves the scene along z. A frame clears the area, draws the relativistic
 * image, the classical one or both as the display mode says, and refreshes once at the end.
 * DrawFrame leaves the scene as it is, AdvanceFrame moves the shared scene by one tick, and
 * DrawBetweenTicks moves a copy, so that the shared scene stays on its tick.
 */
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
        // A segment of n divisions has n + 1 samples, hence the inclusive bound; n below
        // kMaxSamples keeps the last index inside the array.
        for (int j = 0; j <= n; ++j)
            scene.ScenePoints[i][j].z -= step;
    }
}

// A frame of the scene moved by step first: the relativistic image moves the
// samples in the same pass as it draws them.
void drawMoved(SceneModel& scene, double step, const SimulationSettings& settings,
               const Camera& camera, DrawingArea& picmain, const PieceColours* colours)
{
    const DisplayMode mode = settings.DisplayMode;
    picmain.clear();
    // Exactly one branch moves the samples, and it has to run before DrawClassical, which reads
    // the moved points. Moving them in both would advance the scene twice.
    if (mode == DisplayMode::Relativistic || mode == DisplayMode::Both)
        MoveAndDrawRelativistic(scene, step, settings, camera, picmain, colours);
    else
        moveSamples(scene, step);
    if (mode == DisplayMode::Classical || mode == DisplayMode::Both)
        DrawClassical(scene, camera, picmain);
    picmain.refresh();
}

} // namespace

void MoveScene(SharedState& state)
{
    // A positive step lowers z: with Direction 1 and StepDx 10 a point at z = 50 goes to 40, with
    // Direction -1 to 60.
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
    const DisplayMode mode = settings.DisplayMode;
    picmain.clear();
    if (mode == DisplayMode::Relativistic || mode == DisplayMode::Both) {
        // A null table selects the overload that takes no colours.
        if (colours)
            DrawRelativistic(scene, settings, camera, picmain, *colours);
        else
            DrawRelativistic(scene, settings, camera, picmain);
    }
    if (mode == DisplayMode::Classical || mode == DisplayMode::Both)
        DrawClassical(scene, camera, picmain);
    picmain.refresh();
}

void AdvanceFrame(SharedState& state, DrawingArea& picmain, const PieceColours* colours)
{
    // The same integer step as in MoveScene; its conversion to double is exact, so no rounding
    // enters the step.
    const int step = state.playback.Direction * state.settings.StepDx;
    drawMoved(state.scene, step, state.settings, Camera::Window(), picmain, colours);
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
    // Each call starts afresh from the shared scene, so fractions do not add up from frame to
    // frame. The caller's between is overwritten whole and holds the moved scene afterwards.
    between = state.scene;
    // Direction 1, StepDx 10 and fraction 0.25 give a step of 2.5. Fraction 1 is excluded, as that
    // is the next whole tick.
    const double step =
        fraction > 0.0 ? state.playback.Direction * state.settings.StepDx * fraction : 0.0;
    drawMoved(between, step, state.settings, camera, picmain, colours);
}
