#pragma once

#include "io/result.h"
#include "world/world.h"

#include <optional>

// Where a world is put before the flight: scaled about its origin, then, if
// asked, set ahead (its bounding box centred on the axis, the near face as
// far ahead as the box is deep, so that the flight starts outside and flies
// in), then moved.
struct WorldPlacement {
    double scale = 1.0;
    bool ahead = false;
    Vec3 move;
    friend bool operator==(const WorldPlacement&, const WorldPlacement&) = default;
};

struct WorldBounds {
    Vec3 low;
    Vec3 high;
};

// Nothing for a world of no segments.
std::optional<WorldBounds> BoundsOf(const World& world);

// Refused, with the world left as it was, when a point would be moved out of
// the usable range.
Status PlaceWorld(World& world, const WorldPlacement& placement);
