#pragma once

#include "shared/sharedstate.h"

// Light from a scene point reaches the traveller, who moves at Beta along +z,
// from the scene-frame direction θ (cos θ = z / R, 0 straight ahead).

// The ratio of seen to emitted frequency: D = γ (1 + Beta cos θ), which is
// also 1 / (γ (1 - Beta cos θ′)) for the direction θ′ the light is seen from.
inline double DopplerFactor(double cosTheta, const SimulationSettings& settings)
{
    return (1.0 + settings.Beta * cosTheta) / InvGammaOf(settings.Beta);
}

// How much brighter a source is seen than at rest, over all frequencies: D⁴.
inline double SearchlightFactor(double doppler)
{
    const double d2 = doppler * doppler;
    return d2 * d2;
}
