#pragma once

#include "solid/raycaster.h"
#include "world/world.h"

#include <cmath>
#include <optional>
#include <vector>

// Small worlds of boxes and planes, and the first face a ray meets worked out
// the slow way: every face, its plane met first and the point then tried
// against each of its sides, in long double.

namespace solidtest {

struct LongVec {
    long double x, y, z;
};
inline LongVec of(const Vec3& v) { return {v.x, v.y, v.z}; }
inline LongVec minus(const LongVec& a, const LongVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline long double dotL(const LongVec& a, const LongVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline LongVec crossL(const LongVec& a, const LongVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The distance to the face along the ray, when the ray meets it at a
// distance above zero.
inline std::optional<long double> MeetSlowly(const WorldFace& f, const Vec3& origin, const Vec3& direction)
{
    const LongVec a = of(f.a), b = of(f.b), c = of(f.c), o = of(origin), d = of(direction);
    const LongVec n = crossL(minus(b, a), minus(c, a));
    const long double across = dotL(n, d);
    if (across == 0.0L)
        return std::nullopt;
    const long double t = dotL(n, minus(a, o)) / across;
    if (!(t > 0.0L))
        return std::nullopt;
    const LongVec p{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
    // Inside when p lies on the inner side of all three edges.
    const LongVec corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const LongVec& u = corners[k];
        const LongVec& v = corners[(k + 1) % 3];
        if (dotL(crossL(minus(v, u), minus(p, u)), n) < 0.0L)
            return std::nullopt;
    }
    return t;
}

struct SlowHit {
    bool hit = false;
    long double distance = INFINITY;
    std::uint32_t face = kNoFace;
};

inline SlowHit FirstHitSlowly(const std::vector<WorldFace>& faces, const Vec3& origin,
                              const Vec3& direction)
{
    SlowHit best;
    for (std::uint32_t k = 0; k < faces.size(); ++k)
        if (const auto t = MeetSlowly(faces[k], origin, direction); t && *t < best.distance)
            best = {true, *t, k};
    return best;
}

inline bool VisibleSlowly(const std::vector<WorldFace>& faces, const Vec3& eye, const Vec3& p,
                          long double tolerance)
{
    const Vec3 d = p - eye;
    const double r = norm(d);
    const SlowHit hit = FirstHitSlowly(faces, eye, (1.0 / r) * d);
    return !(hit.hit && hit.distance < r * (1.0L - tolerance));
}

// An axis-aligned box from low to high: its twelve edges and twelve
// triangles, in part `part`.
inline void AddBox(World& world, const Vec3& low, const Vec3& high, std::uint32_t part = 0)
{
    Vec3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = {i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z};
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        world.faces.push_back({c[q[0]], c[q[1]], c[q[2]], part});
        world.faces.push_back({c[q[0]], c[q[2]], c[q[3]], part});
    }
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges)
        world.segments.push_back({c[e[0]], c[e[1]]});
}

// A rectangle in the plane z = z from (x0, y0) to (x1, y1): two triangles and
// its four edges.
inline void AddWall(World& world, double x0, double y0, double x1, double y1, double z,
                    std::uint32_t part = 0)
{
    const Vec3 a{x0, y0, z}, b{x1, y0, z}, c{x1, y1, z}, d{x0, y1, z};
    world.faces.push_back({a, b, c, part});
    world.faces.push_back({a, c, d, part});
    world.segments.insert(world.segments.end(), {{a, b}, {b, c}, {c, d}, {d, a}});
}

} // namespace solidtest
