/*
 * Checks DrawSegment by passing it endpoints measured from the picture's centre and reading back
 * the lines a RecordingArea received. One test walks a table of shifts and limits, where a row
 * without an expected line means that nothing may be drawn. The other sends an endpoint too large
 * for a float and checks that the slope survives.
 */
#include "render/lineoutput.h"

#include "recordingarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct Drawn {
    float x1, y1, x2, y2;
};

struct SegmentCase {
    const char* name;
    double x1, y1, x2, y2;
    std::optional<Drawn> drawn; // in the picture's own coordinates
};

TEST(DrawSegment, DropsLinesBeyond32000AndShiftsTheRestToThePictureOrigin)
{
    // The second row needs the shift done in double: -299.9 + 300 gives 0.1, whereas -299.9
    // rounded to float first leaves about 0.100006, far outside the four units in the last place
    // that EXPECT_FLOAT_EQ allows.
    const SegmentCase cases[] = {
        {"shifted by 300 and 180", 12.5, -7.25, -300, -180, Drawn{312.5f, 172.75f, 0, 0}},
        {"shifted before the rounding to float", -299.9, -179.9, 0, 0,
         Drawn{0.1f, 0.1f, 300, 180}},
        {"x1 at the limit is drawn", 32000, 0, 0, 0, Drawn{32300, 180, 300, 180}},
        {"x1 over the limit", 32000.5, 0, 0, 0, std::nullopt},
        {"y1 over the limit", 0, 32000.5, 0, 0, std::nullopt},
        {"x2 over the limit", 0, 0, 32000.5, 0, std::nullopt},
        {"y2 over the limit", 0, 0, 0, 32000.5, std::nullopt},
        {"no lower limit", -1e5, 0, 0, 0, Drawn{-99700, 180, 300, 180}},
        {"no lower limit on y", 0, -1e5, 0, 0, Drawn{300, -99820, 300, 180}},
        {"a line wholly far below the float range shows nothing", -1e300, 0, -1e299, 10,
         std::nullopt},
    };
    for (const auto& c : cases) {
        RecordingArea area;
        DrawSegment(area, c.x1, c.y1, c.x2, c.y2);
        const auto lines = area.lines();
        // DrawSegment must leave the choice of colour to its caller.
        EXPECT_TRUE(area.colors().empty()) << c.name;
        if (!c.drawn) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(lines[0].x1, c.drawn->x1) << c.name;
        EXPECT_FLOAT_EQ(lines[0].y1, c.drawn->y1) << c.name;
        EXPECT_FLOAT_EQ(lines[0].x2, c.drawn->x2) << c.name;
        EXPECT_FLOAT_EQ(lines[0].y2, c.drawn->y2) << c.name;
    }
}

// Such points come from samples seen almost straight sideways.
TEST(DrawSegment, KeepsTheDirectionOfALineFromBeyondTheFloatRange)
{
    RecordingArea area;
    DrawSegment(area, -1e300, -1e299, 0, 0);
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(area.allFinite());
    EXPECT_LT(lines[0].x1, -1e20f);
    // Seen from the centre, the slope must stay -1e299 / -1e300 = 0.1, so x and y have to shrink
    // by the same factor; clamping each on its own would turn the line.
    EXPECT_NEAR((lines[0].y1 - 180.0) / (lines[0].x1 - 300.0), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(lines[0].x2, 300);
    EXPECT_FLOAT_EQ(lines[0].y2, 180);
}

} // namespace
