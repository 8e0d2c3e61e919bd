#pragma once

#include "shared/sharedstate.h"

#include <cmath>
#include <cstdint>
#include <memory>

// The heaviest scene the program admits, built straight into the model so
// that every benchmark measures drawing, not reading.

// Samples the segment from a to b into SceneModel::kMaxDivisions equal
// pieces, with the radius and direction the scene reader would give them.
inline void setWorstSegment(SceneModel& scene, int segment, Vec3 a, Vec3 b)
{
    const int n = SceneModel::kMaxDivisions;
    scene.SegmentDivisions[segment] = static_cast<std::int16_t>(n);
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const Vec3 p{(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y,
                           (1 - t) * a.z + t * b.z};
        const double r = std::sqrt(p.x * p.x + p.y * p.y);
        scene.ScenePoints[segment][k] = p;
        scene.PointRadius[segment][k] = r;
        scene.PointDirection[segment][k] = {100.0 * p.x / r, 100.0 * p.y / r};
    }
}

// 99 segments of 201 samples, each 2000 units or longer and wholly in front
// of the viewer: 81 run along z on a 9 x 9 grid across the field of view,
// 18 cross it at angles 10 degrees apart. No sample lies on the z axis.
// Every piece is seen and lies within the 32000 limit, so a frame in mode 2
// emits 99 x 200 white and 99 yellow lines.
inline void buildWorstScene(SceneModel& scene)
{
    constexpr double kPi = 3.14159265358979323846;
    int s = 0;
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 9; ++k) {
            const double x = 60.0 * i - 235.0;
            const double y = 35.0 * k - 137.0;
            setWorstSegment(scene, s++, {x, y, 20.0}, {x, y, 2020.0});
        }
    }
    for (int c = 0; c < 18; ++c) {
        const double angle = c * 10.0 * kPi / 180.0;
        const double dx = 300.0 * std::cos(angle);
        const double dy = 160.0 * std::sin(angle);
        const double z = 50.0 + 20.0 * c;
        setWorstSegment(scene, s++, {7.0 - dx, 3.0 - dy, z}, {7.0 + dx, 3.0 + dy, z + 2000.0});
    }
    scene.SegmentCount = static_cast<std::int16_t>(s);
}

// The worst scene with both images at Beta 0.5, as after a successful open.
inline std::unique_ptr<SharedState> makeWorstCaseState()
{
    auto state = std::make_unique<SharedState>();
    SetBeta(state->settings, 0.5);
    state->settings.StepDx = 20;
    state->settings.DisplayMode = DisplayMode::Both;
    state->settings.TickInterval = kTickIntervalMs;
    state->playback.SceneLoaded = true;
    state->playback.Direction = 1;
    buildWorstScene(state->scene);
    return state;
}
