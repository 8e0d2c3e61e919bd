/*
 * Checks the classical image of the 600 x 360 window, where a point falls at (300 + 100 * x / z,
 * 180 + 100 * y / z). Each test draws a scene into a RecordingArea and compares the recorded
 * yellow lines with coordinates worked out by hand. A segment is drawn from its first and last
 * samples alone: as a line when both are in front, as a ray when one is, and not at all when
 * neither is.
 */
#include "render/classical.h"

#include "recordingarea.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

struct Drawn {
    double x1, y1, x2, y2; // in the picture's own coordinates
};

struct ClassicalCase {
    const char* name;
    std::vector<Vec3> samples;
    std::optional<Drawn> drawn;
};

// A ray starts at the image of the endpoint in front, whichever sample that is, and runs 960
// pixels: from 400 to 1360, or upwards from 230 to -730. For a line through the viewer the ray has
// no direction, and it goes to the centre instead.
TEST(DrawClassical, DrawsThePerspectiveImageOrARayFromTheFrontEndpoint)
{
    const ClassicalCase cases[] = {
        {"both in front", {{10, 0, 10}, {10, 0, 30}}, Drawn{400, 180, 333.3333333, 180}},
        {"only the endpoints count", {{10, 0, 10}, {0, 0, -5}, {10, 0, 30}},
         Drawn{400, 180, 333.3333333, 180}},
        {"ray, first endpoint in front", {{10, 0, 10}, {10, 0, -10}}, Drawn{400, 180, 1360, 180}},
        {"ray, last endpoint in front", {{10, 0, -10}, {10, 0, 10}}, Drawn{400, 180, 1360, 180}},
        {"ray straight up", {{0, 10, 20}, {0, -30, -20}}, Drawn{300, 230, 300, -730}},
        {"line through the viewer goes to the centre", {{10, 0, 10}, {-20, 0, -20}},
         Drawn{400, 180, 300, 180}},
        {"z = 0 counts as behind", {{10, 0, 0}, {10, 0, 20}}, Drawn{350, 180, 1310, 180}},
        {"both behind", {{10, 0, -10}, {5, 5, 0}}, std::nullopt},
        {"in front close to z = 0, beyond 32000", {{10, 0, 0.01}, {10, 0, 20}}, std::nullopt},
        {"ray from close to z = 0, beyond 32000", {{10, 0, 0.01}, {10, 0, -10}}, std::nullopt},
        {"image overflows", {{-1e10, 0, 1e-300}, {10, 0, 20}}, std::nullopt},
        {"ray whose squared length overflows", {{1, 0, 1e80}, {1e80, 0, -1e80}},
         Drawn{300, 180, 1260, 180}},
        {"ray whose squared length underflows", {{1e-100, 0, 1e-100}, {1e-100, 0, -1e-100}},
         Drawn{400, 180, 1360, 180}},
    };
    // The last two rows guard the ray's direction, which comes from products of coordinates. With
    // coordinates of 1e80 the products are about 1e160 and their squares overflow; with 1e-100
    // they are about 1e-200 and their squares vanish, which must not be mistaken for a line
    // through the viewer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = std::make_unique<SceneModel>();
        addSegment(*scene, c.samples);
        RecordingArea area;
        DrawClassical(*scene, area);
        // The colour is set once whether or not a line follows, so it is checked before the rows
        // without one are left.
        EXPECT_EQ(area.colors(), std::vector<Rgb>{kYellow});
        EXPECT_TRUE(area.allFinite());
        const auto lines = area.lines();
        if (!c.drawn) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x1, c.drawn->x1, 1e-4);
        EXPECT_NEAR(lines[0].y1, c.drawn->y1, 1e-4);
        EXPECT_NEAR(lines[0].x2, c.drawn->x2, 1e-4);
        EXPECT_NEAR(lines[0].y2, c.drawn->y2, 1e-4);
    }
}

TEST(DrawClassical, GivesTheClassicalImageOfTheSampleSeenWithAberration)
{
    auto scene = std::make_unique<SceneModel>();
    // Two equal samples still give one line, of no length: 300 + 100 * 3 / 12 = 325 and 180 + 100
    // * 4 / 12 = 213.33.
    addSegment(*scene, {{3, 4, 12}, {3, 4, 12}});
    RecordingArea area;
    DrawClassical(*scene, area);
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 325.0, 1e-4);
    EXPECT_NEAR(lines[0].y1, 213.3333333, 1e-4);
}

TEST(DrawClassical, OneLinePerSegmentInSegmentOrder)
{
    auto scene = std::make_unique<SceneModel>();
    RecordingArea empty;
    // Even an empty scene sets the colour.
    DrawClassical(*scene, empty);
    EXPECT_EQ(empty.colors(), std::vector<Rgb>{kYellow});
    EXPECT_TRUE(empty.lines().empty());

    addSegment(*scene, {{10, 0, 10}, {10, 0, 30}});
    // Wholly behind, so it adds no line, and lines[1] below belongs to the third segment.
    addSegment(*scene, {{10, 0, -10}, {5, 5, 0}});
    addSegment(*scene, {{0, 10, 20}, {0, -30, -20}});
    RecordingArea area;
    DrawClassical(*scene, area);
    const auto lines = area.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].x1, 400, 1e-4);
    EXPECT_NEAR(lines[1].y1, 230, 1e-4);
}

} // namespace
