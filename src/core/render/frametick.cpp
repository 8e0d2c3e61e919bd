#include "render/frametick.h"

#include "render/classical.h"
#include "render/relativistic.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <cassert>

void AdvanceFrame(SharedState& state, DrawingArea& picmain)
{
    SceneModel& scene = state.scene;
    const int step = state.playback.Direction * state.settings.StepDx;
    const int count = scene.SegmentCount;
    assert(count <= SceneModel::kMaxSegments);
    for (int i = 0; i < count; ++i) {
        const int n = scene.SegmentDivisions[i];
        assert(n < SceneModel::kMaxSamples);
        for (int j = 0; j <= n; ++j)
            scene.ScenePoints[i][j].z -= step;
    }

    picmain.clear();
    switch (state.settings.DisplayMode) {
    case 0:
        DrawRelativistic(scene, state.settings, picmain);
        break;
    case 1:
        DrawClassical(scene, picmain);
        break;
    case 2:
        DrawRelativistic(scene, state.settings, picmain);
        DrawClassical(scene, picmain);
        break;
    default:
        break;
    }
    picmain.refresh();
}
