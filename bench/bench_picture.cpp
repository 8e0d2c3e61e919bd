/*
 * Times the worst scene drawn into a real raster picture, plain and coloured, and beside it a bare
 * integer line loop. The picture benchmarks run the whole tick in every iteration. The line loop
 * runs it once, before timing, into a recorder that clips each line and rounds it to device
 * pixels, so that only clearing the image and walking the recorded lines are timed.
 */
#include "worstscene.h"

#include "light/lightscale.h"
#include "rasterpicture.h"
#include "render/lineclip.h"
#include "render/frametick.h"
#include "render/piececolours.h"
#include "shared/interfaces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One frame of the worst scene: both images, drawn into the real picture,
// antialiased, and its pixels made ready to show.
void BM_AdvanceFrameIntoPicture(benchmark::State& st)
{
    const auto ratio = static_cast<double>(st.range(0));
    auto state = makeWorstCaseState();
    RasterPicture picture(ratio);
    for (auto _ : st) {
        AdvanceFrame(*state, picture);
        benchmark::DoNotOptimize(picture.pixels().data());
        // Back and forth, so that the scene stays where it was built.
        state->playback.Direction = static_cast<std::int16_t>(-state->playback.Direction);
    }
}
BENCHMARK(BM_AdvanceFrameIntoPicture)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame with the relativistic image coloured, in each colour mode.
void BM_AdvanceFrameColouredIntoPicture(benchmark::State& st)
{
    const auto mode = static_cast<ColourMode>(st.range(0));
    auto state = makeWorstCaseState();
    PieceColours colours;
    // Filled before the loop, so the timing covers drawing with the colours and not working them
    // out.
    FillPieceColours({mode, kDefaultTemperature, DefaultSearchlight(mode)}, state->settings,
                     colours);
    RasterPicture picture(1.0);
    for (auto _ : st) {
        AdvanceFrame(*state, picture, &colours);
        benchmark::DoNotOptimize(picture.pixels().data());
        state->playback.Direction = static_cast<std::int16_t>(-state->playback.Direction);
    }
}
BENCHMARK(BM_AdvanceFrameColouredIntoPicture)
    ->ArgName("mode")
    ->Arg(static_cast<int>(ColourMode::Doppler))
    ->Arg(static_cast<int>(ColourMode::Spectrum))
    ->Unit(benchmark::kMillisecond);

struct RecordedLine {
    std::uint32_t color;
    int x1, y1, x2, y2; // device pixels, inside the image
};

// Keeps the lines of one frame, clipped to the image, for the yardstick.
class RecordingArea : public DrawingArea {
public:
    explicit RecordingArea(double ratio) : m_ratio(ratio) {}

    void setForeColor(Rgb color) override
    {
        // Opaque, with red above green above blue: r 1, g 2, b 3 gives 0xFF010203.
        m_color = 0xFF000000U | static_cast<std::uint32_t>(color.r) << 16
            | static_cast<std::uint32_t>(color.g) << 8 | color.b;
    }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        // The far edges are the last pixel, not the size: at ratio 2, x = width - 1 becomes 2 *
        // width - 2, still inside a row of 2 * width. The line loop relies on this, as it checks
        // no bounds.
        const ClipRect rect{0.0, 0.0, kPictureSize.width - 1.0, kPictureSize.height - 1.0};
        if (const auto line = clipLine(x1, y1, x2, y2, rect))
            lines.push_back({m_color, device(line->x1), device(line->y1), device(line->x2),
                             device(line->y2)});
    }
    // Only lines drawn since the last clear are kept.
    void clear() override { lines.clear(); }
    void refresh() override {}

    std::vector<RecordedLine> lines;

private:
    int device(double v) const { return static_cast<int>(std::lround(v * m_ratio)); }

    double m_ratio;
    std::uint32_t m_color = 0xFF000000U;
};

struct Image {
    // Counted in pixels, not bytes.
    int stride;
    std::vector<std::uint32_t> bits;
};

// Draws both end pixels; both must lie inside the image.
void bresenham(Image& image, const RecordedLine& line)
{
    std::uint32_t* bits = image.bits.data();
    const int stride = image.stride;
    int x = line.x1;
    int y = line.y1;
    const int dx = std::abs(line.x2 - x);
    // Kept negative, so that one error term serves both axes. From (0,0) to (3,1), dx = 3, dy = -1
    // and err starts at 2; the pixels are (0,0), (1,0), (2,1), (3,1).
    const int dy = -std::abs(line.y2 - y);
    const int sx = x < line.x2 ? 1 : -1;
    const int sy = y < line.y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        bits[y * stride + x] = line.color;
        // Tested after the write, so a line of zero length still sets one pixel.
        if (x == line.x2 && y == line.y2)
            break;
        // Taken once, before either step changes err; both tests can pass, which gives a diagonal
        // step.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The floor any drawing path can approach: the same frame's pixels written
// straight into the image's bits, after clearing them.
void BM_IntegerLineLoop(benchmark::State& st)
{
    const int ratio = static_cast<int>(st.range(0));
    auto state = makeWorstCaseState();
    RecordingArea recorder(ratio);
    AdvanceFrame(*state, recorder);
    Image image{kPictureSize.width * ratio,
                std::vector<std::uint32_t>(static_cast<std::size_t>(kPictureSize.width * ratio)
                                           * static_cast<std::size_t>(kPictureSize.height * ratio))};
    for (auto _ : st) {
        // Part of the timed work, since a real frame starts from a cleared picture too.
        std::memset(image.bits.data(), 0, image.bits.size() * sizeof(std::uint32_t));
        for (const RecordedLine& line : recorder.lines)
            bresenham(image, line);
        benchmark::DoNotOptimize(image.bits.data());
    }
    st.counters["lines"] = static_cast<double>(recorder.lines.size());
}
BENCHMARK(BM_IntegerLineLoop)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
