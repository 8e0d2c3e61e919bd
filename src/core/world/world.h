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

// A triangle of the world's surface, in the segments' axes, and the part of
// the file it came from. Every reader hands its faces over as triangles, so
// that what casts rays through them needs to know no file format.
struct WorldFace {
    Vec3 a;
    Vec3 b;
    Vec3 c;
    std::uint32_t part = 0; // index into World::parts
    friend bool operator==(const WorldFace&, const WorldFace&) = default;
};

// A part of a model's surface, named as its file names it, and its colour,
// linear red, green and blue from 0 to 1, when the file gives one. A name
// the file does not give is empty; a model's own name for itself, where its
// format has none (PLY, STL, an OBJ's faces before any o), is its file's
// name (see NameModelParts in worldreader.h).
struct WorldPart {
    std::string object;   // OBJ: o; glTF: the node's name
    std::string group;    // OBJ: g; glTF: the mesh's name
    std::string material; // OBJ: usemtl; glTF: the material's name
    bool coloured = false;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    friend bool operator==(const WorldPart&, const WorldPart&) = default;
};

// The segments are what the line images draw: the l lines and the edges of
// the faces. The faces, when the file has any, are the solid surface.
struct World {
    std::vector<WorldSegment> segments;
    std::vector<WorldFace> faces;
    std::vector<WorldPart> parts;
};

enum class WorldFormat {
    SceneText, // six numbers a segment, as the window's scenes, without their limit
    Obj,       // Wavefront OBJ: the l lines, the edges of the faces and the faces
    Ply,       // PLY, text or binary of either byte order: its faces and edges
    Stl,       // STL, text or binary: its triangles, coincident corners made one
    Gltf,      // glTF 2.0, its JSON (.gltf) or binary (.glb) form: triangles and lines
};

// Which edges of a model's faces become segments: all of them, or only its
// creases (see MeshSegments in meshedges.h). A format of segments alone
// keeps them all either way.
struct WorldEdges {
    // The crease angle between two faces' normals, in degrees, and its range.
    static constexpr double kMinCreaseDegrees = 0.0;
    static constexpr double kMaxCreaseDegrees = 180.0;

    bool creasesOnly = false;
    double creaseDegrees = 30.0;
    friend bool operator==(const WorldEdges&, const WorldEdges&) = default;
};

// What a world may take. A file is read whole into memory, so its size is
// bounded before it is read, and so is the number of segments it yields.
struct WorldLimits {
    std::uint64_t maxFileBytes = std::uint64_t{128} << 20;
    std::size_t maxSegments = 4'000'000;
    // The faces are kept for what draws them solid; a front end that draws
    // only lines reads the segments alone, in less memory. At most
    // maxSegments triangles are kept.
    bool keepFaces = true;
};

