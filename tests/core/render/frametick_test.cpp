/*
 * Checks the tick that moves the flight and redraws it, and the drawing of moments between two
 * ticks. A tick shifts the z of every sample in the scene by one step, then clears the area, draws
 * the images that the display mode asks for and refreshes. The fixture shares one state and one
 * recording area, and both keep what earlier calls left, so tests that loop over rows reset the
 * segment count, and the events where they are compared. Drawing between ticks goes through a
 * scratch scene, and the state must come out of it unmoved.
 */
#include "render/frametick.h"

#include "render/piececolours.h"

#include "recordingarea.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

using Kind = DrawEvent::Kind;

class AdvanceFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state->settings = {};
        // Beta and InvGamma are set separately and have to agree: sqrt(1 - 0.6^2) = 0.8. The
        // pixels expected for the relativistic image depend on both.
        state->settings.Beta = 0.6;
        state->settings.InvGamma = 0.8;
        state->settings.StepDx = 20;
        state->playback.Direction = 1;
        // The tick moves the scene whether or not a scene was read.
        state->playback.SceneLoaded = false;
    }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> result;
        for (const DrawEvent& e : area.events)
            result.push_back(e.kind);
        return result;
    }

    std::unique_ptr<SharedState> state = std::make_unique<SharedState>();
    RecordingArea area;
};

// The expected z is 100 - direction * stepDx * ticks: flying forwards brings the scene closer, so
// six ticks of 20 give 100 - 120 = -20. A sample that has passed the viewer simply goes on to
// negative z.
struct MotionCase {
    const char* name;
    int direction;
    int stepDx;
    int ticks;
    double z; // of a sample that started at z = 100
};

TEST_F(AdvanceFrameTest, MovesEverySampleOfEverySegmentByOneStepPerTick)
{
    const MotionCase cases[] = {
        {"forwards, one tick", 1, 20, 1, 80},
        {"forwards, six ticks", 1, 20, 6, -20},
        {"backwards, one tick", -1, 20, 1, 120},
        {"dx 0 stands still", 1, 0, 3, 100},
        {"dx 100 backwards", -1, 100, 2, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // addSegment appends, so the count goes back to 0 to make the two new segments numbers 0
        // and 1 again in every row.
        state->scene.SegmentCount = 0;
        addSegment(state->scene, {{1, 2, 100}, {1, 2, 100}, {1, 2, 100}});
        addSegment(state->scene, {{3, 4, 100}, {3, 4, 100}});
        // Storage past the scene stays where it is.
        state->scene.ScenePoints[0][3].z = 100;
        // Segment 2 does not exist and segment 0 ends at sample 2, so both of these places must
        // still hold 100 after the ticks. A loop that ran one too far would move them.
        state->scene.ScenePoints[2][0].z = 100;
        state->playback.Direction = static_cast<std::int16_t>(c.direction);
        state->settings.StepDx = static_cast<std::int16_t>(c.stepDx);
        for (int k = 0; k < c.ticks; ++k)
            AdvanceFrame(*state, area);
        for (int j = 0; j <= 2; ++j)
            EXPECT_DOUBLE_EQ(state->scene.ScenePoints[0][j].z, c.z) << "segment 0 sample " << j;
        for (int j = 0; j <= 1; ++j)
            EXPECT_DOUBLE_EQ(state->scene.ScenePoints[1][j].z, c.z) << "segment 1 sample " << j;
        // Only z may change; x and y keep the values they were added with.
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[1][0].x, 3);
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[1][0].y, 4);
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[0][3].z, 100);
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[2][0].z, 100);
    }
}

// `lineColors` holds the colour of each drawn line in order, which also fixes the order of the
// images: in mode 2 the yellow classical line comes last and lies on top.
struct ModeCase {
    const char* name;
    int mode;
    bool coloured;
    std::vector<Rgb> lineColors;
};

TEST_F(AdvanceFrameTest, ClearsDrawsByDisplayModeAndRefreshes)
{
    constexpr Rgb kTableColour{10, 20, 30};
    auto colours = std::make_unique<PieceColours>();
    // The table gives one colour for every argument, so a coloured line can be recognised without
    // knowing which Doppler factor it stands for.
    colours->assign([&](double) { return kTableColour; });
    const ModeCase cases[] = {
        {"relativistic", 0, false, {kWhite}},
        {"classical", 1, false, {kYellow}},
        {"both, yellow over white", 2, false, {kWhite, kYellow}},
        {"unknown mode", 7, false, {}},
        {"negative mode", -1, false, {}},
        {"coloured relativistic", 0, true, {kTableColour}},
        {"coloured, the classical image stays yellow", 1, true, {kYellow}},
        {"coloured both, yellow over the colours", 2, true, {kTableColour, kYellow}},
        {"coloured, unknown mode", 7, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->scene.SegmentCount = 0;
        addSegment(state->scene, {{3, 4, 32}, {3, 4, 32}});
        // The cast lets through values such as 7 and -1 that name no mode. For these the tick must
        // still move the scene, clear and refresh, and draw no line.
        state->settings.DisplayMode = static_cast<DisplayMode>(c.mode);
        // The area belongs to the fixture and gathers events across rows; without this, front()
        // and the list of colours would still show the earlier rows.
        area.events.clear();
        if (c.coloured)
            AdvanceFrame(*state, area, colours.get());
        else
            AdvanceFrame(*state, area);

        // Both a clear and a refresh must be there before front() and back() are looked at.
        ASSERT_GE(area.events.size(), 2u);
        EXPECT_EQ(area.events.front().kind, Kind::Clear);
        EXPECT_EQ(area.events.back().kind, Kind::Refresh);
        std::vector<Rgb> colors;
        for (const DrawnLine& l : area.lines())
            colors.push_back(l.color);
        EXPECT_EQ(colors, c.lineColors);
        // One step of 20 from 32: the scene moves in every mode, including those that draw
        // nothing.
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[0][0].z, 12);
    }
}

// The sample is drawn where it is after the move: (3, 4, 12) at 0.6.
TEST_F(AdvanceFrameTest, DrawsTheSceneAfterMovingIt)
{
    // The step of 20 takes z from 32 to 12. The distance is then 13, and at 0.6 the point is seen
    // along (3 * 0.8, 4 * 0.8, 12 + 0.6 * 13) = (2.4, 3.2, 19.8), which gives x = 300 + 240 / 19.8
    // = 312.12 and y = 180 + 320 / 19.8 = 196.16. Drawing before the move would give different
    // pixels.
    addSegment(state->scene, {{3, 4, 32}, {3, 4, 32}});
    AdvanceFrame(*state, area);
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 312.1212121, 1e-4);
    EXPECT_NEAR(lines[0].y1, 196.1616162, 1e-4);
}

TEST_F(AdvanceFrameTest, AnEmptySceneIsOnlyClearedAndRefreshed)
{
    state->settings.DisplayMode = DisplayMode::Both;
    AdvanceFrame(*state, area);
    // Each of the two images sets its colour even when it has no line to draw, hence two colour
    // events in a row.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Clear, Kind::Color, Kind::Color, Kind::Refresh}));
    EXPECT_TRUE(area.lines().empty());
}

TEST_F(AdvanceFrameTest, StandingStillStillRedrawsEveryTick)
{
    state->settings.StepDx = 0;
    addSegment(state->scene, {{3, 4, 12}, {3, 4, 12}});
    AdvanceFrame(*state, area);
    AdvanceFrame(*state, area);
    // With a step of 0 the second tick repeats the whole sequence, clear and refresh included; a
    // tick is not skipped because nothing moved.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Clear, Kind::Color, Kind::Line, Kind::Refresh,
                                          Kind::Clear, Kind::Color, Kind::Line, Kind::Refresh}));
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, lines[1].x1);
    EXPECT_EQ(lines[0].y1, lines[1].y1);
}

// The last field is stepDx * (1 + fraction), so a step of 20 and a quarter more give 25. It must
// come out as a whole number, because the step is stored as a 16-bit integer.
struct BetweenCase {
    const char* name;
    int direction;
    int stepDx;
    double fraction;
    int sameAsOneTickOf; // the step that puts the scene where the fraction shows it
};

// After one tick from z = 400, a fraction f of the next shows the scene a
// further f x dx along; one tick of dx x (1 + f) from the start puts it there.
TEST_F(AdvanceFrameTest, BetweenTicksShowsTheSceneAFractionOfAStepFurther)
{
    const BetweenCase cases[] = {
        {"forwards, a quarter", 1, 20, 0.25, 25},
        {"forwards, most of a step", 1, 100, 0.75, 175},
        {"backwards, a half", -1, 20, 0.5, 30},
        {"fraction 0 is the tick itself", 1, 40, 0.0, 40},
        {"dx 0 stands still", 1, 0, 0.6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All samples are far ahead at z = 400, so they are still in front after the longest move,
        // 175, and each row has lines to compare.
        const std::vector<Vec3> samples{{-50, -50, 400}, {0, -50, 400}, {50, -50, 400}};
        state->settings.DisplayMode = DisplayMode::Both;
        state->playback.Direction = static_cast<std::int16_t>(c.direction);

        // The reference is drawn first, from the same start but with the single longer step.
        // AdvanceFrame moves the scene in place, so the segment has to be added afresh before the
        // real tick below.
        state->scene.SegmentCount = 0;
        addSegment(state->scene, samples);
        state->settings.StepDx = static_cast<std::int16_t>(c.sameAsOneTickOf);
        RecordingArea expected;
        AdvanceFrame(*state, expected);

        state->scene.SegmentCount = 0;
        addSegment(state->scene, samples);
        state->settings.StepDx = static_cast<std::int16_t>(c.stepDx);
        AdvanceFrame(*state, area);
        // Kept to show later that drawing between ticks left the scene alone.
        const double zAfterTick = state->scene.ScenePoints[0][1].z;
        RecordingArea between;
        auto scratch = std::make_unique<SceneModel>();
        // Forwards with a step of 20 and a quarter, the tick has put z at 380 and this draws it at
        // 375, the same as 400 - 25 in the reference.
        DrawBetweenTicks(*state, c.fraction, *scratch, between);

        const auto lines = between.lines();
        const auto reference = expected.lines();
        ASSERT_EQ(lines.size(), reference.size());
        // Two empty lists would match as well, so the row has to have drawn something.
        ASSERT_FALSE(lines.empty());
        // The coordinates are compared exactly. That works because the steps and fractions used
        // here add up without rounding, so both routes project the very same z.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].color, reference[i].color) << "line " << i;
            EXPECT_EQ(lines[i].x1, reference[i].x1) << "line " << i;
            EXPECT_EQ(lines[i].y1, reference[i].y1) << "line " << i;
            EXPECT_EQ(lines[i].x2, reference[i].x2) << "line " << i;
            EXPECT_EQ(lines[i].y2, reference[i].y2) << "line " << i;
        }
        EXPECT_EQ(between.events.front().kind, Kind::Clear);
        EXPECT_EQ(between.events.back().kind, Kind::Refresh);
        // The flight itself stays on the whole tick, and the next tick is a whole step.
        EXPECT_EQ(state->scene.ScenePoints[0][1].z, zAfterTick);
        AdvanceFrame(*state, area);
        // The next tick counts from the whole tick. If the fraction had been kept in the state, z
        // would be off by fraction * stepDx.
        EXPECT_DOUBLE_EQ(state->scene.ScenePoints[0][1].z, zAfterTick - c.direction * c.stepDx);
    }
}

} // namespace
