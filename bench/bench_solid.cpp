// Solid worlds: one shaded frame of the city at 1800 x 1080 (scale 3) with 4
// rays a pixel, beside its floor, the same rays cast by the ray library alone;
// and a frame of the city's visible edges beside the same frame of all its
// edges, both into the real picture.

#include "sampleworlds.h"

#include "rasterpicture.h"
#include "render/camera.h"
#include "shared/sharedstate.h"
#include "solid/linevisibility.h"
#include "solid/raycaster.h"
#include "solid/shading.h"
#include "world/worlddrawing.h"
#include "world/worldreader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kScale = 3;
constexpr int kSamples = 4;
constexpr double kFlown = 600.0; // the frame is drawn this far into the flight

const World& city()
{
    static const World w = [] {
        for (const SampleWorld& s : SampleWorlds())
            if (s.name == "city") {
                World read;
                if (!ReadWorld(ObjFileText(s), WorldFormat::Obj, read).ok())
                    std::abort();
                return read;
            }
        std::abort();
    }();
    return w;
}

const RayCaster& caster()
{
    static const std::unique_ptr<RayCaster> c = MakeRayCaster(city().faces);
    return *c;
}

// The core's own hierarchy, which the lab casts through.
const RayCaster& hierarchy()
{
    static const std::unique_ptr<RayCaster> c = MakeHierarchyCaster(city().faces);
    return *c;
}

SimulationSettings flightSettings(DisplayMode mode = DisplayMode::Relativistic)
{
    SimulationSettings s;
    SetBeta(s, 0.8);
    s.StepDx = 20;
    s.DisplayMode = mode;
    return s;
}

Camera deviceCamera()
{
    const Camera window = Camera::Window();
    return {window.view(), window.width() * kScale, window.height() * kScale};
}

// A frame of a flight: the pixels' directions are the flight's, worked out
// with its first frame (BM_ShadedCityFirstFrame), and cast from the frame's
// position.
void BM_ShadedCityFrame(benchmark::State& st)
{
    const SimulationSettings settings = flightSettings();
    const Camera camera = deviceCamera();
    ShadedPicture picture;
    ShadeSolid(city(), caster(), {0, 0, kFlown}, settings, camera, {{}, kSamples, true}, picture);
    for (auto _ : st) {
        ShadeSolid(city(), caster(), {0, 0, kFlown}, settings, camera, {{}, kSamples, true}, picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    st.counters["rays"] = static_cast<double>(picture.pixels.size() * kSamples);
    st.SetLabel(std::string(caster().name()));
}
BENCHMARK(BM_ShadedCityFrame)->Unit(benchmark::kMillisecond);

// The lab's shaded frame natively: 1280 x 768, a ray a pixel, through the
// core's hierarchy; cast in blocks of 1 (the picture itself), 2 or 4 pixels
// a side, as while the view moves.
void BM_LabShadedCityFrame(benchmark::State& st)
{
    const SimulationSettings settings = flightSettings();
    const Camera window = Camera::Window();
    const Camera camera(window.view(), 1280, 768);
    const SolidLook look{{}, 1, true, static_cast<int>(st.range(0))};
    ShadedPicture picture;
    ShadeSolid(city(), hierarchy(), {0, 0, kFlown}, settings, camera, look, picture);
    for (auto _ : st) {
        ShadeSolid(city(), hierarchy(), {0, 0, kFlown}, settings, camera, look, picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    st.SetLabel(std::string(hierarchy().name()));
}
BENCHMARK(BM_LabShadedCityFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ShadedCityFirstFrame(benchmark::State& st)
{
    const SimulationSettings settings = flightSettings();
    const Camera camera = deviceCamera();
    for (auto _ : st) {
        ShadedPicture picture;
        ShadeSolid(city(), caster(), {0, 0, kFlown}, settings, camera, {{}, kSamples, true}, picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ShadedCityFirstFrame)->Unit(benchmark::kMillisecond);

// The floor: the frame's own rays, made beforehand in the order the frame
// casts them (a run of 16 pixels, sample by sample), cast together by the
// ray library, and nothing done with the hits.
void BM_ShadedCityFloorRaysAlone(benchmark::State& st)
{
    const SimulationSettings settings = flightSettings();
    const Camera camera = deviceCamera();
    const int width = static_cast<int>(camera.width());
    const int height = static_cast<int>(camera.height());
    constexpr int kRun = kSightRun;
    std::vector<Ray> rays;
    rays.reserve(static_cast<std::size_t>(width) * height * kSamples);
    Ray pixel[kSamples];
    for (int y = 0; y < height; ++y)
        for (int x0 = 0; x0 < width; x0 += kRun) {
            const int run = std::min(kRun, width - x0);
            const std::size_t first = rays.size();
            rays.resize(first + static_cast<std::size_t>(run) * kSamples);
            for (int i = 0; i < run; ++i) {
                PixelRays(camera, settings, {0, 0, kFlown}, true, kSamples, x0 + i, y, pixel);
                for (int k = 0; k < kSamples; ++k)
                    rays[first + static_cast<std::size_t>(k) * run + i] = pixel[k];
            }
        }
    std::vector<RayHit> hits(rays.size());
    for (auto _ : st) {
        caster().firstHits(rays.data(), hits.data(), rays.size());
        benchmark::DoNotOptimize(hits.data());
    }
    st.counters["rays"] = static_cast<double>(rays.size());
    st.SetLabel(std::string(caster().name()));
}
BENCHMARK(BM_ShadedCityFloorRaysAlone)->Unit(benchmark::kMillisecond);

// The edges of a frame drawn and rasterised at 1800 x 1080: all of them
// (--solid none), or the visible pieces worked out anew for the frame's
// position (--solid lines), as a flight does on every frame; with the
// fastest caster or the core's hierarchy (the lab's), with the steps of a
// still picture or those of a traveller on the move.
void BM_CityLinesFrame(benchmark::State& st)
{
    const bool solid = st.range(0) >= 1;
    const bool moving = st.range(0) == 2;
    const RayCaster& cast = st.range(1) == 1 ? hierarchy() : caster();
    const SimulationSettings settings = flightSettings();
    const Camera camera = Camera::Window();
    const VisibilitySteps steps = moving ? MovingVisibilityStepsFor(camera.focal() * kScale)
                                         : VisibilityStepsFor(camera.focal() * kScale);
    RasterPicture picture(kScale);
    std::size_t segments = city().segments.size();
    int frame = 0;
    for (auto _ : st) {
        // A new position each frame, so that nothing is kept from the last.
        const double at = kFlown + 1e-3 * (frame++ % 2);
        if (solid) {
            const World visible = VisibleSegments(city(), cast, {0, 0, at}, steps);
            segments = visible.segments.size();
            DrawWorldFrame(visible, at, settings, camera, kWorldTolerancePixels / kScale, picture);
        } else {
            DrawWorldFrame(city(), at, settings, camera, kWorldTolerancePixels / kScale, picture);
        }
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    st.counters["segments"] = static_cast<double>(segments);
    st.SetLabel(std::string(solid ? (moving ? "lines, moving, " : "lines, ") : "none, ")
                + std::string(cast.name()));
}
BENCHMARK(BM_CityLinesFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// The visible pieces as the lab works them out on the move, through the
// core's hierarchy at 1800 x 1080: a frame 3 units on from the last (100
// units a second at 30 frames a second), after a first exact one.
void BM_CityLinesFlying(benchmark::State& st)
{
    const double focal = Camera::Window().focal() * kScale;
    LineVisibility visibility(city(), hierarchy(), VisibilityStepsFor(focal), MovingVisibilityStepsFor(focal));
    double at = kFlown;
    visibility.visibleFrom({0, 0, at});
    std::size_t segments = 0;
    for (auto _ : st) {
        at += 3.0;
        segments = visibility.visibleFrom({0, 0, at}, true).segments.size();
        benchmark::DoNotOptimize(segments);
    }
    st.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_CityLinesFlying)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
