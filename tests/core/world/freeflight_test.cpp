#include "flight/traveller.h"
#include "render/camera.h"
#include "render/piececolours.h"
#include "world/worlddrawing.h"

#include "rasterpicture.h"
#include "recordingarea.h"
#include "shared/sharedstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A small street of boxes ahead of the traveller and on both sides, some
// reaching behind it, so that the picture has near and far, in front and
// beside.
World street(const std::function<Vec3(const Vec3&)>& place)
{
    World world;
    const auto box = [&](Vec3 lo, Vec3 hi) {
        const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                           {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                           {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges)
            world.segments.push_back({place(c[e[0]]), place(c[e[1]])});
    };
    for (int k = -2; k < 8; ++k) {
        box({-6, -4, 10.0 * k}, {-3, 2, 10.0 * k + 6});
        box({3, -7, 10.0 * k + 3}, {7, 2, 10.0 * k + 8});
    }
    box({-1, 1, 40}, {1, 3, 45});
    return world;
}

Vec3 same(const Vec3& p) { return p; }
// The world turned a quarter about the vertical, so that what lay along +z
// lies along +x: (x, y, z) -> (z, y, -x).
Vec3 quarterTurned(const Vec3& p) { return {p.z, p.y, -p.x}; }

SimulationSettings speed(double beta, DisplayMode mode)
{
    SimulationSettings s;
    SetBeta(s, beta);
    s.DisplayMode = mode;
    return s;
}

PieceColours rainbow()
{
    PieceColours colours;
    colours.assign([](double c) {
        const auto v = static_cast<std::uint8_t>(127.5 * (c + 1.0));
        return Rgb{v, static_cast<std::uint8_t>(255 - v), 40};
    });
    return colours;
}

// A traveller that has only coasted along +z draws, line for line and
// colour for colour, the straight flight's frame at its distance.
TEST(FreeFlightWorld, CoastingAlongZIsTheStraightFlight)
{
    const World world = street(same);
    const PieceColours colours = rainbow();
    for (const DisplayMode mode : {DisplayMode::Relativistic, DisplayMode::Both}) {
        const SimulationSettings settings = speed(0.8, mode);
        Traveller traveller = TravellerAt({}, kFlightDirection, 0.8);
        for (int frame = 0; frame < 40; ++frame) {
            Fly(traveller, {}, 0.6 / 60.0, 25.0); // 0.2 units a frame
            const Camera camera(CameraView{10.0 * frame - 200.0, 5.0, 1.0}, 600, 360);
            RecordingArea straight;
            RecordingArea free;
            DrawWorldFrame(world, traveller.position.z, settings, camera, kWorldTolerancePixels,
                           straight, &colours);
            DrawWorldFrame(world, WorldEye{traveller.position, traveller.heading}, settings, camera,
                           kWorldTolerancePixels, free, &colours);
            ASSERT_EQ(traveller.position.x, 0.0);
            ASSERT_EQ(traveller.position.y, 0.0);
            ASSERT_GT(straight.lines().size(), 50u);
            ASSERT_EQ(free.events.size(), straight.events.size()) << frame;
            for (std::size_t i = 0; i < free.events.size(); ++i) {
                const DrawEvent& a = free.events[i];
                const DrawEvent& b = straight.events[i];
                ASSERT_TRUE(a.kind == b.kind && a.color == b.color && a.x1 == b.x1 && a.y1 == b.y1
                            && a.x2 == b.x2 && a.y2 == b.y2)
                    << "frame " << frame << ", event " << i;
            }
        }
    }
}

// Flying along +x through a world, looking along +x, shows what the
// straight flight shows through the world turned so that +x becomes +z:
// the same picture, pixel for pixel within the rounding of the turn, in
// the colours of the angle from the direction of travel.
TEST(FreeFlightWorld, FlightAlongXIsTheStraightFlightThroughATurnedWorld)
{
    const World world = street(same);
    const World turned = street(quarterTurned);
    const PieceColours colours = rainbow();
    const SimulationSettings settings = speed(0.9, DisplayMode::Both);
    for (const double yaw : {0.0, 35.0, -120.0}) {
        for (const double at : {-5.0, 12.5, 33.0}) {
            const Camera straightCamera(CameraView{yaw, -10.0, 1.5}, 600, 360);
            const Camera sideCamera(CameraView{yaw + 90.0, -10.0, 1.5}, 600, 360);
            RasterPicture straight;
            RasterPicture side;
            straight.resize(600, 360);
            side.resize(600, 360);
            DrawWorldFrame(world, at, settings, straightCamera, kWorldTolerancePixels, straight,
                           &colours);
            DrawWorldFrame(turned, WorldEye{{at, 0.0, 0.0}, {1.0, 0.0, 0.0}}, settings, sideCamera,
                           kWorldTolerancePixels, side, &colours);
            const LineRaster& a = straight.pixels();
            const LineRaster& b = side.pixels();
            int lit = 0;
            int differing = 0;
            int worst = 0;
            for (int i = 0; i < 600 * 360 * 4; ++i) {
                const int d = std::abs(int(a.bytes()[i]) - int(b.bytes()[i]));
                worst = std::max(worst, d);
                differing += d > 0;
                lit += a.bytes()[i] > 0;
            }
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << ", at " << at);
            EXPECT_GT(lit, 2000);
            EXPECT_LE(worst, 8);
            EXPECT_LT(differing, lit / 200);
        }
    }
}

} // namespace
