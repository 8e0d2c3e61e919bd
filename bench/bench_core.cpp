#include "worstscene.h"

#include "light/lightscale.h"
#include "render/frametick.h"
#include "render/piececolours.h"
#include "render/relativistic.h"
#include "shared/interfaces.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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
