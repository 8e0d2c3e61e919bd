#include "world/placement.h"

#include "world/worldformats.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

void extend(WorldBounds& b, const Vec3& p)
{
    b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
    b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
}

} // namespace

std::optional<WorldBounds> BoundsOf(const World& world)
{
    if (world.segments.empty())
        return std::nullopt;
    WorldBounds b{world.segments.front().a, world.segments.front().a};
    for (const WorldSegment& s : world.segments) {
        extend(b, s.a);
        extend(b, s.b);
    }
    return b;
}

Status PlaceWorld(World& world, const WorldPlacement& placement)
{
    const double k = placement.scale;
    Vec3 shift = placement.move;
    if (placement.ahead) {
        if (const auto bounds = BoundsOf(world)) {
            const double depth = (bounds->high.z - bounds->low.z) * k;
            shift.x -= (bounds->low.x + bounds->high.x) / 2.0 * k;
            shift.y -= (bounds->low.y + bounds->high.y) / 2.0 * k;
            shift.z += depth - std::min(bounds->low.z * k, bounds->high.z * k);
        }
    }
    const auto place = [&](const Vec3& p) {
        return Vec3{p.x * k + shift.x, p.y * k + shift.y, p.z * k + shift.z};
    };
    for (const WorldSegment& s : world.segments)
        if (!IsWorldPointUsable(place(s.a)) || !IsWorldPointUsable(place(s.b)))
            return Refusal("placed there, the world's coordinates are too large");
    for (WorldSegment& s : world.segments)
        s = {place(s.a), place(s.b)};
    // The faces share the segments' vertices, so they stay in range too.
    for (WorldFace& f : world.faces)
        f = {place(f.a), place(f.b), place(f.c), f.part};
    return {};
}
