#include "world/placement.h"

#include "world/worldformats.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

void extend(WorldBounds& b, const Vec3& p)
{
    b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
    b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
}

// Exact at every multiple of 90 degrees, so that a quarter turn moves a
// point onto another axis and not a rounding beside it.
void sinCosDegrees(double deg, double& s, double& c)
{
    const double turns = deg / 90.0;
    if (turns == std::floor(turns) && std::abs(turns) < 1e15) {
        static constexpr double kSin[] = {0.0, 1.0, 0.0, -1.0};
        const auto quarter = static_cast<long long>(turns);
        const auto k = static_cast<std::size_t>(((quarter % 4) + 4) % 4);
        s = kSin[k];
        c = kSin[(k + 1) % 4];
        return;
    }
    const double radians = deg * (std::numbers::pi / 180.0);
    s = std::sin(radians);
    c = std::cos(radians);
}

// A Z-up model read as if y-up lies with its height along +z (away) and its
// front along -y: a quarter turn about x stands it up.
Vec3 stoodUp(const Vec3& p) { return {p.x, p.z, -p.y}; }

double largestSide(const WorldBounds& b)
{
    const Vec3 size = b.size();
    return std::max({size.x, size.y, size.z});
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

Vec3 TurnPoint(const Vec3& p, const Vec3& yawPitchRoll)
{
    double s = 0, c = 1;
    Vec3 q = p;
    // Yaw about y: +x towards +z.
    sinCosDegrees(yawPitchRoll.x, s, c);
    q = {q.x * c - q.z * s, q.y, q.x * s + q.z * c};
    // Pitch about x: -z (the front) towards -y (up).
    sinCosDegrees(yawPitchRoll.y, s, c);
    q = {q.x, q.y * c + q.z * s, -q.y * s + q.z * c};
    // Roll about z: -y (up) towards +x, clockwise on the screen.
    sinCosDegrees(yawPitchRoll.z, s, c);
    q = {q.x * c - q.y * s, q.x * s + q.y * c, q.z};
    return q;
}

Result<WorldPlaced> PlaceWorld(World& world, const WorldPlacement& placement)
{
    const Vec3& turn = placement.turn;
    if (!std::isfinite(turn.x) || !std::isfinite(turn.y) || !std::isfinite(turn.z))
        return Refusal(Refused::TurnNotFiniteDegrees);
    if (!(placement.scale > 0.0 && std::isfinite(placement.scale)))
        return Refusal(Refused::ScaleNotAboveZero);

    // Steps 1 and 2 as one function of a point, so that the points are
    // moved only once every placed point is known to be usable.
    const bool zUp = placement.up == WorldUp::Z;
    const auto upright = [zUp](const Vec3& p) { return zUp ? stoodUp(p) : p; };
    const auto boundsOf = [&world](const auto& at) {
        std::optional<WorldBounds> b;
        for (const WorldSegment& s : world.segments)
            for (const Vec3& p : {at(s.a), at(s.b)}) {
                if (!b)
                    b = WorldBounds{p, p};
                extend(*b, p);
            }
        return b;
    };
    Vec3 centre;
    if (turn != Vec3{})
        if (const auto b = boundsOf(upright))
            centre = b->centre();
    // The turn as the images of the three axes, worked out once.
    const Vec3 ex = TurnPoint({1, 0, 0}, turn);
    const Vec3 ey = TurnPoint({0, 1, 0}, turn);
    const Vec3 ez = TurnPoint({0, 0, 1}, turn);
    const auto oriented = [&](const Vec3& p) {
        if (turn == Vec3{})
            return upright(p);
        const Vec3 q = upright(p) - centre;
        return centre + q.x * ex + q.y * ey + q.z * ez;
    };

    double k = placement.scale;
    Vec3 shift = placement.move;
    if (const auto bounds = boundsOf(oriented)) {
        const double largest = largestSide(*bounds);
        if (placement.fit && largest > 0.0)
            k *= kFitSize / largest;
        if (placement.fit || placement.ahead) {
            const double depth = bounds->size().z * k;
            double distance = placement.fit && largest > 0.0
                ? largest * k * (kFitAhead / kFitSize)
                : std::max(depth, largest * k / 2.0);
            // A world of no size at all still starts at a distance.
            if (!(distance > 0.0))
                distance = kFitAhead;
            shift.x -= bounds->centre().x * k;
            shift.y -= bounds->centre().y * k;
            shift.z += distance - bounds->low.z * k;
        }
    }
    const auto place = [&](const Vec3& p) {
        const Vec3 q = oriented(p);
        return Vec3{q.x * k + shift.x, q.y * k + shift.y, q.z * k + shift.z};
    };
    for (const WorldSegment& s : world.segments)
        if (!IsWorldPointUsable(place(s.a)) || !IsWorldPointUsable(place(s.b)))
            return Refusal(Refused::PlacedCoordinatesTooLarge);
    for (WorldSegment& s : world.segments)
        s = {place(s.a), place(s.b)};
    // The faces share the segments' vertices, so they stay in range too.
    for (WorldFace& f : world.faces)
        f = {place(f.a), place(f.b), place(f.c), f.part};
    return WorldPlaced{k};
}
