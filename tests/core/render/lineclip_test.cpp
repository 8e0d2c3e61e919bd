/*
 * Checks clipLine, which cuts a line to a rectangle and returns the part inside, or nothing if the
 * line misses it or has an end that is not finite. The table runs from lines that need no cut to
 * ends near the largest float and double, where differences and products of coordinates overflow
 * or lose the digits that decide the crossing. A separate test demands that an end already inside
 * is returned unchanged to the last bit.
 */
#include "render/lineclip.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

namespace {

// A picture of 600 x 360 with a margin of 2 on each side.
constexpr ClipRect kArea{-2.0, -2.0, 602.0, 362.0};

// The ends are doubles, so the rows written with floats arrive with the float's rounded value. An
// empty `expected` means that nothing of the line is inside.
struct ClipCase {
    const char* name;
    double x1, y1, x2, y2;
    std::optional<ClippedLine> expected;
};

// These constants have to stay above kCases. ldexp is not a constant expression, so they may be
// set only when the program starts, in the order in which they are defined; a table placed before
// them could read zeros.
const float kTwo60 = std::ldexp(1.0f, 60);
const float kTwo100 = std::ldexp(1.0f, 100);
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Lines through the origin with slope 0.6 enter at (-2, -1.2) and leave at (602, 361.2).
const ClippedLine kSlopeSixTenths{-2.0, -1.2, 602.0, 361.2};

// The steep rows follow y = 2x, which crosses y = -2 at x = -1 and y = 362 at x = 181. The
// off-centre rows pass the picture halfway between y = 100 and y = 300, so at 200, although those
// offsets are lost beside ends of 1e250. In the distant misses the small extra term shifts the
// line far away from the corner it would otherwise graze. Near the largest double, even the
// difference of the two ends, 3.4e308, overflows. A line that only touches the edge still counts
// and comes back with no length.
const ClipCase kCases[] = {
    {"inside_unchanged", 10.5f, 20.25f, 590.0f, 350.0f, ClippedLine{10.5, 20.25, 590.0, 350.0}},
    {"row_from_minus_1e30_to_1e30", -1e30f, 180.0f, 1e30f, 180.0f, ClippedLine{-2.0, 180.0, 602.0, 180.0}},
    {"row_reversed_keeps_direction", 1e30f, 180.0f, -1e30f, 180.0f, ClippedLine{602.0, 180.0, -2.0, 180.0}},
    {"column_from_minus_1e30_to_1e30", 300.0f, -1e30f, 300.0f, 1e30f, ClippedLine{300.0, -2.0, 300.0, 362.0}},
    {"inside_start_kept_far_end_1e20", 300.0f, 180.0f, 1e20f, 6e19f, ClippedLine{300.0, 180.0, 602.0, 361.2}},
    {"far_start_1e30_inside_end_kept", -1e30f, -6e29f, 300.0f, 180.0f, ClippedLine{-2.0, -1.2, 300.0, 180.0}},
    {"both_ends_1e17_outside", -1e17f, -6e16f, 1e17f, 6e16f, kSlopeSixTenths},
    {"both_ends_1e20_outside", -1e20f, -6e19f, 1e20f, 6e19f, kSlopeSixTenths},
    {"both_ends_1e30_outside", -1e30f, -6e29f, 1e30f, 6e29f, kSlopeSixTenths},
    {"both_ends_near_float_max", -3e38f, -1.8e38f, 3e38f, 1.8e38f, kSlopeSixTenths},
    {"steep_both_ends_1e30", -1e30f, -2e30f, 1e30f, 2e30f, ClippedLine{-1.0, -2.0, 181.0, 362.0}},
    {"off_centre_ends_at_2_pow_60", -kTwo60, 100.0f, kTwo60, 300.0f, ClippedLine{-2.0, 200.0, 602.0, 200.0}},
    {"grazes_the_corner", -1e30f, 1e30f, 1e30f, -1e30f, ClippedLine{-2.0, 2.0, 2.0, -2.0}},
    {"one_end_on_the_edge", 602.0f, 100.0f, 1e30f, 100.0f, ClippedLine{602.0, 100.0, 602.0, 100.0}},
    {"misses_beside_the_picture", -1000.0f, 400.0f, 1000.0f, -1200.0f, std::nullopt},
    {"misses_far_away", -kTwo100, kTwo100, kTwo100, -kTwo100 - std::ldexp(1.0f, 80), std::nullopt},
    {"both_ends_beyond_one_side", -1e30f, 400.0f, 1e30f, 1e30f, std::nullopt},
    {"outside_point", 700.0f, 100.0f, 700.0f, 100.0f, std::nullopt},
    {"infinite_end", 10.0f, 10.0f, kInf, 10.0f, std::nullopt},
    {"nan_start", kNaN, 10.0f, 20.0f, 10.0f, std::nullopt},
    // The worlds hand it doubles, beyond the range of a float.
    {"both_ends_1e200_outside", -1e200, -6e199, 1e200, 6e199, kSlopeSixTenths},
    {"both_ends_near_double_max", -1.7e308, -1.02e308, 1.7e308, 1.02e308, kSlopeSixTenths},
    {"steep_both_ends_1e300", -1e300, -2e300, 1e300, 2e300, ClippedLine{-1.0, -2.0, 181.0, 362.0}},
    {"off_centre_ends_at_1e250", -1e250, 100.0, 1e250, 300.0, ClippedLine{-2.0, 200.0, 602.0, 200.0}},
    {"inside_start_kept_far_end_1e300", 300.0, 180.0, 1e300, 6e299, ClippedLine{300.0, 180.0, 602.0, 361.2}},
    {"misses_far_away_at_1e300", -1e300, 1e300, 1e300, -1e300 - 1e290, std::nullopt},
};

void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClipLineTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipLineTest, GivesThePartInsideTheArea)
{
    const ClipCase& c = GetParam();
    const std::optional<ClippedLine> got = clipLine(c.x1, c.y1, c.x2, c.y2, kArea);
    // Ends the row when only one side has a line, so that the comparisons below never read an
    // empty value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got)
        return;
    // The floats' ratios give the slopes to about 7 digits; a crossing taken
    // from a far endpoint in plain double precision is off by pixels.
    constexpr double kTolerance = 1e-4;
    EXPECT_NEAR(got->x1, c.expected->x1, kTolerance);
    EXPECT_NEAR(got->y1, c.expected->y1, kTolerance);
    EXPECT_NEAR(got->x2, c.expected->x2, kTolerance);
    EXPECT_NEAR(got->y2, c.expected->y2, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Lines, ClipLineTest, testing::ValuesIn(kCases),
                         RowName());

// Connected lines stay connected only if an inside endpoint is passed on bit
// for bit, whatever the far end does to the crossing.
TEST(ClipLine, InsideEndpointsComeBackExactly)
{
    // Both numbers have more digits than a float can hold, so passing them through one on the way
    // would change them and fail the exact comparison.
    const double x = 123.45678901234567;
    const double y = 78.901234567890123;
    // The far end goes to either side and up to 1e300. Computing the inside end again from such an
    // end would lose its last digits, or all of them.
    for (const double far : {-1e30, -7.7e12, 1e17, 3e38, -1e300}) {
        const std::optional<ClippedLine> got = clipLine(x, y, far, far * 0.3f, kArea);
        ASSERT_TRUE(got.has_value()) << far;
        EXPECT_EQ(got->x1, x) << far;
        EXPECT_EQ(got->y1, y) << far;
    }
}

} // namespace
