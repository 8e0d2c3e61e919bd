#include "flight/flightpath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FlightPath read(std::string_view text)
{
    const Result<FlightPath> path = ReadFlightPath(text);
    EXPECT_TRUE(path) << path.reason();
    return path ? *path : FlightPath{};
}

TEST(FlightPathReader, ReadsEveryCommandInAnyCaseWithCommentsAndCrlf)
{
    const FlightPath path =
        read("# a tour\r\nthrust 2 1.5\r\n\r\n  Turn 0.5 -90 10 # left, up\nCOAST 3\nbrake 1e1 0.25\nthrust 1 -2");
    using K = PathCommand::Kind;
    ASSERT_EQ(path.commands.size(), 5u);
    EXPECT_EQ(path.commands[0], (PathCommand{K::Thrust, 2.0, 1.5}));
    EXPECT_EQ(path.commands[1], (PathCommand{K::Turn, 0.5, 0.0, -90.0, 10.0}));
    EXPECT_EQ(path.commands[2], (PathCommand{K::Coast, 3.0}));
    EXPECT_EQ(path.commands[3], (PathCommand{K::Brake, 10.0, 0.25}));
    EXPECT_EQ(path.commands[4], (PathCommand{K::Thrust, 1.0, -2.0}));
    EXPECT_EQ(path.seconds(), 16.5);
}

// The view turns evenly through a turn, thrust goes along the view's
// centre (backwards for a negative A), and any moment is the same however
// the moments before it were asked for.
TEST(PathFlight, TurnsTheViewAndThrustsWhereItLooks)
{
    const FlightPath path = read("turn 2 90 0\nthrust 1 1\nthrust 1 -1\ncoast 1\n");
    const PathFlight flight(path, TravellerAt({}, kFlightDirection, 0.0), {}, 1.0);
    EXPECT_NEAR(flight.at(1.0).view.yawDeg, 45.0, 1e-12);
    EXPECT_FALSE(flight.at(1.0).straight);
    const PathFlight::Moment thrust = flight.at(3.0);
    EXPECT_NEAR(thrust.view.yawDeg, 90.0, 1e-12);
    EXPECT_NEAR(thrust.traveller.beta(), std::tanh(1.0), 1e-12);
    EXPECT_NEAR(thrust.traveller.heading.x, 1.0, 1e-12); // yaw 90 looks along +x
    EXPECT_NEAR(thrust.traveller.position.x, std::cosh(1.0) - 1.0, 1e-12);
    // Thrust back for as long brings it to rest, at twice the distance.
    const PathFlight::Moment back = flight.at(4.0);
    EXPECT_NEAR(back.traveller.rapidity, 0.0, 1e-12);
    EXPECT_NEAR(back.traveller.position.x, 2.0 * (std::cosh(1.0) - 1.0), 1e-12);
    EXPECT_NEAR(back.traveller.ownTime, 4.0, 1e-12);
    EXPECT_NEAR(back.traveller.sceneTime, 2.0 + 2.0 * std::sinh(1.0), 1e-12);
    // After the last command it coasts on, here at rest: the clocks run together.
    const PathFlight::Moment after = flight.at(9.0);
    EXPECT_NEAR(after.traveller.position.x, back.traveller.position.x, 1e-12);
    EXPECT_NEAR(after.traveller.ownTime, 9.0, 1e-12);
    EXPECT_NEAR(after.traveller.sceneTime - back.traveller.sceneTime, 5.0, 1e-12);
}

// Only coasting keeps the flight straight, moving γβc a second of own time.
TEST(PathFlight, CoastingIsTheStraightFlight)
{
    const FlightPath path = read("coast 2\nturn 0 0 0\nthrust 1 0\n");
    const PathFlight flight(path, TravellerAt({}, kFlightDirection, 0.6), {}, 10.0);
    const PathFlight::Moment m = flight.at(2.5);
    EXPECT_TRUE(m.straight);
    EXPECT_NEAR(m.traveller.position.z, 2.5 * 1.25 * 0.6 * 10.0, 1e-12);
    EXPECT_FALSE(PathFlight(read("coast 1\nthrust 1 0.1\n"), TravellerAt({}, kFlightDirection, 0.6), {}, 1.0)
                     .at(1.5).straight);
}

} // namespace
