#pragma once

#include "shared/picturesize.h"
#include "shared/sharedstate.h"
#include "shared/vec3.h"

// The formulas of the two images for a single point, shared by the frame's
// projections and by everything that asks where one point is seen.

// The direction of travel of the straight flight.
inline constexpr Vec3 kFlightDirection{0.0, 0.0, 1.0};

// The direction a point is seen in by the traveller, as the two legs of
// tan θ′ = across / along, where the point lies `across` from the line of
// travel, `along` ahead on it and R from the traveller: across·InvGamma and
// R·Beta + along. Both are the sines and cosines of θ′ times R (1 + Beta cos θ),
// which is positive, so along < 0 means seen behind the traveller and
// along = 0 on the cone where tan θ′ has no value:
// cos θ′ = (cos θ + Beta) / (1 + Beta cos θ).
struct SeenDirection {
    double across;
    double along;
};

inline SeenDirection SeenDirectionOf(double across, double along, double R,
                                     const SimulationSettings& settings)
{
    return {across * settings.InvGamma, R * settings.Beta + along};
}

// The direction, not normalised, that a point p (relative to the traveller,
// at the distance R = |p|) is seen along by a traveller moving along the unit
// vector `heading`: p's part across the heading shrunk by InvGamma, its part
// along it lengthened by Beta R. Along kFlightDirection it is
// (x·InvGamma, y·InvGamma, z + Beta·R) to the last bit; with Beta 0, p itself.
inline Vec3 SeenAlongOf(const Vec3& p, double R, const Vec3& heading,
                        const SimulationSettings& settings)
{
    const double along = dot(p, heading);
    const Vec3 across = p - along * heading;
    const SeenDirection seen = SeenDirectionOf(1.0, along, R, settings);
    return seen.across * across + seen.along * heading;
}

inline Vec3 SeenAlongOf(const Vec3& p, const Vec3& heading, const SimulationSettings& settings)
{
    return SeenAlongOf(p, norm(p), heading, settings);
}

// The pinhole image of a point in front of the viewer (z > 0), in pixels from
// the picture's centre: 100 pixels per unit of tangent, the product 100·x
// formed first.
inline PicturePoint ClassicalImageOf(const Vec3& p)
{
    return {100.0 * p.x / p.z, 100.0 * p.y / p.z};
}
