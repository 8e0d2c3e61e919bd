#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The program's shared state. One instance of each record lives for the
// whole run (owned by Main); the core's procedures take it by reference so
// that tests can run them on a state of their own.

struct SimulationSettings {
    double Beta = 0.0;          // speed as a fraction of c: 0.05 .. 0.95
    double InvGamma = 0.0;      // always sqrt(1 - Beta^2)
    std::int16_t StepDx = 0;    // scene units per tick
    std::int16_t DisplayMode = 0; // 0 relativistic, 1 classical, 2 both
    double TickInterval = 0.0;  // milliseconds
};

// InvGamma is always sqrt(1 - Beta^2): call this whenever Beta has been set.
inline void DeriveInvGamma(SimulationSettings& settings)
{
    settings.InvGamma = std::sqrt(1.0 - settings.Beta * settings.Beta);
}

struct PlaybackState {
    bool SceneLoaded = false;
    std::int16_t Direction = 0; // +1 forwards, -1 backwards
};

struct ScenePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

struct PointDir {
    double dx = 0.0; // 100 * x / r
    double dy = 0.0; // 100 * y / r
    friend bool operator==(const PointDir&, const PointDir&) = default;
};

// Fixed storage: the reader fills at most 99 segments of at most 201
// samples, so nothing is ever allocated per segment or per sample.
struct SceneModel {
    static constexpr int kMaxSegments = 100;
    static constexpr int kSegmentsRead = 99;
    static constexpr int kMaxDivisions = 200;
    static constexpr int kMaxSamples = kMaxDivisions + 1;

    std::int16_t SegmentCount = 0;
    std::array<std::int16_t, kMaxSegments> SegmentDivisions{};
    std::array<std::array<ScenePoint, kMaxSamples>, kMaxSegments> ScenePoints{};
    std::array<std::array<double, kMaxSamples>, kMaxSegments> PointRadius{};
    std::array<std::array<PointDir, kMaxSamples>, kMaxSegments> PointDirection{};

    friend bool operator==(const SceneModel&, const SceneModel&) = default;
};

struct AppPaths {
    std::string SettingsPath; // UTF-8
    std::string HelpPath;     // UTF-8
};

struct SharedState {
    SimulationSettings settings;
    PlaybackState playback;
    SceneModel scene; // about 1 MB: keep SharedState on the heap
    AppPaths paths;
};
