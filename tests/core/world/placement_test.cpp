#include "world/placement.h"
#include "world/worldreader.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

World worldOf(std::vector<WorldSegment> segments)
{
    World world;
    world.segments = std::move(segments);
    return world;
}

// The default placement with some fields changed.
template <typename Change>
WorldPlacement placement(Change change)
{
    WorldPlacement p;
    change(p);
    return p;
}

// A box of 2 x 1 x 0.5 from the origin, as its two corners.
const World kBox = worldOf({{{0, 0, 0}, {2, 1, 0.5}}});

struct PlaceCase {
    std::string name;
    World world;
    WorldPlacement placement;
    Vec3 low, high; // the placed bounds, worked out by hand
    double scale;   // the scale placing reports
};

class Placing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, PutsTheBoundsWhereTheyBelong)
{
    const PlaceCase& c = GetParam();
    World world = c.world;
    const Result<WorldPlaced> placed = PlaceWorld(world, c.placement);
    ASSERT_TRUE(placed.ok()) << placed.reason();
    EXPECT_DOUBLE_EQ(placed->scale, c.scale);
    const auto bounds = BoundsOf(world);
    ASSERT_TRUE(bounds);
    for (const auto& [got, want] : {std::pair(bounds->low, c.low), std::pair(bounds->high, c.high)}) {
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
        EXPECT_NEAR(got.z, want.z, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorldPlace, Placing,
    ::testing::Values(
        // Largest side 2 becomes 1000: 1000 x 500 x 250, centred on the axis,
        // the near face 300 ahead.
        PlaceCase{"fitted", kBox, placement([](WorldPlacement& p) { p.fit = true; }), {-500, -250, 300}, {500, 250, 550}, 500},
        // The scale multiplies the fitted size; the move comes last.
        PlaceCase{"fitted, scaled and moved", kBox, placement([](WorldPlacement& p) { p.scale = 0.5; p.move = {10, 0, 100}; p.fit = true; }),
                  {-240, -125, 250}, {260, 125, 375}, 250},
        // Fitted is set ahead whether asked or not, and tiny models grow.
        PlaceCase{"fitted and ahead", worldOf({{{0, 0, 0}, {0.001, 0.004, 0.002}}}),
                  placement([](WorldPlacement& p) { p.ahead = true; p.fit = true; }), {-125, -500, 300}, {125, 500, 800}, 250000},
        // Deeper than half its size: the near face as far ahead as it is deep.
        PlaceCase{"ahead, deep", worldOf({{{-1, 2, 4}, {3, 4, 10}}}), placement([](WorldPlacement& p) { p.scale = 2; p.ahead = true; }),
                  {-4, -2, 12}, {4, 2, 24}, 2},
        // Flat, 10 x 10 and no depth: half its side ahead, not on the traveller.
        PlaceCase{"ahead, flat", worldOf({{{0, 0, 0}, {10, 10, 0}}}), placement([](WorldPlacement& p) { p.ahead = true; }), {-5, -5, 5},
                  {5, 5, 5}, 1},
        // A world of no size still starts at a distance.
        PlaceCase{"ahead, a point", worldOf({{{3, 3, 3}, {3, 3, 3}}}), placement([](WorldPlacement& p) { p.ahead = true; p.fit = true; }),
                  {0, 0, 300}, {0, 0, 300}, 1},
        // A pole 2 high along a Z-up file's z, read as the readers read it
        // (along -z), stands up: its height runs up the picture (-y).
        PlaceCase{"z up", worldOf({{{0, 0, 0}, {0, 0, -2}}}), placement([](WorldPlacement& p) { p.up = WorldUp::Z; }), {0, -2, 0},
                  {0, 0, 0}, 1},
        // Turned about its centre (11, 0, 0): along x becomes along z.
        PlaceCase{"turned about its centre", worldOf({{{10, 0, 0}, {12, 0, 0}}}),
                  placement([](WorldPlacement& p) { p.turn = {90, 0, 0}; }), {11, 0, -1}, {11, 0, 1}, 1},
        // The turn comes before fitting: the long side, turned to the depth,
        // sets the scale and the distance.
        PlaceCase{"turned, then fitted", kBox, placement([](WorldPlacement& p) { p.fit = true; p.turn = {90, 0, 0}; }),
                  {-125, -250, 300}, {125, 250, 1300}, 500}),
    RowName());

// A Z-up file read as the readers read every model: its height ends up along
// the picture's y, upwards, and its -y side, the front, towards the traveller.
TEST(WorldPlace, AZUpModelStandsUp)
{
    World world;
    // A mast 3 high on a foot that points forward (-y in a Z-up file).
    ASSERT_TRUE(ReadWorld("v 0 0 0\nv 0 0 3\nv 0 -1 0\nl 1 2\nl 1 3\n", WorldFormat::Obj, world).ok());
    ASSERT_TRUE(PlaceWorld(world, placement([](WorldPlacement& p) { p.up = WorldUp::Z; })).ok());
    ASSERT_EQ(world.segments.size(), 2u);
    std::vector<Vec3> tips;
    for (const WorldSegment& s : world.segments)
        tips.push_back(s.a == Vec3{} ? s.b : s.a);
    EXPECT_EQ(tips, (std::vector<Vec3>{{0, -3, 0}, {0, 0, -1}}));
}

struct TurnCase {
    std::string name;
    Vec3 turn;
    Vec3 from, to;
};

class Turning : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turning, MapsAnAxisOntoTheDocumentedOne)
{
    const TurnCase& c = GetParam();
    EXPECT_EQ(TurnPoint(c.from, c.turn), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    WorldPlace, Turning,
    ::testing::Values(TurnCase{"yaw 90, right side away", {90, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                      TurnCase{"yaw 90, front to the right", {90, 0, 0}, {0, 0, -1}, {1, 0, 0}},
                      TurnCase{"yaw -90, right side near", {-90, 0, 0}, {1, 0, 0}, {0, 0, -1}},
                      TurnCase{"yaw 450 is yaw 90", {450, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                      TurnCase{"pitch 90, front up", {0, 90, 0}, {0, 0, -1}, {0, -1, 0}},
                      TurnCase{"pitch 90, top away", {0, 90, 0}, {0, -1, 0}, {0, 0, 1}},
                      TurnCase{"roll 90, top to the right", {0, 0, 90}, {0, -1, 0}, {1, 0, 0}},
                      TurnCase{"yaw, then pitch", {90, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"yaw, pitch, then roll", {90, 90, 90}, {1, 0, 0}, {-1, 0, 0}},
                      TurnCase{"half a yaw", {180, 0, 0}, {1, 2, 3}, {-1, 2, -3}}),
    RowName());

TEST(WorldPlace, ATurnKeepsLengths)
{
    const Vec3 p{3, -4, 12};
    const Vec3 q = TurnPoint(p, {33, -71, 12.5});
    EXPECT_NEAR(norm(q), 13.0, 1e-12);
    EXPECT_NE(q, p);
}

TEST(WorldPlace, RefusedPlacementsLeaveTheWorldWhole)
{
    const std::vector<std::pair<std::string, WorldPlacement>> refused = {
        {"too large", placement([](WorldPlacement& p) { p.scale = 1e160; })},
        {"fitted, then too large", placement([](WorldPlacement& p) { p.scale = 1e157; p.fit = true; })},
        {"a turn that is no number", placement([](WorldPlacement& p) { p.turn = {0, std::nan(""), 0}; })},
        {"an infinite turn", placement([](WorldPlacement& p) { p.turn = {INFINITY, 0, 0}; })},
    };
    for (const auto& [name, placement] : refused) {
        World world = kBox;
        EXPECT_FALSE(PlaceWorld(world, placement).ok()) << name;
        EXPECT_EQ(world.segments, kBox.segments) << name;
    }
}

} // namespace
