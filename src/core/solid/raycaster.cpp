/*
 * Answers batches one ray at a time through the virtual single-ray calls, for backends that do not
 * override them, and picks which backend a build casts with.
 */
#include "solid/raycaster.h"

void RayCaster::firstHits(const Ray* rays, RayHit* hits, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i)
        hits[i] = firstHit(rays[i].origin, rays[i].direction, rays[i].far);
}

void RayCaster::anyHits(const Ray* rays, bool* blocked, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i)
        blocked[i] = anyHit(rays[i].origin, rays[i].direction, rays[i].far);
}

std::unique_ptr<RayCaster> MakeRayCaster(const std::vector<WorldFace>& faces)
{
    // Embree being built in does not settle it: a null caster falls through to the hierarchy.
    if (HaveEmbree())
        if (auto embree = MakeEmbreeCaster(faces))
            return embree;
    return MakeHierarchyCaster(faces);
}

Vec3 FaceNormal(const WorldFace& face)
{
    const Vec3 u = face.b - face.a;
    const Vec3 v = face.c - face.a;
    const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double length = norm(n);
    // The test keeps a zero cross product from being divided by.
    return length > 0.0 ? (1.0 / length) * n : Vec3{};
}
