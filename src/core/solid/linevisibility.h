#pragma once

#include "shared/vec3.h"
#include "world/world.h"

#include <cstddef>
#include <optional>

class RayCaster;

// What the traveller sees of a world's segments, decided in the scene's frame.
//
// Aberration changes the direction along which the light from each point is
// seen, not which surface that light left: the light reaching the traveller
// at one instant left the nearest surface on the straight path from the
// traveller's position in the scene's frame. So whether a point of a segment
// is hidden is decided by casting the ray from that position to the point,
// before anything is bent, and depends on the position alone, never on the
// speed or the view. Only the visible pieces are then drawn, by the bent
// image and by the ordinary one alike: both are the same rays from the same
// position.

// A point is hidden when a face lies on the ray to it nearer than this part
// of its distance short of it: the faces a segment is an edge of, or lies on,
// are met at the point itself and so never hide it, and an edge seen along
// its face's plane meets no face.
inline constexpr double kOwnFaceTolerance = 1e-4;

// How finely the segments are tried: samples along each segment no more than
// sampleAngle apart as seen from the traveller (radians), and a boundary
// between a visible and a hidden part found by halving until it is known to
// boundaryAngle.
struct VisibilitySteps {
    double sampleAngle = 1e-3;
    double boundaryAngle = 1e-7;
};

// The steps for a picture of `focal` device pixels per unit of tangent at
// zoom 1: a sample a device pixel of the straight view, and every boundary
// within a tenth of the quarter pixel the drawing keeps to, at any zoom and
// any speed (the aberration enlarges the view ahead at most
// sqrt((1 + 0.95) / (1 - 0.95)), 6.245 times), since the pieces do not
// depend on either.
VisibilitySteps VisibilityStepsFor(double focal);

// The visible pieces of every segment, as a world of segments (no faces) in
// the scene's frame, each piece's end on a boundary known to the steps.
World VisibleSegments(const World& world, const RayCaster& caster, const Vec3& eye,
                      const VisibilitySteps& steps);

// Whether the point p is seen from the eye: no face between them.
bool IsPointVisible(const RayCaster& caster, const Vec3& eye, const Vec3& p);

// The visible pieces kept for the last position asked: turning the view or
// changing the speed at one position costs no ray.
class LineVisibility {
public:
    LineVisibility(const World& world, const RayCaster& caster, VisibilitySteps steps);

    const World& visibleFrom(const Vec3& eye);
    // How many times the pieces were worked out, for the tests.
    std::size_t casts() const { return m_casts; }

private:
    const World& m_world;
    const RayCaster& m_caster;
    VisibilitySteps m_steps;
    std::optional<Vec3> m_eye;
    World m_visible;
    std::size_t m_casts = 0;
};
