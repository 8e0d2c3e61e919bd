#pragma once

#include "shared/vec3.h"
#include "world/world.h"

#include <cstddef>
#include <memory>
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

// Coarser steps for a traveller on the move, where each position is seen for
// one frame: a sample every kMovingSampleStep device pixels of the straight
// view, boundaries within a quarter of one. A face that hides less of an
// edge than the samples' spacing may be missed between two samples that are
// both seen, and that piece of the edge then drawn; the position the
// traveller stops at is worked out again with VisibilityStepsFor's.
inline constexpr double kMovingSampleStep = 8.0;
VisibilitySteps MovingVisibilityStepsFor(double focal);

// The visible pieces of every segment, as a world of segments (no faces) in
// the scene's frame, each piece's end on a boundary known to the steps.
World VisibleSegments(const World& world, const RayCaster& caster, const Vec3& eye,
                      const VisibilitySteps& steps);

// Whether the point p is seen from the eye: no face between them.
bool IsPointVisible(const RayCaster& caster, const Vec3& eye, const Vec3& p);

// The visible pieces kept for the last position asked: turning the view or
// changing the speed at one position costs no ray. Asked while moving, the
// pieces are those of the position asked only where they are at hand
// already; otherwise each segment keeps the pieces it had, worked out from
// where the traveller was, and a share of them is worked out anew each time
// (with the coarser moving steps): those seen most turned since, by the
// traveller's move over their distance, first, until kMovingRays rays are
// cast, and every one turned by more than kMostStaleAngle whatever it costs.
// A piece's end may so lag behind the face that hides it while the traveller
// moves; the position it stops at is worked out again exactly.
inline constexpr std::size_t kMovingRays = 1 << 14;
inline constexpr double kMostStaleAngle = 0.05; // radians

class LineVisibility {
public:
    // Without moving steps, the pieces are worked out exactly, moving or not.
    LineVisibility(const World& world, const RayCaster& caster, VisibilitySteps steps,
                   std::optional<VisibilitySteps> movingSteps = std::nullopt);
    ~LineVisibility();

    const World& visibleFrom(const Vec3& eye, bool moving = false);
    // Whether the pieces last handed out were not those of that position
    // worked out exactly.
    bool coarse() const { return m_coarse; }
    // How many times pieces were worked out, either way, for the tests.
    std::size_t casts() const { return m_casts; }

private:
    struct Kept {
        std::optional<Vec3> eye;
        World visible;
    };
    struct Rolling;
    void exactly(const Vec3& eye);
    void onTheMove(const Vec3& eye);

    const World& m_world;
    const RayCaster& m_caster;
    VisibilitySteps m_steps;
    std::optional<VisibilitySteps> m_movingSteps;
    Kept m_exact;
    Kept m_moving;
    std::unique_ptr<Rolling> m_rolling; // each segment's own pieces, while moving
    bool m_coarse = false;
    std::size_t m_casts = 0;
};
