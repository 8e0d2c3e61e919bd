#pragma once

#include "shared/vec3.h"
#include "world/world.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Rays cast through a world's faces, in the scene's frame: the first face a
// ray meets, and whether anything lies on a ray before a given distance.
// Behind one interface so that the tool on Linux can use Embree and every
// other build the core's own bounding-volume hierarchy.

inline constexpr std::uint32_t kNoFace = std::numeric_limits<std::uint32_t>::max();

struct RayHit {
    double distance = std::numeric_limits<double>::infinity(); // along the unit direction
    std::uint32_t face = kNoFace; // index into the faces the caster was built from
    bool hit() const { return face != kNoFace; }
};

// One ray of a batch: from origin along the unit direction, no farther than far.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    double far = std::numeric_limits<double>::infinity();
};

class RayCaster {
public:
    virtual ~RayCaster() = default;

    // The nearest face the ray from origin along the unit direction meets at a
    // distance in (0, far); none when it meets nothing there. A ray along a
    // face's plane does not meet that face.
    virtual RayHit firstHit(const Vec3& origin, const Vec3& direction,
                            double far = std::numeric_limits<double>::infinity()) const = 0;

    // Whether any face lies on the ray at a distance in (0, far).
    virtual bool anyHit(const Vec3& origin, const Vec3& direction, double far) const = 0;

    // firstHit and anyHit of each ray; a backend may cast them together,
    // fastest when neighbouring rays run side by side.
    virtual void firstHits(const Ray* rays, RayHit* hits, std::size_t count) const;
    virtual void anyHits(const Ray* rays, bool* blocked, std::size_t count) const;

    // How far a hit's distance may lie from the true one, at most, relative
    // to the size of the world: the backend's arithmetic.
    virtual double relativePrecision() const = 0;

    virtual std::string_view name() const = 0;
};

// The core's own bounding-volume hierarchy, built everywhere.
std::unique_ptr<RayCaster> MakeHierarchyCaster(const std::vector<WorldFace>& faces);

// Embree, where the build has it; nothing otherwise.
std::unique_ptr<RayCaster> MakeEmbreeCaster(const std::vector<WorldFace>& faces);
bool HaveEmbree();

// The fastest caster the build has: Embree where there is one.
std::unique_ptr<RayCaster> MakeRayCaster(const std::vector<WorldFace>& faces);

// The unit normal of a face (from the order of its corners); zero for a face
// of no area.
Vec3 FaceNormal(const WorldFace& face);
