#pragma once

#include "shared/vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A world is what kestrun-render and the lab fly through beside the window's
// scenes: straight segments in scene units, as many as its file holds. It is
// read once and only read afterwards, so that every frame and every thread
// shares one copy; the flight moves the traveller, never the segments.

struct WorldSegment {
    Vec3 a;
    Vec3 b;
    friend bool operator==(const WorldSegment&, const WorldSegment&) = default;
};

struct World {
    std::vector<WorldSegment> segments;
};

enum class WorldFormat {
    SceneText, // six numbers a segment, as the window's scenes, without their limit
    Obj,       // Wavefront OBJ: the l lines and the edges of the faces
};

// What a world may take. A file is read whole into memory, so its size is
// bounded before it is read, and so is the number of segments it yields.
struct WorldLimits {
    std::uint64_t maxFileBytes = std::uint64_t{128} << 20;
    std::size_t maxSegments = 4'000'000;
};

