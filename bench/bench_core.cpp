#include "worstscene.h"

#include "render/frametick.h"
#include "render/relativistic.h"
#include "shared/interfaces.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Keeps nothing but the number of lines, so that only the core is measured.
class CountingArea : public DrawingArea {
public:
    void setForeColor(Rgb) override {}
    void drawLine(float, float, float, float) override { ++lines; }
    void drawLines(const PictureLine*, int count) override { lines += count; }
    void clear() override {}
    void refresh() override {}

    std::int64_t lines = 0;
};

void BM_AdvanceFrame(benchmark::State& st)
{
    auto state = makeWorstCaseState();
    CountingArea area;
    for (auto _ : st) {
        AdvanceFrame(*state, area);
        // Back and forth, so that the scene stays where it was built.
        state->playback.Direction = static_cast<std::int16_t>(-state->playback.Direction);
    }
    st.counters["lines"] = benchmark::Counter(static_cast<double>(area.lines),
                                              benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AdvanceFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawRelativistic(benchmark::State& st)
{
    const auto state = makeWorstCaseState();
    CountingArea area;
    for (auto _ : st)
        DrawRelativistic(state->scene, state->settings, area);
    st.counters["lines"] = benchmark::Counter(static_cast<double>(area.lines),
                                              benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawRelativistic)->Unit(benchmark::kMicrosecond);

} // namespace
