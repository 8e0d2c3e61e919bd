#include "lab/labprobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

SimulationSettings at(double beta)
{
    SimulationSettings s;
    SetBeta(s, beta);
    return s;
}

// Any pixel's direction of the scene leads back to the same pixel, and the
// probe there says what the probe of that pixel says, for every speed,
// view and direction of travel.
TEST(LabProbe, APixelsDirectionOfTheSceneLeadsBackToIt)
{
    struct Case {
        const char* name;
        double beta;
        CameraView view;
        Vec3 heading;
    };
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"at rest, straight ahead", 0.0, {}, kFlightDirection},
        {"at 0.9, turned and zoomed", 0.9, {35, -20, 2.5}, kFlightDirection},
        {"at 0.99, looking back", 0.99, {180, 0, 1}, kFlightDirection},
        {"steering along x and y", 0.6, {60, 10, 1.5}, {r, -r, 0}},
    };
    const double pixels[][2] = {{300, 180}, {0.5, 0.5}, {599.5, 359.5}, {123.5, 301.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera(c.view, 600, 360);
        const SimulationSettings settings = at(c.beta);
        for (const auto& [x, y] : pixels) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const Vec3 scene = SceneDirectionAt(camera, settings, x, y, c.heading);
            EXPECT_NEAR(norm(scene), 1.0, 1e-12);
            const PinnedProbe pinned = ProbeOfSceneDirection(camera, settings, scene, c.heading);
            ASSERT_TRUE(pinned.inFront);
            EXPECT_TRUE(pinned.inPicture);
            EXPECT_NEAR(pinned.x, x, 1e-6);
            EXPECT_NEAR(pinned.y, y, 1e-6);
            const ViewProbe there = ProbeView(camera, settings, x, y, c.heading);
            EXPECT_NEAR(pinned.probe.thetaSeenDeg, there.thetaSeenDeg, 1e-6);
            EXPECT_NEAR(pinned.probe.thetaDeg, there.thetaDeg, 1e-6);
            EXPECT_NEAR(pinned.probe.doppler, there.doppler, 1e-9);
            // θ is the angle between the direction of the scene and the heading.
            EXPECT_NEAR(std::acos(std::clamp(dot(scene, c.heading), -1.0, 1.0)) / kDegree, there.thetaDeg, 1e-6);
        }
    }
}

// Light from straight across the line of travel (θ 90°) is seen forward of
// it, at cos θ′ = β, and drawn where the pinhole puts that angle; it stays
// on it when the view turns or zooms, and is said to be outside the picture
// or behind the view when it is.
TEST(LabProbe, APinnedDirectionIsFoundWhereverTheViewTurns)
{
    const SimulationSettings settings = at(0.6);
    const Vec3 across{1, 0, 0};
    // cos θ′ 0.6: tan θ′ 4/3, at 100 pixels a unit of tangent at zoom 1.
    struct Case {
        const char* name;
        CameraView view;
        bool inFront, inPicture;
        double x, y;
    };
    const double seenDeg = std::atan2(4.0, 3.0) / kDegree;
    const Case cases[] = {
        {"straight ahead", {}, true, true, 300 + 100 * 4.0 / 3.0, 180},
        {"zoomed twice", {0, 0, 2}, true, true, 300 + 200 * 4.0 / 3.0, 180},
        {"turned onto it", {seenDeg, 0, 1}, true, true, 300, 180},
        {"turned onto it and raised 10°", {seenDeg, 10, 1}, true, true, 300, 180 + 100 * std::tan(10 * kDegree)},
        {"turned away from it", {-20, 0, 1}, true, false, 300 + 100 * std::tan((seenDeg + 20) * kDegree), 180},
        {"looking back", {180, 0, 1}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera(c.view, 600, 360);
        const PinnedProbe pinned = ProbeOfSceneDirection(camera, settings, across);
        EXPECT_NEAR(pinned.probe.thetaDeg, 90.0, 1e-9);
        EXPECT_NEAR(pinned.probe.thetaSeenDeg, seenDeg, 1e-9);
        EXPECT_NEAR(pinned.probe.doppler, 1.25, 1e-12); // γ (1 + β cos 90°)
        EXPECT_EQ(pinned.inFront, c.inFront);
        EXPECT_EQ(pinned.inPicture, c.inPicture);
        if (c.inFront) {
            EXPECT_NEAR(pinned.x, c.x, 1e-9);
            EXPECT_NEAR(pinned.y, c.y, 1e-9);
        }
    }
}

// A faster traveller sees the same direction of the scene further forward.
TEST(LabProbe, APinnedDirectionMovesForwardAsTheSpeedRises)
{
    const Camera camera({}, 600, 360);
    const Vec3 scene = SceneDirectionAt(camera, at(0.0), 0, 180);
    double last = 0.0;
    for (const double beta : {0.0, 0.3, 0.6, 0.9}) {
        SCOPED_TRACE(beta);
        const PinnedProbe pinned = ProbeOfSceneDirection(camera, at(beta), scene);
        ASSERT_TRUE(pinned.inFront);
        EXPECT_GT(pinned.x, last);
        EXPECT_NEAR(pinned.y, 180, 1e-9);
        const double cosTheta = std::cos(pinned.probe.thetaDeg * kDegree);
        EXPECT_NEAR(std::cos(pinned.probe.thetaSeenDeg * kDegree), (cosTheta + beta) / (1 + beta * cosTheta), 1e-12);
        last = pinned.x;
    }
}

} // namespace
