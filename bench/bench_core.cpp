#include "worstscene.h"

#include "light/lightscale.h"
#include "render/frametick.h"
#include "render/piececolours.h"
#include "render/relativistic.h"
#include "shared/interfaces.h"
#include "shared/vectorclones.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Keeps nothing but the number of lines, so that only the core is measured.
class CountingArea : public DrawingArea {
public:
    void setForeColor(Rgb) override { ++colours; }
    void drawLine(float, float, float, float) override { ++lines; }
    void drawLines(const PictureLine*, int count) override { lines += count; }
    void clear() override {}
    void refresh() override {}

    std::int64_t lines = 0;
    std::int64_t colours = 0; // each change of colour costs a picture one more call
};

void countPerFrame(benchmark::State& st, const CountingArea& area)
{
    st.counters["lines"] = benchmark::Counter(static_cast<double>(area.lines),
                                              benchmark::Counter::kAvgIterations);
    st.counters["colours"] = benchmark::Counter(static_cast<double>(area.colours),
                                                benchmark::Counter::kAvgIterations);
}

PieceColours spectrumColours(const SimulationSettings& settings)
{
    PieceColours colours;
    FillPieceColours({ColourMode::Spectrum, kDefaultTemperature, true}, settings, colours);
    return colours;
}

// Ticks of the worst scene; with colours, the relativistic image is coloured.
void advanceFrames(benchmark::State& st, bool coloured)
{
    auto state = makeWorstCaseState();
    const PieceColours colours = spectrumColours(state->settings);
    CountingArea area;
    for (auto _ : st) {
        AdvanceFrame(*state, area, coloured ? &colours : nullptr);
        // Back and forth, so that the scene stays where it was built.
        state->playback.Direction = static_cast<std::int16_t>(-state->playback.Direction);
    }
    countPerFrame(st, area);
}

void drawRelativistic(benchmark::State& st, bool coloured)
{
    const auto state = makeWorstCaseState();
    const PieceColours colours = spectrumColours(state->settings);
    CountingArea area;
    for (auto _ : st) {
        if (coloured)
            DrawRelativistic(state->scene, state->settings, area, colours);
        else
            DrawRelativistic(state->scene, state->settings, area);
    }
    countPerFrame(st, area);
}

void BM_AdvanceFrame(benchmark::State& st) { advanceFrames(st, false); }
BENCHMARK(BM_AdvanceFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawRelativistic(benchmark::State& st) { drawRelativistic(st, false); }
BENCHMARK(BM_DrawRelativistic)->Unit(benchmark::kMicrosecond);

// The same frames with every piece coloured (spectrum with the searchlight),
// beside the plain ones.
void BM_AdvanceFrameColoured(benchmark::State& st) { advanceFrames(st, true); }
BENCHMARK(BM_AdvanceFrameColoured)->Unit(benchmark::kMicrosecond);

void BM_DrawRelativisticColoured(benchmark::State& st) { drawRelativistic(st, true); }
BENCHMARK(BM_DrawRelativisticColoured)->Unit(benchmark::kMicrosecond);

// The worst scene's samples laid out one array per coordinate, for the floor.
struct FloorSamples {
    std::vector<double> r, z, dx, dy;
    std::vector<float> x, y;
};

FloorSamples floorSamples(const SceneModel& scene)
{
    FloorSamples s;
    for (int i = 0; i < scene.SegmentCount; ++i) {
        for (int j = 0; j <= scene.SegmentDivisions[i]; ++j) {
            s.r.push_back(scene.PointRadius[i][j]);
            s.z.push_back(scene.ScenePoints[i][j].z);
            s.dx.push_back(scene.PointDirection[i][j].dx);
            s.dy.push_back(scene.PointDirection[i][j].dy);
        }
    }
    s.x.resize(s.r.size());
    s.y.resize(s.r.size());
    return s;
}

// What a tick cannot do without: every sample moved, its square root and its
// division, its place in the picture's floats, in one loop over contiguous
// arrays that the compiler vectorises, built for the same instruction sets
// as the tick's own loops.
ORVANE_VECTOR_CLONES
void floorPass(FloorSamples& s, double step, double beta, double invGamma)
{
    const std::size_t n = s.r.size();
    double* __restrict z = s.z.data();
    const double* __restrict r = s.r.data();
    const double* __restrict dx = s.dx.data();
    const double* __restrict dy = s.dy.data();
    float* __restrict x = s.x.data();
    float* __restrict y = s.y.data();
    for (std::size_t k = 0; k < n; ++k) {
        const double moved = z[k] - step;
        z[k] = moved;
        const double R = std::sqrt(r[k] * r[k] + moved * moved);
        const double t = (r[k] * invGamma) / (R * beta + moved);
        x[k] = static_cast<float>(dx[k] * t + 300.0);
        y[k] = static_cast<float>(dy[k] * t + 180.0);
    }
}

// The floor of BM_AdvanceFrame: the same samples, moved and projected, with
// nothing joined, clipped or handed on.
void BM_TickFloor(benchmark::State& st)
{
    const auto state = makeWorstCaseState();
    FloorSamples samples = floorSamples(state->scene);
    double step = state->settings.StepDx;
    for (auto _ : st) {
        floorPass(samples, step, state->settings.Beta, state->settings.InvGamma);
        benchmark::DoNotOptimize(samples.x.data());
        benchmark::DoNotOptimize(samples.y.data());
        benchmark::ClobberMemory();
        step = -step;
    }
    st.counters["samples"] = static_cast<double>(samples.r.size());
}
BENCHMARK(BM_TickFloor)->Unit(benchmark::kMicrosecond);

// Filled once per flight, not per frame.
void BM_FillPieceColours(benchmark::State& st)
{
    const auto state = makeWorstCaseState();
    PieceColours colours;
    for (auto _ : st) {
        FillPieceColours({ColourMode::Spectrum, kDefaultTemperature, true}, state->settings,
                         colours);
        benchmark::DoNotOptimize(colours.bandsOfSteps());
    }
}
BENCHMARK(BM_FillPieceColours)->Unit(benchmark::kMillisecond);

} // namespace
