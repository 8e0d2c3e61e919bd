#pragma once

// What every world reader promises, whatever bytes it is given: a world it
// accepts holds only points the renderers can draw and no more segments or
// faces than the limit, each face in one of its parts, one it refuses is
// left as it was, with a reason; and a model's creases are some of its
// edges, never others.

#include "fuzzcheck.h"

#include "world/worldreader.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <vector>

inline bool FuzzPointUsable(const Vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)
        && std::isfinite(p.x * p.x + p.y * p.y + p.z * p.z);
}

// Whether the bytes were read.
inline bool FuzzReadAs(std::string_view bytes, WorldFormat format, World& world,
                       const WorldEdges& edges = {})
{
    const World before = world;
    WorldLimits limits;
    limits.maxSegments = 100'000;
    const Status result = ReadWorld(bytes, format, world, limits, edges);
    FuzzCheck(result.ok() || FuzzSaidInJapanese(result.refusal()), "a refusal is said in Japanese too");
    if (!result.ok()) {
        FuzzCheck(world.segments == before.segments && world.faces == before.faces
                      && world.parts == before.parts,
                  "a refused world leaves the old one");
        return false;
    }
    FuzzCheck(world.segments.size() <= limits.maxSegments, "segments within the limit");
    for (const WorldSegment& s : world.segments)
        FuzzCheck(FuzzPointUsable(s.a) && FuzzPointUsable(s.b), "every point finite, with a finite distance");
    FuzzCheck(world.faces.size() <= limits.maxSegments, "faces within the limit");
    for (const WorldFace& f : world.faces) {
        FuzzCheck(FuzzPointUsable(f.a) && FuzzPointUsable(f.b) && FuzzPointUsable(f.c),
                  "every corner finite, with a finite distance");
        FuzzCheck(f.part < world.parts.size(), "every face in a part");
    }
    for (const WorldPart& p : world.parts)
        FuzzCheck(!p.coloured || (p.red >= 0 && p.red <= 1 && p.green >= 0 && p.green <= 1 && p.blue >= 0 && p.blue <= 1),
                  "a part's colour from 0 to 1");
    return true;
}

// Reads the bytes with every edge and with creases only (at an angle taken
// from the first byte), and checks that the creases are among the edges.
inline void FuzzReadModel(std::string_view bytes, WorldFormat format)
{
    static World all{{{{1, 2, 3}, {4, 5, 6}}}, {}, {}};
    static World creases{{{{1, 2, 3}, {4, 5, 6}}}, {}, {}};
    const double angle = bytes.empty() ? 30.0 : static_cast<unsigned char>(bytes[0]) * (180.0 / 255.0);
    const bool allRead = FuzzReadAs(bytes, format, all);
    const bool creasesRead = FuzzReadAs(bytes, format, creases, {true, angle});
    if (!allRead)
        return;
    FuzzCheck(creasesRead, "a model read with every edge is read with its creases");
    const auto key = [](const WorldSegment& s) {
        return std::tuple(s.a.x, s.a.y, s.a.z, s.b.x, s.b.y, s.b.z);
    };
    const auto less = [&](const WorldSegment& a, const WorldSegment& b) { return key(a) < key(b); };
    std::vector<WorldSegment> every = all.segments;
    std::vector<WorldSegment> some = creases.segments;
    std::sort(every.begin(), every.end(), less);
    std::sort(some.begin(), some.end(), less);
    FuzzCheck(std::includes(every.begin(), every.end(), some.begin(), some.end(), less),
              "creases are among the edges");
}
