#include "render/frametick.h"
#include "scene/scenereader.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include "memoryuse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Counts the lines of each tick and every coordinate that is not a finite number.
class CountingArea : public DrawingArea {
public:
    void setForeColor(Rgb) override {}
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        ++linesThisTick;
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            ++nonFinite;
    }
    void clear() override
    {
        ++clears;
        linesThisTick = 0;
    }
    void refresh() override { ++refreshes; }

    std::int64_t linesThisTick = 0;
    std::int64_t nonFinite = 0;
    std::int64_t clears = 0;
    std::int64_t refreshes = 0;
};

// The flight: forwards until the scene lies five million units behind, then
// back to where it began. Its state is the z coordinates alone, so a leg
// that starts with the scene moved to where the flight has brought it flies
// that part of the flight; the legs run as tests of their own, in parallel,
// because a tick of this scene costs milliseconds under the sanitizers.
constexpr int kTicks = 100000;
constexpr int kLegTicks = 1000;
constexpr std::int16_t kStepDx = 100;

int directionAt(int tick) { return tick <= kTicks / 2 ? 1 : -1; }

// How far the scene has moved along z after the given tick.
int offsetAfter(int tick)
{
    return tick <= kTicks / 2 ? -kStepDx * tick : -kStepDx * (kTicks - tick);
}

// The largest scene the reader admits: 99 segments of 2000 units along z, each
// cut into 200 pieces, on a grid across the field of view and off the axis.
std::string largestSceneText()
{
    std::ostringstream text;
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 11; ++k) {
            const int x = 60 * i - 245;
            const int y = 30 * k - 147;
            text << x << ',' << y << ",120," << x << ',' << y << ",2120\r\n";
        }
    }
    return text.str();
}

// Beta 0.5, both images, 100 units a tick.
std::unique_ptr<SharedState> largestFlight()
{
    auto state = std::make_unique<SharedState>();
    std::istringstream in(largestSceneText());
    EXPECT_TRUE(ReadScene(in, state->scene).ok());
    SetBeta(state->settings, 0.5);
    state->settings.StepDx = kStepDx;
    state->settings.DisplayMode = DisplayMode::Both;
    state->playback.Direction = 1;
    return state;
}

class LongFlight : public ::testing::TestWithParam<int> {};

TEST_P(LongFlight, StaysFiniteDrawsWhatIsInViewAndDoesNotGrow)
{
    const int first = GetParam();
    const int last = first + kLegTicks - 1;
    auto state = largestFlight();
    ASSERT_EQ(state->scene.SegmentCount, 99);
    for (int s = 0; s < 99; ++s)
        ASSERT_EQ(state->scene.SegmentDivisions[s], 200);
    for (int s = 0; s < 99; ++s)
        for (int k = 0; k <= 200; ++k)
            state->scene.ScenePoints[s][k].z += offsetAfter(first - 1);

    // Every piece in front and in the picture: 99 x 200 white and 99 yellow lines.
    constexpr std::int64_t kWholeScene = 99 * 200 + 99;
    // The scene spans z = 120 to 2120 as read. With its nearest sample at
    // z >= 20 everything is seen; with its farthest at z <= -1000 every
    // sample is outside the cone seen at 0.5 c (r < 290) and behind the eye.
    const auto expectedLines = [](int tick) -> std::int64_t {
        const int offset = offsetAfter(tick);
        if (120 + offset >= 20)
            return kWholeScene;
        if (2120 + offset <= -1000)
            return 0;
        return -1;
    };

    CountingArea area;
    long grownFrom = -1;
    for (int tick = first; tick <= last; ++tick) {
        state->playback.Direction = static_cast<std::int16_t>(directionAt(tick));
        AdvanceFrame(*state, area);
        const std::int64_t expected = expectedLines(tick);
        if (expected >= 0) {
            ASSERT_EQ(area.linesThisTick, expected) << "tick " << tick;
        }
        ASSERT_LE(area.linesThisTick, kWholeScene) << "tick " << tick;
        if (tick == first)
            grownFrom = ResidentBytes(); // after the first tick's one-time work
    }
    const long grownTo = ResidentBytes();

    EXPECT_EQ(area.nonFinite, 0);
    EXPECT_EQ(area.clears, kLegTicks);
    EXPECT_EQ(area.refreshes, kLegTicks);
    EXPECT_NEAR(state->scene.ScenePoints[0][0].z, 120.0 + offsetAfter(last), 1e-6);
    if (grownFrom > 0 && grownTo > 0) {
        EXPECT_LT(grownTo - grownFrom, 2L << 20) << "resident memory grew during the flight";
    }
}

std::string legName(const ::testing::TestParamInfo<int>& leg)
{
    return "ticks_" + std::to_string(leg.param) + "_to_" + std::to_string(leg.param + kLegTicks - 1);
}

INSTANTIATE_TEST_SUITE_P(Legs, LongFlight, ::testing::Range(1, kTicks + 1, kLegTicks), legName);

} // namespace
