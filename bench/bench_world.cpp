// Worlds of a hundred thousand segments: reading one, and one frame of it at
// 1800 x 1080 (scale 3), the core's share apart from the drawing's; and the
// adaptive pieces against a fixed number a segment at the same error.

#include "sampleworlds.h"

#include "rasterpicture.h"
#include "render/camera.h"
#include "render/projection.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "world/placement.h"
#include "world/worlddrawing.h"
#include "world/worldreader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

namespace {

constexpr int kScale = 3;
constexpr double kTolerance = kWorldTolerancePixels / kScale;
constexpr double kFlown = 600.0; // the frame is drawn this far into the flight

const SampleWorld& sampleWorld(const std::string& name)
{
    static const std::vector<SampleWorld> worlds = SampleWorlds();
    for (const SampleWorld& w : worlds)
        if (w.name == name)
            return w;
    std::abort();
}

const std::string& objText(const std::string& name)
{
    static std::map<std::string, std::string> texts;
    auto& text = texts[name];
    if (text.empty())
        text = ObjFileText(sampleWorld(name));
    return text;
}

const World& world(const std::string& name)
{
    static std::map<std::string, World> worlds;
    World& w = worlds[name];
    if (w.segments.empty() && !ReadWorld(objText(name), WorldFormat::Obj, w).ok())
        std::abort();
    return w;
}

SimulationSettings flightSettings()
{
    SimulationSettings s;
    SetBeta(s, 0.5);
    s.StepDx = 20;
    s.DisplayMode = DisplayMode::Both;
    return s;
}

const char* kWorldNames[] = {"lattice", "city"};

// The text is in memory: what is measured is the reader alone.
void BM_ReadWorld(benchmark::State& st)
{
    const std::string& text = objText(kWorldNames[st.range(0)]);
    std::size_t segments = 0;
    for (auto _ : st) {
        World w;
        (void)ReadWorld(text, WorldFormat::Obj, w);
        segments = w.segments.size();
    }
    st.counters["segments"] = static_cast<double>(segments);
    st.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    st.SetLabel(kWorldNames[st.range(0)]);
}
BENCHMARK(BM_ReadWorld)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The lattice with a comment after every face, as some exporters write
// them: the reader writes the model again for tinyobjloader. Beside
// BM_ReadWorld/0, the same model without them, what the copy costs.
void BM_ReadWorldCommented(benchmark::State& st)
{
    static const std::string text = [] {
        const std::string& plain = objText("lattice");
        std::string out;
        out.reserve(plain.size() + plain.size() / 4);
        std::size_t start = 0;
        while (start < plain.size()) {
            const std::size_t end = std::min(plain.find('\n', start), plain.size());
            out.append(plain, start, end - start);
            out += plain.compare(start, 2, "f ") == 0 ? " # a face\n" : "\n";
            start = end + 1;
        }
        return out;
    }();
    std::size_t segments = 0;
    for (auto _ : st) {
        World w;
        (void)ReadWorld(text, WorldFormat::Obj, w);
        segments = w.segments.size();
    }
    st.counters["segments"] = static_cast<double>(segments);
    st.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadWorldCommented)->Unit(benchmark::kMillisecond);

// Placing the lattice as a model of one's own is placed: stood up, turned
// and fitted (0), against scaling and moving it alone (1).
void BM_PlaceWorld(benchmark::State& st)
{
    WorldPlacement placement;
    placement.move = {0, 0, 100};
    if (st.range(0) == 0) {
        placement.fit = true;
        placement.up = WorldUp::Z;
        placement.turn = {30, -10, 5};
    } else {
        placement.scale = 0.5;
    }
    for (auto _ : st) {
        st.PauseTiming();
        World w = world("lattice");
        st.ResumeTiming();
        if (!PlaceWorld(w, placement).ok())
            std::abort();
        benchmark::DoNotOptimize(w.segments.data());
    }
    st.SetLabel(st.range(0) == 0 ? "fitted, up z, turned" : "scaled and moved");
}
BENCHMARK(BM_PlaceWorld)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// From the file, as kestrun-render reads it.
void BM_ReadWorldFile(benchmark::State& st)
{
    const auto path = std::filesystem::temp_directory_path() / "orvane-bench-lattice.obj";
    {
        std::ofstream out(path, std::ios::binary);
        out << objText("lattice");
    }
    for (auto _ : st) {
        World w;
        (void)ReadWorldFile(path.string(), w);
        benchmark::DoNotOptimize(w.segments.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadWorldFile)->Unit(benchmark::kMillisecond);

// A sink that only counts: the core's share of a frame.
class CountingArea : public DrawingArea {
public:
    void setForeColor(Rgb) override {}
    void drawLine(float, float, float, float) override { ++lines; }
    void drawLines(const PictureLine* l, int count) override
    {
        lines += static_cast<std::size_t>(count);
        benchmark::DoNotOptimize(l);
    }
    void clear() override {}
    void refresh() override {}
    std::size_t lines = 0;
};

void BM_WorldFrameCore(benchmark::State& st)
{
    const World& w = world(kWorldNames[st.range(0)]);
    const SimulationSettings settings = flightSettings();
    const Camera camera = Camera::Window();
    CountingArea area;
    WorldFrameStats stats;
    for (auto _ : st) {
        area.lines = 0;
        stats = {};
        DrawWorldFrame(w, kFlown, settings, camera, kTolerance, area, nullptr, &stats);
    }
    st.counters["lines"] = static_cast<double>(area.lines);
    st.counters["pieces"] = static_cast<double>(stats.pieces);
    st.counters["projections"] = static_cast<double>(stats.projections);
    st.SetLabel(kWorldNames[st.range(0)]);
}
BENCHMARK(BM_WorldFrameCore)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The whole frame into the real picture at 1800 x 1080, antialiased.
void BM_WorldFrameIntoPicture(benchmark::State& st)
{
    const World& w = world(kWorldNames[st.range(0)]);
    const SimulationSettings settings = flightSettings();
    const Camera camera = Camera::Window();
    RasterPicture picture(kScale);
    for (auto _ : st) {
        DrawWorldFrame(w, kFlown, settings, camera, kTolerance, picture);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    st.SetLabel(kWorldNames[st.range(0)]);
}
BENCHMARK(BM_WorldFrameIntoPicture)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The largest distance, over every piece of the frame that is drawn, between
// the true curve at a piece's middle and the middle of its chord, in device
// pixels, when each segment is cut into `pieces` equal ones.
double fixedError(const World& w, const SimulationSettings& settings, const Camera& camera, int pieces)
{
    double worst = 0.0;
    const auto image = [&](const Vec3& p) {
        const Vec3 v = SeenAlongOf({p.x, p.y, p.z - kFlown}, kFlightDirection, settings);
        return camera.pictureOfDirection(v);
    };
    const auto lerp = [](const Vec3& a, const Vec3& b, double t) {
        return Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    };
    for (const WorldSegment& s : w.segments) {
        auto previous = image(s.a);
        for (int k = 1; k <= pieces; ++k) {
            const auto next = image(lerp(s.a, s.b, static_cast<double>(k) / pieces));
            const auto middle = image(lerp(s.a, s.b, (k - 0.5) / pieces));
            if (previous && next && middle) {
                const double mx = (previous->x + next->x) / 2, my = (previous->y + next->y) / 2;
                const bool inside = mx >= 0 && mx <= camera.width() && my >= 0 && my <= camera.height();
                if (inside)
                    worst = std::max(worst, std::hypot(middle->x - mx, middle->y - my) * kScale);
            }
            previous = next;
        }
    }
    return worst;
}

// The fewest equal pieces a segment that keep the whole frame within the
// adaptive tolerance, found once.
int fixedPiecesForTolerance(const World& w)
{
    static std::map<const World*, int> found;
    auto [it, fresh] = found.try_emplace(&w, 0);
    if (fresh) {
        const SimulationSettings settings = flightSettings();
        int pieces = 1;
        while (pieces < 4096 && fixedError(w, settings, Camera::Window(), pieces) > kWorldTolerancePixels)
            pieces *= 2;
        int low = pieces / 2;
        while (low + 1 < pieces) {
            const int mid = (low + pieces) / 2;
            if (fixedError(w, settings, Camera::Window(), mid) > kWorldTolerancePixels)
                low = mid;
            else
                pieces = mid;
        }
        it->second = pieces;
    }
    return it->second;
}

// The relativistic image alone, adaptive (range 1 = 0) or fixed.
void BM_WorldRelativisticPieces(benchmark::State& st)
{
    const World& w = world(kWorldNames[st.range(0)]);
    const bool fixed = st.range(1) != 0;
    const SimulationSettings settings = flightSettings();
    const Camera camera = Camera::Window();
    const int pieces = fixed ? fixedPiecesForTolerance(w) : 0;
    CountingArea area;
    WorldFrameStats stats;
    for (auto _ : st) {
        stats = {};
        area.lines = 0;
        if (fixed)
            DrawWorldFixedPieces(w, kFlown, settings, camera, pieces, area, &stats);
        else
            DrawWorldRelativistic(w, kFlown, settings, camera, kTolerance, area, nullptr, &stats);
    }
    st.counters["pieces_drawn"] = static_cast<double>(stats.pieces);
    st.counters["projections"] = static_cast<double>(stats.projections);
    if (fixed)
        st.counters["pieces_a_segment"] = pieces;
    st.SetLabel(std::string(kWorldNames[st.range(0)]) + (fixed ? " fixed" : " adaptive"));
}
BENCHMARK(BM_WorldRelativisticPieces)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
