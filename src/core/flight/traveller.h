#pragma once

#include "render/projection.h"
#include "shared/vec3.h"

// A traveller flying freely through a scene at rest: where it is and how fast
// it goes in the scene's frame, and the two clocks. Distances are scene
// units, times seconds, and light covers `c` units a second (the scene's
// speed of light, which each front end chooses for its scale).
//
// The velocity is held as its direction and its rapidity η, so that
// β = tanh η stays below 1 however long the thrust: γ = cosh η and the
// proper velocity γβ = sinh η never round to an end of their range.
struct Traveller {
    Vec3 position;                   // in the scene's frame
    Vec3 heading = kFlightDirection; // unit; kept while at rest
    double rapidity = 0.0;           // η >= 0
    double sceneTime = 0.0;          // t
    double ownTime = 0.0;            // τ
    // The path's length in the scene's frame, the chord of each call to Fly
    // added: exact along a straight line, and for a turning path as fine as
    // the calls are short (a frame's).
    double distance = 0.0;

    double beta() const;
    double gamma() const;
    // γβ along the heading: the velocity's direction and size together.
    Vec3 properVelocity() const;
    friend bool operator==(const Traveller&, const Traveller&) = default;
};

// The most rapidity a traveller reaches (β = 1 − 2·10⁻¹³); thrust beyond it
// is lost, so that γ and the picture's numbers stay finite.
inline constexpr double kMaxRapidity = 15.0;

// The traveller at rest at `position`, or moving at `beta` (0 <= beta < 1)
// along `heading` (any length but 0).
Traveller TravellerAt(const Vec3& position, const Vec3& heading, double beta);

// What the traveller does for a while: thrust with a proper acceleration
// (in c per second of its own time) along a direction of its momentary rest
// frame, given in the scene's axes (the frame reached from the scene's by a
// boost alone), or brake: the same acceleration against the motion, until at
// rest.
struct Thrust {
    double acceleration = 0.0; // c per second of own time, >= 0
    Vec3 direction;            // unit, in the rest frame; unused when braking
    bool brake = false;
};

// The traveller after `ownSeconds` of its own time (>= 0) under the thrust,
// in a scene whose light covers `c` units a second. Each call is exact for
// a thrust that stays the same in the rest frame (the motion of constant
// proper acceleration: a hyperbola in the plane of the four-velocity and the
// four-acceleration), so that a flight cut into frames keeps to it.
void Fly(Traveller& traveller, const Thrust& thrust, double ownSeconds, double c);

// Two boosts one after the other: the velocity (as β vector) of a body that
// moves at `inFrame` in a frame that moves at `frame`, both below 1. The
// relativistic addition of velocities, for the tests and the readouts.
Vec3 ComposeVelocities(const Vec3& frame, const Vec3& inFrame);
