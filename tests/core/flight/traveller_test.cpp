#include "flight/traveller.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A flight from rest cut into frames as the front ends cut it.
Traveller thrustFromRest(double a, double tau, int frames, const Vec3& direction)
{
    Traveller t = TravellerAt({}, kFlightDirection, 0.0);
    for (int k = 0; k < frames; ++k)
        Fly(t, {a, direction}, tau / frames, 1.0);
    return t;
}

struct Hyperbolic {
    std::string name;
    double a;
    double tau;
    // tanh(aτ), sinh(aτ)/a and (cosh(aτ) − 1)/a, worked out beforehand.
    double beta;
    double sceneTime;
    double distance;
};

class ConstantThrust : public ::testing::TestWithParam<Hyperbolic> {};

// From rest, a constant proper acceleration gives β = tanh(aτ),
// t = sinh(aτ)/a and the distance (cosh(aτ) − 1)/a, however the own time
// is cut into frames, and in any direction.
TEST_P(ConstantThrust, FollowsTheHyperbola)
{
    const Hyperbolic& c = GetParam();
    for (const int frames : {1, 7, 600}) {
        for (const Vec3 direction : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0.0, -0.6, 0.8}}) {
            const Traveller t = thrustFromRest(c.a, c.tau, frames, direction);
            SCOPED_TRACE(frames);
            EXPECT_NEAR(t.beta(), c.beta, 1e-12);
            EXPECT_NEAR(t.sceneTime, c.sceneTime, 1e-10 * c.sceneTime);
            EXPECT_NEAR(t.ownTime, c.tau, 1e-12);
            EXPECT_NEAR(norm(t.position), c.distance, 1e-10 * c.distance);
            EXPECT_NEAR(dot(t.position, direction), c.distance, 1e-10 * c.distance);
            EXPECT_NEAR(dot(t.heading, direction), 1.0, 1e-12);
            EXPECT_NEAR(t.gamma(), 1.0 / std::sqrt(1.0 - c.beta * c.beta), 1e-9 * t.gamma());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstantThrust,
    ::testing::Values(Hyperbolic{"one", 1.0, 1.0, 0.7615941559557649, 1.1752011936438014,
                                 0.5430806348152437},
                      Hyperbolic{"gentle", 0.1, 2.0, 0.197375320224904, 2.0133600254109397,
                                 0.20066755619076},
                      Hyperbolic{"long", 2.0, 3.0, 0.9999877116507956, 100.85657868513961,
                                 100.35781806122795}),
    RowName());

// The light's speed only scales the distances: c = 100 flies a hundred times as far.
TEST(ConstantThrust, DistancesScaleWithTheSpeedOfLight)
{
    Traveller t = TravellerAt({}, kFlightDirection, 0.0);
    Fly(t, {1.0, {0, 0, 1}}, 1.0, 100.0);
    EXPECT_NEAR(t.position.z, 54.30806348152437, 1e-9);
    EXPECT_NEAR(t.sceneTime, 1.1752011936438014, 1e-12);
}

// However long the thrust, β stays below 1 and every number finite.
TEST(ConstantThrust, NeverReachesLight)
{
    Traveller t = thrustFromRest(10.0, 100.0, 50, {0, 0, 1});
    EXPECT_LT(t.beta(), 1.0);
    EXPECT_EQ(t.rapidity, kMaxRapidity);
    EXPECT_TRUE(std::isfinite(t.gamma()) && std::isfinite(t.position.z) && std::isfinite(t.sceneTime));
}

// Coasting moves by βc per second of scene time, and the scene's clock runs
// γ times as fast as the traveller's.
TEST(Coasting, ScenesClockRunsFast)
{
    Traveller t = TravellerAt({1, 2, 3}, {0, 3, 4}, 0.6);
    Fly(t, {}, 8.0, 1.0);
    EXPECT_NEAR(t.sceneTime, 10.0, 1e-12); // γ = 1.25
    EXPECT_NEAR(t.ownTime, 8.0, 1e-15);
    EXPECT_NEAR(t.position.x, 1.0, 1e-12);
    EXPECT_NEAR(t.position.y, 2.0 + 6.0 * 0.6, 1e-12);
    EXPECT_NEAR(t.position.z, 3.0 + 6.0 * 0.8, 1e-12);
    EXPECT_NEAR(t.beta(), 0.6, 1e-15);
}

// Braking takes η/a to reach rest, covering (cosh η − 1)/a, and then stands.
TEST(Braking, StopsAtRestAndStays)
{
    Traveller t = TravellerAt({}, {1, 0, 0}, std::tanh(2.0));
    Fly(t, {0.5, {}, true}, 10.0, 1.0); // at rest after 4 s
    EXPECT_EQ(t.rapidity, 0.0);
    EXPECT_NEAR(t.position.x, (std::cosh(2.0) - 1.0) / 0.5, 1e-12);
    EXPECT_NEAR(t.sceneTime, std::sinh(2.0) / 0.5 + 6.0, 1e-12);
    EXPECT_NEAR(t.ownTime, 10.0, 1e-12);
    EXPECT_EQ(t.heading, (Vec3{1, 0, 0}));

    Traveller part = TravellerAt({}, {1, 0, 0}, std::tanh(2.0));
    for (int k = 0; k < 30; ++k)
        Fly(part, {0.5, {}, true}, 0.1, 1.0); // 3 s: η 0.5 left
    EXPECT_NEAR(part.rapidity, 0.5, 1e-12);
    EXPECT_NEAR(part.position.x, (std::cosh(2.0) - std::cosh(0.5)) / 0.5, 1e-10);
}

struct Composition {
    std::string name;
    Vec3 frame;
    Vec3 inFrame;
    Vec3 expected;
};

class VelocityAddition : public ::testing::TestWithParam<Composition> {};

TEST_P(VelocityAddition, AddsRelativistically)
{
    const Composition& c = GetParam();
    const Vec3 v = ComposeVelocities(c.frame, c.inFrame);
    EXPECT_NEAR(v.x, c.expected.x, 1e-14);
    EXPECT_NEAR(v.y, c.expected.y, 1e-14);
    EXPECT_NEAR(v.z, c.expected.z, 1e-14);
}

// Collinear: (u + v) / (1 + uv); perpendicular: (u, v/γ_u).
INSTANTIATE_TEST_SUITE_P(
    Table, VelocityAddition,
    ::testing::Values(Composition{"collinear", {0, 0, 0.5}, {0, 0, 0.5}, {0, 0, 0.8}},
                      Composition{"opposed", {0.6, 0, 0}, {-0.6, 0, 0}, {0, 0, 0}},
                      Composition{"against", {0, 0.9, 0}, {0, -0.5, 0}, {0, 0.4 / 0.55, 0}},
                      Composition{"perpendicular", {0, 0, 0.6}, {0.5, 0, 0}, {0.4, 0, 0.6}},
                      Composition{"at rest", {0, 0, 0}, {0.3, 0.4, 0}, {0.3, 0.4, 0}}),
    RowName());

// A short thrust composes with the velocity as the relativistic addition
// does: a kick of rapidity ε along the rest frame's direction n is the
// velocity tanh ε n added in the rest frame, sideways as well as ahead.
TEST(VelocityAddition, ThrustComposesAsBoosts)
{
    for (const Vec3 n : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0.0, 0.6, -0.8}}) {
        Traveller t = TravellerAt({}, kFlightDirection, 0.8);
        const double kick = 0.3;
        Fly(t, {kick / 1e-3, n}, 1e-3, 1.0); // the rapidity 0.3 in a thousandth of a second
        const Vec3 expected = ComposeVelocities({0, 0, 0.8}, std::tanh(kick) * n);
        const Vec3 v = t.beta() * t.heading;
        EXPECT_NEAR(v.x, expected.x, 1e-12);
        EXPECT_NEAR(v.y, expected.y, 1e-12);
        EXPECT_NEAR(v.z, expected.z, 1e-12);
    }
}

// Thrust across the motion turns the path: the heading swings towards the
// thrust and the speed grows, never beyond 1.
TEST(Steering, SidewaysThrustTurnsThePath)
{
    Traveller t = TravellerAt({}, kFlightDirection, 0.9);
    for (int k = 0; k < 60; ++k)
        Fly(t, {1.0, {1, 0, 0}}, 1.0 / 60.0, 1.0);
    EXPECT_GT(t.heading.x, 0.1);
    EXPECT_GT(t.heading.z, 0.0);
    EXPECT_NEAR(norm(t.heading), 1.0, 1e-12);
    EXPECT_GT(t.beta(), 0.9);
    EXPECT_LT(t.beta(), 1.0);
    EXPECT_GT(t.position.x, 0.0);
}

} // namespace
