#pragma once

#include "flight/traveller.h"
#include "io/result.h"
#include "render/camera.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A free flight written as timed commands, one a line, each lasting
// SECONDS of the traveller's own time:
//
//   thrust SECONDS A       proper acceleration A (c per second) along the
//                          view's centre; a negative A thrusts backwards
//   turn SECONDS YAW PITCH the view turns by YAW and PITCH degrees, evenly,
//                          while the traveller coasts
//   coast SECONDS          no thrust
//   brake SECONDS A        A against the motion, until at rest
//
// Blank lines and everything after '#' are ignored; words may be in any
// case. After the last command the traveller coasts on.
struct PathCommand {
    enum class Kind { Thrust, Turn, Coast, Brake };
    Kind kind = Kind::Coast;
    double seconds = 0.0;
    double acceleration = 0.0; // thrust and brake
    double yawDeg = 0.0;       // turn
    double pitchDeg = 0.0;
    friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

struct FlightPath {
    std::vector<PathCommand> commands;
    double seconds() const; // the whole path's own time
};

inline constexpr double kPathMostSeconds = 36000.0;   // one command, and the whole path
inline constexpr double kPathMostAcceleration = 100.0; // c per second
inline constexpr double kPathMostTurnDeg = 36000.0;
inline constexpr std::size_t kPathMostCommands = 100000;

// The path in `text`, or why not, naming the line ("line 3: ...").
Result<FlightPath> ReadFlightPath(std::string_view text);
// The same from an ordinary file (UTF-8 path) of at most kPathMostBytes.
inline constexpr std::size_t kPathMostBytes = 4 * 1024 * 1024;
Result<FlightPath> ReadFlightPathFile(const std::string& path);

// Where a path takes a traveller: the traveller and its view at any own time
// from the start, in a scene whose light covers `c` units a second. The
// traveller at a command's start is worked out once, command after command,
// and a moment within one is a single flight from there, so that any
// moment is the same however the moments before were asked.
class PathFlight {
public:
    PathFlight(const FlightPath& path, const Traveller& start, const CameraView& view, double c);

    struct Moment {
        Traveller traveller;
        CameraView view;
        // Nothing but coasting so far: the traveller is where the straight
        // flight at its start speed would be.
        bool straight = true;
    };
    Moment at(double ownSeconds) const;

private:
    struct Leg {
        double start = 0.0; // own time
        Moment moment;      // at its start
    };
    static void fly(Moment& m, const PathCommand& command, double seconds, double c);

    FlightPath m_path;
    std::vector<Leg> m_legs; // one per command, then the coast after the last
    double m_c;
};
