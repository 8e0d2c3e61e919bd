#pragma once

#include "light/lightscale.h"
#include "solid/solidmode.h"
#include "solid/shading.h"

class RayCaster;

// What a solid flight adds to each frame of a world, shared read-only by
// every renderer: the caster built once over the world's faces, and how the
// faces are drawn.
struct FrameSolid {
    SolidMode mode = SolidMode::None;
    const RayCaster* caster = nullptr; // over the world's faces; nullptr: none
    bool edges = true;                 // shaded: the visible edges laid over
    int samples = kDefaultSolidSamples;
    LightOptions light;
};
