#pragma once

#include "shared/vec3.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The program's shared state. One instance of each record lives for the
// whole run (owned by Main); the core's procedures take it by reference so
// that tests can run them on a state of their own.

// What the picture shows. The numbers are those of the settings file and of
// the display-mode menu's items.
enum class DisplayMode : std::int16_t { Relativistic = 0, Classical = 1, Both = 2 };
inline constexpr DisplayMode kFirstDisplayMode = DisplayMode::Relativistic;
inline constexpr DisplayMode kLastDisplayMode = DisplayMode::Both;

constexpr std::int16_t DisplayModeIndex(DisplayMode mode)
{
    return static_cast<std::int16_t>(mode);
}

// The timer's interval, fixed, and the frames a second it makes.
inline constexpr double kTickIntervalMs = 200.0;
inline constexpr int kTicksPerSecond = static_cast<int>(1000.0 / kTickIntervalMs);

struct SimulationSettings {
    double Beta = 0.0;          // speed as a fraction of c: 0.05 .. 0.95
    double InvGamma = 0.0;      // always InvGammaOf(Beta)
    std::int16_t StepDx = 0;    // scene units per tick
    ::DisplayMode DisplayMode = ::DisplayMode::Relativistic;
    double TickInterval = 0.0;  // milliseconds
};

// 1/γ of the speed beta, a fraction of c.
inline double InvGammaOf(double beta)
{
    return std::sqrt(1.0 - beta * beta);
}

// Beta and the InvGamma it implies, set together: the one place where
// InvGamma is written.
inline void SetBeta(SimulationSettings& settings, double beta)
{
    settings.Beta = beta;
    settings.InvGamma = InvGammaOf(beta);
}

struct PlaybackState {
    bool SceneLoaded = false;
    std::int16_t Direction = 0; // +1 forwards, -1 backwards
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
    std::array<std::array<Vec3, kMaxSamples>, kMaxSegments> ScenePoints{};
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
