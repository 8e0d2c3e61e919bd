#pragma once

#include "shared/sharedstate.h"

// The formulas of the two images for a single point, shared by the frame's
// projections and by everything that asks where one point is seen.

// The direction a sample is seen in by the traveller, as the two legs of
// tan θ′ = across / along: across = r·InvGamma, along = R·Beta + z. Both are
// the sines and cosines of θ′ times R (1 + Beta cos θ), which is positive, so
// along < 0 means seen behind the traveller and along = 0 on the cone where
// tan θ′ has no value: cos θ′ = (cos θ + Beta) / (1 + Beta cos θ).
struct SeenDirection {
    double across;
    double along;
};

inline SeenDirection SeenDirectionOf(double r, double z, double R,
                                     const SimulationSettings& settings)
{
    return {r * settings.InvGamma, R * settings.Beta + z};
}

// Centre-relative pixels.
struct ImagePoint {
    double x, y;
};

// The pinhole image of a point in front of the viewer (z > 0): 100 pixels per
// unit of tangent, the product 100·x formed first.
inline ImagePoint ClassicalImageOf(const ScenePoint& p)
{
    return {100.0 * p.x / p.z, 100.0 * p.y / p.z};
}
