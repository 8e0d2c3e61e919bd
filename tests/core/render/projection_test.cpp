#include "render/projection.h"

#include "recordingarea.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const std::vector<Vec3> kPoints = {
    {3, 4, 12}, {30, 40, 0}, {-150, 80, -60}, {0.001, -2, 1e4}, {7, -3, -0.5}, {1e-3, 1e-3, -1e5},
};

// Along the straight flight's direction the seen direction is the window's
// formula itself, to the last bit.
TEST(SeenAlong, AlongTheFlightIsTheWindowsFormulaToTheBit)
{
    for (const double beta : {0.05, 0.6, 0.95}) {
        const SimulationSettings s = speed(beta);
        for (const Vec3& p : kPoints) {
            const double R = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            const Vec3 seen = SeenAlongOf(p, kFlightDirection, s);
            EXPECT_EQ(seen.x, p.x * s.InvGamma);
            EXPECT_EQ(seen.y, p.y * s.InvGamma);
            EXPECT_EQ(seen.z, R * s.Beta + p.z);
        }
    }
}

// A rotation as three columns: the images of the x, y and z axes.
struct Turn {
    const char* name;
    Vec3 x, y, z;
};

Vec3 turned(const Turn& m, const Vec3& v) { return v.x * m.x + v.y * m.y + v.z * m.z; }

// The rotation by angle about a unit axis, by Rodrigues' formula.
Turn aboutAxis(const char* name, Vec3 axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto column = [&](const Vec3& e) {
        const Vec3 a = axis;
        const Vec3 cross{a.y * e.z - a.z * e.y, a.z * e.x - a.x * e.z, a.x * e.y - a.y * e.x};
        return c * e + s * cross + ((1 - c) * dot(a, e)) * a;
    };
    return {name, column({1, 0, 0}), column({0, 1, 0}), column({0, 0, 1})};
}

const double kQuarter = std::acos(0.0);
const double kRootThird = 1.0 / std::sqrt(3.0);

const Turn kTurns[] = {
    {"z_to_x", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    {"z_to_minus_y", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"z_to_minus_z", {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    aboutAxis("a_third_of_a_turn_about_the_diagonal", {kRootThird, kRootThird, kRootThird},
              4 * kQuarter / 3),
    aboutAxis("an_odd_turn", {0.6, 0, 0.8}, 0.7),
};

class SeenAlongTurned : public testing::TestWithParam<Turn> {};

// Flying along a turned direction through the turned world is the straight
// flight through the world, turned.
TEST_P(SeenAlongTurned, IsTheStraightFlightWithTheWorldTurned)
{
    const Turn& m = GetParam();
    const Vec3 heading = turned(m, kFlightDirection);
    for (const double beta : {0.0, 0.5, 0.95}) {
        const SimulationSettings s = speed(beta);
        for (const Vec3& p : kPoints) {
            const Vec3 expected = turned(m, SeenAlongOf(p, kFlightDirection, s));
            const Vec3 seen = SeenAlongOf(turned(m, p), heading, s);
            const double scale = norm(expected);
            EXPECT_NEAR(seen.x, expected.x, 1e-12 * scale);
            EXPECT_NEAR(seen.y, expected.y, 1e-12 * scale);
            EXPECT_NEAR(seen.z, expected.z, 1e-12 * scale);
        }
    }
}

// The aberration of light itself: the seen direction makes the angle θ′ with
// the heading for which cos θ′ = (cos θ + β) / (1 + β cos θ), in the plane of
// the heading and the point, on the point's side.
TEST_P(SeenAlongTurned, GivesTheAberrationAngleInThePlaneOfThePoint)
{
    const Vec3 heading = turned(GetParam(), kFlightDirection);
    const auto crossed = [](const Vec3& a, const Vec3& b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    for (const double beta : {0.3, 0.9}) {
        const SimulationSettings s = speed(beta);
        for (const Vec3& p : {Vec3{1, 2, 3}, Vec3{-5, 0.5, 0.25}, Vec3{0.2, -4, -9}}) {
            const Vec3 seen = SeenAlongOf(p, heading, s);
            const double cosTheta = dot(p, heading) / norm(p);
            EXPECT_NEAR(dot(seen, heading) / norm(seen), (cosTheta + beta) / (1 + beta * cosTheta),
                        1e-12);
            const Vec3 a = crossed(heading, p);
            const Vec3 b = crossed(heading, seen);
            EXPECT_NEAR(dot(a, b) / (norm(a) * norm(b)), 1.0, 1e-12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Headings, SeenAlongTurned, testing::ValuesIn(kTurns), RowName());

} // namespace
