#include "guibenchmain.h"
#include "worstscene.h"

#include "animationwriter.h"
#include "framerenderer.h"
#include "parallelframes.h"

#include "shared/picturesize.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four seconds of flight at 30 frames a second, slow enough that the worst
// scene stays the worst all along, fast enough that every frame differs.
constexpr int kFps = 30;
constexpr int kTicks = 20;
constexpr int kFrames = kTicks * kFps / 5;

std::unique_ptr<SharedState> slowWorstFlight()
{
    auto state = makeWorstCaseState();
    state->settings.StepDx = 5;
    return state;
}

int jobsOf(const benchmark::State& st)
{
    return st.range(1) == 0 ? AvailableCores() : static_cast<int>(st.range(1));
}

// Frames drawn on every worker and handed on in order, as for PNG frames,
// without the compression: what the drawing itself allows.
void BM_FlightFrames(benchmark::State& st)
{
    const auto start = slowWorstFlight();
    const int jobs = jobsOf(st);
    const FlightWork work{start.get(), static_cast<int>(st.range(0)), kFps, kFrames, 1, jobs, {}, {}, nullptr};
    const MakeFrame make = [](int, const FrameRenderer& renderer, int, FrameProduct&) {
        benchmark::DoNotOptimize(renderer.image().constBits());
    };
    const TakeFrame take = [](int, FrameProduct&) { return true; };
    for (auto _ : st)
        RunFlight(work, make, take);
    st.SetItemsProcessed(st.iterations() * kFrames); // items per second: frames per second
    st.counters["jobs"] = jobs;
}
BENCHMARK(BM_FlightFrames)
    ->ArgNames({"scale", "jobs"})
    ->ArgsProduct({{1, 3}, {1, 2, 4, 8, 0}}) // jobs 0: every core
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole MP4 path: drawing, conversion to YUV on the workers, H.264 and
// the file, as kestrun-render --format mp4 runs it.
void BM_Mp4Flight(benchmark::State& st)
{
    const auto start = slowWorstFlight();
    const int jobs = jobsOf(st);
    const int scale = static_cast<int>(st.range(0));
    AnimationSettings animation;
    animation.format = FrameFormat::Mp4;
    animation.width = kPictureSize.width * scale;
    animation.height = kPictureSize.height * scale;
    animation.fps = kFps;
    animation.threads = jobs;
    std::vector<std::unique_ptr<FrameConverter>> converters;
    for (int i = 0; i < jobs; ++i)
        converters.push_back(std::make_unique<FrameConverter>(animation));
    const MakeFrame make = [&](int worker, const FrameRenderer& renderer, int, FrameProduct& product) {
        product.video = converters[static_cast<std::size_t>(worker)]->convert(renderer.image());
    };
    const std::string file = (std::filesystem::temp_directory_path() / "orvane-bench-flight.mp4").string();
    const FlightWork work{start.get(), scale, kFps, kFrames, 1, jobs, {}, {}, nullptr};
    for (auto _ : st) {
        std::string error;
        auto writer = AnimationWriter::open(animation, file, error);
        if (!writer) {
            st.SkipWithError(error.c_str());
            return;
        }
        const TakeFrame take = [&](int, FrameProduct& product) {
            return writer->write(std::move(product.video), error);
        };
        if (!RunFlight(work, make, take) || !writer->finish(error)) {
            st.SkipWithError(error.c_str());
            return;
        }
    }
    std::filesystem::remove(file);
    st.SetItemsProcessed(st.iterations() * kFrames);
    st.counters["jobs"] = jobs;
}
BENCHMARK(BM_Mp4Flight)
    ->ArgNames({"scale", "jobs"})
    ->ArgsProduct({{1, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
