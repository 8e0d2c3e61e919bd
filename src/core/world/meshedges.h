#pragma once

#include "io/result.h"
#include "world/world.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A model as the face formats hold it: points already in the picture's
// axes, faces as runs of corners, and segments of their own (OBJ's l lines,
// PLY's edge element, glTF's lines), each as EdgeKey of two points. Every
// reader checks its indices while it reads, so that every corner and every
// end of a line names a point of the mesh.
struct Mesh {
    std::vector<Vec3> points;
    std::vector<std::uint32_t> corners;  // the corners of every face, one face after another
    std::vector<std::uint32_t> faceEnds; // where each face's corners end in `corners`
    std::vector<std::uint64_t> lines;
    // The part (index into the model's parts) of each face, by its place
    // among the faces; a face beyond the end is in part 0.
    std::vector<std::uint32_t> faceParts;

    void addFace(const std::uint32_t* first, std::size_t count);
    void addLine(std::uint32_t a, std::uint32_t b);
    std::size_t faceCount() const { return faceEnds.size(); }
};

// Gives the points of a mesh their numbers, the same number to points at
// the very same place (0 and -0 alike), so that formats that write a corner
// out for every face it belongs to share their edges.
class PointWelder {
public:
    // Room is made for about `expected` points.
    PointWelder(Mesh& mesh, std::size_t expected);
    std::uint32_t vertexAt(Vec3 p);

private:
    void grow();

    Mesh& m_mesh;
    std::vector<std::uint32_t> m_slots; // open addressing: a point's number + 1, 0 where empty
};

// The segments of a mesh: every edge of its faces once, however many faces
// share it, and its lines. With creases only, an edge of the faces is kept
// where it bounds one face, where more than two meet, or where two meet at
// more than the crease angle (between their normals); a face of no area has
// no normal and keeps none of its edges. Lines are always kept. Refused when
// a point is out of the usable range or the segments exceed the limit.
Result<std::vector<WorldSegment>> MeshSegments(const Mesh& mesh, const WorldEdges& edges,
                                               const WorldLimits& limits);

// The world of a mesh: its segments (as MeshSegments gives them) and, when
// the limits keep faces, its faces as triangles, each face cut into a fan
// from its first corner as an OBJ's are, with the parts they belong to. A
// face of fewer than three corners has no surface. Refused as MeshSegments
// is, and when the triangles exceed the limit.
Result<World> MeshWorld(const Mesh& mesh, const WorldEdges& edges, const WorldLimits& limits,
                        std::vector<WorldPart> parts);

// Every format whose axes are OBJ's (y up, the front towards the viewer
// along +z) is turned into the picture's (y down, the traveller looking
// along +z) by half a turn about the x axis: neither mirrored nor seen from
// behind.
inline Vec3 FromModelAxes(double x, double y, double z) { return {x, -y, -z}; }
