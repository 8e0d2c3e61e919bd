/*
 * Checks a lab view's address in both directions: ParseLabView reads key=value pairs into a
 * LabView, and LabViewHash writes a LabView as such a text. The first test is a table whose
 * expectations are edits to a default LabView, so an ignored value shows up as a default left in
 * place. The tests after it write views, compare the text, and read it back, for solid drawing,
 * free flights, placements and edges. The last two cover the helpers that limit the crease angle
 * and the picture's device pixels. No state is shared between the tests.
 */
#include "lab/labview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One address and the view it must give, told as the difference from a default view. A row whose
// function does nothing says that the whole address leaves the defaults standing.
struct HashCase {
    const char* name;
    const char* hash;
    std::function<void(LabView&)> expect; // applied to the defaults
};

TEST(LabView, AnAddressGivesItsViewWithBadValuesClampedOrLeftAtTheirDefaults)
{
    const std::vector<HashCase> cases = {
        {"empty", "", [](LabView&) {}},
        {"the example",
         "#scene=tunnel&beta=0.8&at=600&mode=2&colour=plain&yaw=0&pitch=0&zoom=1&play=0&size=600x360",
         [](LabView& v) {
             // Only differences from the defaults are set, so the keys passed over here, such as
             // scene=tunnel, mode=2 and zoom=1, must name the default values. The leading # is
             // accepted as well.
             v.beta = 0.8;
             v.at = 600;
             v.play = false;
             v.width = 600;
             v.height = 360;
         }},
        {"every key", "scene=helix&beta=0.25&at=-40.5&mode=0&colour=spectrum&temperature=3000"
                      "&searchlight=1&yaw=-30&pitch=12.5&zoom=2.5&play=1",
         [](LabView& v) {
             v.scene = "helix";
             v.beta = 0.25;
             v.at = -40.5;
             v.mode = 0;
             v.light = {ColourMode::Spectrum, 3000, true};
             v.camera = {-30, 12.5, 2.5};
         }},
        {"beyond the ranges", "beta=1.5&mode=7&temperature=99&pitch=120&zoom=0&at=1e9&size=1x99999",
         [](LabView& v) {
             // A number beyond its range is moved to the nearest end instead of being dropped:
             // beta 1.5 becomes 0.99, at 1e9 becomes 1e6. The two sides of size are clamped
             // separately, so 1x99999 gives the smallest width and the largest height.
             v.beta = 0.99;
             v.mode = 2;
             v.light.temperature = 1000;
             v.camera.pitchDeg = 90;
             v.camera.zoom = 1;
             v.at = 1e6;
             v.width = kLabMinPicture;
             v.height = kLabMaxPicture;
         }},
        {"below the ranges", "beta=-0.2&mode=-1&pitch=-91&zoom=-3",
         [](LabView& v) {
             v.beta = 0;
             v.mode = 0;
             v.camera.pitchDeg = -90;
             // Zoom has 1 as its lower end, so 0 in the row above and -3 here both give 1.
             v.camera.zoom = 1;
         }},
        {"a world drawn solid", "world=city&solid=shaded",
         [](LabView& v) {
             // The world key fills the same scene field as the scene key does; the flag alone
             // tells the two apart. When both are given the later wins, so
             // world=lattice&scene=lattice further down ends as a scene.
             v.scene = "city";
             v.world = true;
             v.solid = SolidMode::Shaded;
         }},
        {"beta kept on its grid", "beta=0.456", [](LabView& v) { v.beta = 0.46; }},
        {"yaw wrapped round", "yaw=270", [](LabView& v) { v.camera.yawDeg = -90; }},
        {"not numbers, unknown words and keys",
         "beta=fast&at=&mode=two&colour=sepia&searchlight=yes&play=maybe&yaw=nan&zoom=inf"
         "&size=big&speed=3&=1&beta&solid=glass&solid=",
         [](LabView&) {}},
        {"a scene name that is no word", "scene=../../etc/passwd", [](LabView&) {}},
        {"the last of two values", "beta=0.3&beta=0.7", [](LabView& v) { v.beta = 0.7; }},
        {"a world and its placement", "world=lattice&scale=0.25&move=10,-2.5,1e3&ahead=1",
         [](LabView& v) {
             v.scene = "lattice";
             v.world = true;
             v.placement.scale = 0.25;
             v.placement.ahead = true;
             v.placement.move = {10, -2.5, 1000};
         }},
        {"a scene named after a world of the same name", "world=lattice&scene=lattice",
         [](LabView& v) { v.scene = "lattice"; }},
        {"a move's commas escaped, as links may carry them, and blanks", "world=city&move=1%2C%202%2c-3",
         [](LabView& v) {
             v.scene = "city";
             v.world = true;
             // The escapes are decoded before the numbers are read, in either letter case:
             // 1%2C%202%2c-3 becomes "1, 2,-3", and the blank before the 2 is allowed.
             v.placement.move = {1, 2, -3};
         }},
        {"a placement beside a scene", "scene=helix&scale=2&ahead=1", [](LabView& v) {
             v.scene = "helix";
             // Placement keys count without a world key too, and do not turn the scene into a
             // world.
             v.placement.scale = 2;
             v.placement.ahead = true;
         }},
        {"a scale not above 0, not a number or infinite", "scale=0&scale=-1&scale=x&scale=1e999",
         [](LabView&) {}},
        {"the smallest and largest scales taken as they are", "scale=1e-300&scale=1e300",
         [](LabView& v) { v.placement.scale = 1e300; }},
        {"moves that are not three finite numbers",
         "move=1,2&move=1,2,3,4&move=1,,3&move=1,2,nan&move=1,2,1e999&move=1;2;3&move=%zz,1,2",
         [](LabView&) {}},
        {"ahead that is not 0 or 1", "ahead=yes&ahead=2", [](LabView&) {}},
        {"a fitted model, Z-up and turned", "world=city&fit=1&up=z&turn=90,-15.5,1e2",
         [](LabView& v) {
             v.scene = "city";
             v.world = true;
             v.placement.fit = true;
             // Only the small letter is taken: up=Z is among the refused values in the next row.
             v.placement.up = WorldUp::Z;
             v.placement.turn = {90, -15.5, 100};
         }},
        {"fit, up and turns that are not theirs", "fit=yes&up=x&up=Z&turn=1,2&turn=1,2,inf", [](LabView&) {}},
        {"a world name that is no word", "world=../city", [](LabView&) {}},
        {"a world's creases at an angle of its own", "world=city&edges=creases&crease=12.5",
         [](LabView& v) {
             v.scene = "city";
             v.world = true;
             v.edges = {true, 12.5};
         }},
        {"every edge again, after creases", "edges=creases&edges=all", [](LabView&) {}},
        {"crease angles beyond 0 to 180 clamped", "crease=-5&edges=creases&crease=999",
         [](LabView& v) { v.edges = {true, 180}; }},
        {"edges and crease angles that are not theirs", "edges=some&edges=Creases&crease=wide&crease=nan",
         [](LabView&) {}},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh default for each row, so that no row's edits reach the next.
        LabView expected;
        c.expect(expected);
        const LabView view = ParseLabView(c.hash);
        EXPECT_EQ(view.scene, expected.scene);
        EXPECT_EQ(view.world, expected.world);
        EXPECT_EQ(view.placement, expected.placement);
        EXPECT_EQ(view.edges.creasesOnly, expected.edges.creasesOnly);
        EXPECT_EQ(view.edges.creaseDegrees, expected.edges.creaseDegrees);
        // Beta is put on its grid of hundredths, which may leave a rounding error, hence the
        // tolerance; the other numbers are compared exactly.
        EXPECT_NEAR(view.beta, expected.beta, 1e-12);
        EXPECT_EQ(view.at, expected.at);
        EXPECT_EQ(view.mode, expected.mode);
        EXPECT_EQ(view.light.mode, expected.light.mode);
        EXPECT_EQ(view.light.temperature, expected.light.temperature);
        EXPECT_EQ(view.light.searchlight, expected.light.searchlight);
        EXPECT_EQ(view.camera, expected.camera);
        EXPECT_EQ(view.solid, expected.solid);
        EXPECT_EQ(view.play, expected.play);
        EXPECT_EQ(view.width, expected.width);
        EXPECT_EQ(view.height, expected.height);
    }
}

TEST(LabView, TheAddressOfAViewReadsBackAsTheSameView)
{
    LabView view;
    view.scene = "lattice";
    // These values must already be ones the reader keeps as they are: beta on its grid and yaw
    // within half a turn. A beta of 0.456 would come back as 0.46 and the views would differ.
    view.beta = 0.9;
    view.at = 1234.5;
    view.mode = 1;
    view.light = {ColourMode::Doppler, 7250, true};
    view.camera = {-172.5, -33.3, 6.25};
    view.play = false;
    view.width = 800;
    view.height = 480;
    const std::string hash = LabViewHash(view);
    EXPECT_EQ(hash, "scene=lattice&beta=0.9&at=1234.5&mode=1&colour=doppler&temperature=7250"
                    "&searchlight=1&yaw=-172.5&pitch=-33.3&zoom=6.25&play=0&size=800x480");
    EXPECT_EQ(ParseLabView(hash), view);
    // The default view must survive the round trip too, so what the writer leaves out has to be
    // what the reader assumes.
    EXPECT_EQ(ParseLabView(LabViewHash(LabView{})), LabView{});
    // Drawn solid, the address says how; drawn as lines it says nothing.
    for (const SolidWord& w : kSolidWords) {
        SCOPED_TRACE(w.word);
        view.solid = w.mode;
        const std::string solid = LabViewHash(view);
        // The key is there exactly when the mode is not None, and the read back below shows that
        // its absence is read as None.
        EXPECT_EQ(solid.find("solid=") != std::string::npos, w.mode != SolidMode::None);
        EXPECT_EQ(ParseLabView(solid), view);
    }
}

// A free flight's address takes another page to the same place, at the same
// speed along the same heading, with the same clocks; the traveller's
// numbers are written in full, and nonsense in them leaves the rest alone.
TEST(LabView, AFreeFlightsAddressHoldsPlaceVelocityAndTimes)
{
    LabView view;
    view.scene = "city";
    view.world = true;
    view.thrust = 1.25;
    // The heading has length 1 (0.36 + 0.64), so its parts can be compared directly with those
    // read back.
    Traveller t = TravellerAt({-12.5, 3.25, 4077.125}, {0.6, 0.0, 0.8}, 0.987654321);
    t.sceneTime = 71.123456789;
    t.ownTime = 12.5;
    t.distance = 5000.25;
    view.traveller = t;
    const std::string hash = LabViewHash(view);
    EXPECT_NE(hash.find("&thrust=1.25"), std::string::npos) << hash;
    EXPECT_NE(hash.find("&fly=-12.5,3.25,4077.125&velocity="), std::string::npos) << hash;
    const LabView back = ParseLabView(hash);
    // Stops the test here if there is no traveller, since the lines below dereference the
    // optional.
    ASSERT_TRUE(back.traveller.has_value());
    EXPECT_EQ(back.traveller->position, t.position);
    // Speed and heading travel together as one velocity vector and are worked out again on
    // reading, so they agree only to rounding. Place, times and distance are written as they are
    // and must match exactly.
    EXPECT_NEAR(back.traveller->beta(), t.beta(), 1e-15);
    EXPECT_NEAR(back.traveller->rapidity, t.rapidity, 1e-14);
    EXPECT_NEAR(back.traveller->heading.x, 0.6, 1e-15);
    EXPECT_NEAR(back.traveller->heading.z, 0.8, 1e-15);
    EXPECT_EQ(back.traveller->sceneTime, t.sceneTime);
    EXPECT_EQ(back.traveller->ownTime, t.ownTime);
    EXPECT_EQ(back.traveller->distance, t.distance);
    EXPECT_EQ(back.thrust, 1.25);

    // The straight flight writes none of it.
    EXPECT_EQ(LabViewHash(LabView{}).find("fly="), std::string::npos);
    EXPECT_FALSE(ParseLabView(LabViewHash(LabView{})).traveller.has_value());

    // A velocity, a time or a thrust that cannot be read is left as it was;
    // a velocity or a time without a place to fly from is no free flight.
    const LabView bad = ParseLabView("world=city&fly=1,2,3&velocity=x,0,0&t=-5&tau=nan&thrust=99");
    // The place alone makes a free flight: with the velocity unreadable the traveller is at rest,
    // with rapidity 0. The negative t and the tau that is no number leave both clocks at 0, while
    // thrust=99 is a number and is clamped to the largest.
    ASSERT_TRUE(bad.traveller.has_value());
    EXPECT_EQ(bad.traveller->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(bad.traveller->rapidity, 0.0);
    EXPECT_EQ(bad.traveller->sceneTime, 0.0);
    EXPECT_EQ(bad.traveller->ownTime, 0.0);
    EXPECT_EQ(bad.thrust, kLabMaxThrust);
    EXPECT_FALSE(ParseLabView("world=city&velocity=0,0,0.5&t=3").traveller.has_value());
}

// A world's placement is written exactly, with its name, so that the same
// address places it as kestrun-render's options do; a scene's address keeps
// the placement only when it is not the default (a world of one's own flew).
TEST(LabView, AWorldsAddressHoldsItsPlacementExactly)
{
    LabView world;
    world.scene = "station";
    world.world = true;
    world.placement.scale = 0.1;
    world.placement.ahead = true;
    world.placement.move = {-0.3, 1e-7, 12345.678};
    world.placement.fit = true;
    world.placement.up = WorldUp::Z;
    world.placement.turn = {-0.5, 90, 1e-3};
    const std::string hash = LabViewHash(world);
    // Cutting at "&beta" leaves the name and the placement. The numbers take a short form, 1e-7 as
    // 1e-07 and 1e-3 as 0.001, yet must read back to the same doubles for the comparison below to
    // hold.
    EXPECT_EQ(hash.substr(0, hash.find("&beta")),
              "world=station&scale=0.1&move=-0.3,1e-07,12345.678&ahead=1&fit=1&up=z&turn=-0.5,90,0.001");
    EXPECT_EQ(ParseLabView(hash), world);

    // For a world even the default placement is written in full, whereas the default scene below
    // writes no scale.
    world.placement = {};
    EXPECT_EQ(LabViewHash(world).substr(0, LabViewHash(world).find("&beta")),
              "world=station&scale=1&move=0,0,0&ahead=0&fit=0&up=y&turn=0,0,0");
    EXPECT_EQ(ParseLabView(LabViewHash(world)), world);

    LabView scene;
    EXPECT_EQ(LabViewHash(scene).find("scale="), std::string::npos);
    scene.placement.ahead = true;
    EXPECT_EQ(ParseLabView(LabViewHash(scene)), scene);
}

// A world's edges go with its placement, each key only when not the
// default: an address of every edge at the default angle says nothing of them.
TEST(LabView, AWorldsEdgesAreInItsAddressWhenNotEveryEdge)
{
    struct Case {
        const char* name;
        WorldEdges edges;
        const char* written; // what follows the placement, up to "&beta"
    };
    const Case cases[] = {
        {"every edge", {}, ""},
        {"creases at the default angle", {true, 30}, "&edges=creases"},
        {"creases at an angle of their own", {true, 47.25}, "&edges=creases&crease=47.25"},
        {"every edge, an angle chosen for later", {false, 0}, "&crease=0"},
        {"creases at the widest angle", {true, 180}, "&edges=creases&crease=180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same edges must give the same keys for a world and for a scene, though only the
        // world has a placement written before them.
        for (const bool world : {true, false}) {
            LabView view;
            view.scene = world ? "station" : "helix";
            view.world = world;
            view.edges = c.edges;
            const std::string hash = LabViewHash(view);
            // The 11 is the length of "&turn=0,0,0", the last of the placement's keys. A scene
            // with the default placement has none of these, so its edges start at the first "&",
            // right after the name.
            const std::size_t from = world ? hash.find("&turn=0,0,0") + 11 : hash.find('&');
            EXPECT_EQ(hash.substr(from, hash.find("&beta") - from), c.written) << hash;
            EXPECT_EQ(ParseLabView(hash), view);
        }
    }
}

TEST(LabView, TheEdgesControlsAreKeptWithinTheirRange)
{
    EXPECT_EQ(LabEdges(true, 45), (WorldEdges{true, 45}));
    EXPECT_EQ(LabEdges(false, -1), (WorldEdges{false, 0}));
    EXPECT_EQ(LabEdges(true, 200), (WorldEdges{true, 180}));
    // An angle that is not finite falls back to the default instead of being clamped: 200 gives
    // 180, but infinity does not. The choice of creases is kept either way.
    EXPECT_EQ(LabEdges(true, std::nan("")), (WorldEdges{true, WorldEdges{}.creaseDegrees}));
    EXPECT_EQ(LabEdges(true, INFINITY), (WorldEdges{true, WorldEdges{}.creaseDegrees}));
}

// However large the address's size and the display's ratio, the picture's
// pixels stay within bounds a page can hold, in the asked proportion.
TEST(LabView, ThePicturesDevicePixelsAreBoundedInProportion)
{
    struct Case {
        const char* name;
        double width, height, ratio;
        LabDevicePicture expected;
    };
    // Worked rows: 600.4 by 360.3 at ratio 2 is 1200.8 by 720.6, rounded to 1201 by 721. 8000 by
    // 100 shrinks by 4096/8000 to 4096 by 51.2, hence 51. 4096 by 4096 at ratio 3 is held by the
    // total of 4096 x 2048 = 8388608 pixels, whose square root is about 2896.3, hence 2896 a side.
    const Case cases[] = {
        {"as asked at ratio 1", 600, 360, 1, {600, 360, false}},
        {"as asked at ratio 2, rounded", 600.4, 360.3, 2, {1201, 721, false}},
        {"the most pixels in all, exactly", 4096, 2048, 1, {4096, 2048, false}},
        {"the largest address at ratio 3", 4096, 4096, 3, {2896, 2896, true}},
        {"a side too long", 8000, 100, 1, {4096, 51, true}},
        {"a wide page at ratio 3", 1900, 1140, 3, {3739, 2243, true}},
        {"nothing, or not numbers", 0, std::nan(""), -1, {1, 1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabDevicePicture p = LabDevicePictureOf(c.width, c.height, c.ratio);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        // The flag tells that the picture was made smaller than asked. Exactly at the limit it
        // stays false, and so it does when unusable input is raised to 1 by 1.
        EXPECT_EQ(p.bounded, c.expected.bounded);
        EXPECT_LE(p.width, kLabMaxDeviceSide);
        EXPECT_LE(p.height, kLabMaxDeviceSide);
        // The side limits alone do not ensure this: 4096 by 4096 would meet both and still hold
        // twice the pixels allowed.
        EXPECT_LE(double(p.width) * p.height, kLabMaxDevicePixels);
    }
}

} // namespace
