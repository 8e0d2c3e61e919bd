#include "render/frametick.h"

#include "render/classical.h"
#include "render/lineoutput.h"
#include "render/piececolours.h"
#include "scene/scenereader.h"

#include "recordingarea.h"
#include "rowname.h"
#include "worstscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The tick moves, projects and places every sample in one pass; these tests
// hold each of its frames to the frame of the tick as the design writes it,
// one sample and one line at a time, to the last bit.

namespace {

struct CentreImage {
    double x, y;
};

// The window's formula for one sample: nothing where the sample is not in
// front, lies on the cone of zero denominator or overflows.
std::optional<CentreImage> referenceImage(const SceneModel& scene, int i, int j,
                                          const SimulationSettings& s)
{
    const double r = scene.PointRadius[i][j];
    const double z = scene.ScenePoints[i][j].z;
    const double R = std::sqrt(r * r + z * z);
    const double den = R * s.Beta + z;
    if (den == 0.0)
        return std::nullopt;
    const double t = (r * s.InvGamma) / den;
    const double x = scene.PointDirection[i][j].dx * t;
    const double y = scene.PointDirection[i][j].dy * t;
    if (!(t > 0.0) || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return CentreImage{x, y};
}

// One tick in three passes: every sample moved, then each piece whose two
// samples are seen handed to DrawSegment, in white or in its piece's colour,
// then the classical image.
void referenceTick(SharedState& state, LineSink& sink, const PieceColours* colours)
{
    SceneModel& scene = state.scene;
    const int step = state.playback.Direction * state.settings.StepDx;
    for (int i = 0; i < scene.SegmentCount; ++i)
        for (int j = 0; j <= scene.SegmentDivisions[i]; ++j)
            scene.ScenePoints[i][j].z -= step;
    sink.setForeColor(kWhite);
    for (int i = 0; i < scene.SegmentCount; ++i) {
        for (int j = 0; j < scene.SegmentDivisions[i]; ++j) {
            const auto a = referenceImage(scene, i, j, state.settings);
            const auto b = referenceImage(scene, i, j + 1, state.settings);
            if (!a || !b)
                continue;
            if (colours) {
                const Vec3& p = scene.ScenePoints[i][j];
                const Vec3& q = scene.ScenePoints[i][j + 1];
                sink.setForeColor(colours->colourOfStep(PieceColours::stepOfPiece(
                    static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                    static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z))));
            }
            DrawSegment(sink, a->x, a->y, b->x, b->y);
        }
    }
    DrawClassical(scene, sink);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameLines(const RecordingArea& ticked, const RecordingArea& reference)
{
    const std::vector<DrawnLine> lines = ticked.lines();
    const std::vector<DrawnLine> expected = reference.lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const DrawnLine& a = lines[k];
        const DrawnLine& b = expected[k];
        ASSERT_TRUE(a.color == b.color && sameBits(a.x1, b.x1) && sameBits(a.y1, b.y1)
                    && sameBits(a.x2, b.x2) && sameBits(a.y2, b.y2))
            << "line " << k << ": (" << a.x1 << ", " << a.y1 << ") - (" << a.x2 << ", " << a.y2
            << ") where the reference has (" << b.x1 << ", " << b.y1 << ") - (" << b.x2 << ", "
            << b.y2 << ")";
    }
}

struct Flight {
    const char* name;
    double beta;
    int stepDx;
    int forwardTicks;
    int backwardTicks;
};

// Through each scene and out behind it, then back: every sample passes the
// viewer, the cone behind and the picture's far edges.
const Flight kFlights[] = {
    {"slow_small_steps", 0.05, 5, 90, 20},
    {"half_light", 0.5, 20, 60, 60},
    {"fast_long_steps", 0.95, 35, 80, 30},
};

template <std::size_t N>
void flyAndCompare(const SceneModel& scene, const PieceColours* colours, const Flight (&flights)[N])
{
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        auto ticked = std::make_unique<SharedState>();
        SetBeta(ticked->settings, f.beta);
        ticked->settings.StepDx = static_cast<std::int16_t>(f.stepDx);
        ticked->settings.DisplayMode = DisplayMode::Both;
        ticked->playback.Direction = 1;
        ticked->scene = scene;
        auto reference = std::make_unique<SharedState>(*ticked);
        for (int k = 0; k < f.forwardTicks + f.backwardTicks; ++k) {
            SCOPED_TRACE("tick " + std::to_string(k));
            const std::int16_t direction = k < f.forwardTicks ? 1 : -1;
            ticked->playback.Direction = direction;
            reference->playback.Direction = direction;
            RecordingArea ours;
            RecordingArea theirs;
            AdvanceFrame(*ticked, ours, colours);
            referenceTick(*reference, theirs, colours);
            ASSERT_NO_FATAL_FAILURE(expectSameLines(ours, theirs));
            ASSERT_TRUE(ticked->scene == reference->scene);
        }
    }
}

struct ShippedScene {
    const char* name;
};

const ShippedScene kShippedScenes[] = {{"corridor"}, {"helix"}, {"lattice"}, {"road"}, {"tunnel"}};

std::unique_ptr<SceneModel> readShipped(const std::string& name)
{
    auto scene = std::make_unique<SceneModel>();
    std::ifstream in(std::string(ORVANE_SHIPPED_SCENE_DIR) + "/" + name + ".txt");
    const Status read = ReadScene(in, *scene);
    EXPECT_TRUE(read.ok()) << read.reason();
    return scene;
}

class OnePassTick : public testing::TestWithParam<ShippedScene> {};

TEST_P(OnePassTick, EveryFrameIsTheThreePassTicksToTheBit)
{
    const std::unique_ptr<SceneModel> scene = readShipped(GetParam().name);
    ASSERT_GT(scene->SegmentCount, 0);
    flyAndCompare(*scene, nullptr, kFlights);
}

TEST_P(OnePassTick, EveryColouredFrameIsTheThreePassTicksToTheBit)
{
    const std::unique_ptr<SceneModel> scene = readShipped(GetParam().name);
    auto colours = std::make_unique<PieceColours>();
    // Bands a few steps wide, so that the runs of a colour are short.
    colours->assign([](double c) {
        const auto v = static_cast<std::uint8_t>(std::lround(std::floor((c + 1.0) * 60.0)));
        return Rgb{v, static_cast<std::uint8_t>(255 - v), 7};
    });
    flyAndCompare(*scene, colours.get(), kFlights);
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, OnePassTick, testing::ValuesIn(kShippedScenes), RowName());

TEST(OnePassTickWorstScene, EveryFrameIsTheThreePassTicksToTheBit)
{
    auto scene = std::make_unique<SceneModel>();
    buildWorstScene(*scene);
    // In long steps: its 19,899 samples make every frame long.
    const Flight flights[] = {{"through_and_back", 0.5, 100, 24, 6}};
    flyAndCompare(*scene, nullptr, flights);
}

} // namespace
