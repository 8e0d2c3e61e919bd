/*
 * Turns an indexed mesh into a World's segments and, where the limits keep faces, its triangles.
 * PointWelder and the two add methods fill the Mesh; MeshWorld then calls MeshSegments, which
 * takes its edges from everyEdge or creaseEdges, and both of these read the groups that bucketsOf
 * builds. Edges travel as 64-bit keys until MeshSegments looks up their points. Corner indices are
 * used here without a range check, so they must name points of the mesh beforehand.
 */
#include "world/meshedges.h"

#include "world/edgeset.h"
#include "shared/vec3.h"
#include "world/worldformats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

void Mesh::addFace(const std::uint32_t* first, std::size_t count)
{
    corners.insert(corners.end(), first, first + count);
    // The end is the total after the insert, so the corners must go in first: a triangle and then
    // a quad leave ends 3 and 7.
    faceEnds.push_back(static_cast<std::uint32_t>(corners.size()));
}

void Mesh::addLine(std::uint32_t a, std::uint32_t b)
{
    // A segment from a point to itself has no length and is dropped without a word.
    if (a != b)
        lines.push_back(EdgeKey(a, b));
}

namespace {

std::uint64_t bitsOf(double d)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Hashes the bits, so coordinates that compare equal must have equal bits: vertexAt turns -0 into
// 0 before it calls this. The closing shift folds high bits into the low ones, which are all that
// the slot mask keeps.
std::size_t hashOf(const Vec3& p)
{
    std::uint64_t h = bitsOf(p.x) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ bitsOf(p.y)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 32) ^ bitsOf(p.z)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

} // namespace

PointWelder::PointWelder(Mesh& mesh, std::size_t expected) : m_mesh(mesh)
{
    std::size_t capacity = 64;
    // Doubling from 64 keeps the capacity a power of two, which the masks rely on; 100 expected
    // points give 256 slots.
    while (capacity < 2 * expected)
        capacity *= 2;
    m_slots.assign(capacity, 0);
    m_mesh.points.reserve(expected);
}

std::uint32_t PointWelder::vertexAt(Vec3 p)
{
    p = {p.x + 0.0, p.y + 0.0, p.z + 0.0}; // -0 + 0 is 0
    // Growing comes before the probe because it moves the slots. It also keeps the table at most
    // half full, so the loop below always meets an empty slot; 64 slots grow when 32 points are
    // stored.
    if (2 * (m_mesh.points.size() + 1) > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashOf(p) & mask;
    while (m_slots[slot] != 0) {
        const Vec3& q = m_mesh.points[m_slots[slot] - 1];
        // A coordinate that is NaN equals nothing, so such a point gets a new number each time.
        if (q.x == p.x && q.y == p.y && q.z == p.z)
            return m_slots[slot] - 1;
        slot = (slot + 1) & mask;
    }
    m_mesh.points.push_back(p);
    // The size after the push is the point's number plus one, which leaves 0 to mean empty.
    m_slots[slot] = static_cast<std::uint32_t>(m_mesh.points.size());
    return m_slots[slot] - 1;
}

void PointWelder::grow()
{
    std::vector<std::uint32_t> slots(m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    // The points themselves are enough to rebuild the table, and no two need comparing: each takes
    // the first free slot from its hash.
    for (std::uint32_t n = 1; n <= m_mesh.points.size(); ++n) {
        std::size_t slot = hashOf(m_mesh.points[n - 1]) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = n;
    }
    m_slots = std::move(slots);
}

namespace {

// The face's normal by Newell's method, not made unit: right for any plane
// polygon, and the best plane's for one that is not quite plane.
Vec3 normalOf(const Mesh& mesh, std::size_t begin, std::size_t end)
{
    // The length comes out as twice the area, 2 for a unit square, so a face of no area gives
    // zero.
    Vec3 n{0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        const Vec3& p = mesh.points[mesh.corners[i]];
        const Vec3& q = mesh.points[mesh.corners[i + 1 == end ? begin : i + 1]];
        n.x += (p.y - q.y) * (p.z + q.z);
        n.y += (p.z - q.z) * (p.x + q.x);
        n.z += (p.x - q.x) * (p.y + q.y);
    }
    return n;
}

template <typename EachEdge>
void forEachFaceEdge(const Mesh& mesh, EachEdge&& each)
{
    std::size_t begin = 0;
    for (std::size_t f = 0; f < mesh.faceEnds.size(); ++f) {
        const std::size_t end = mesh.faceEnds[f];
        const std::size_t count = end - begin;
        // A face of two corners is one edge, not that edge twice.
        const std::size_t edges = count > 2 ? count : count - (count > 0 ? 1 : 0);
        for (std::size_t i = 0; i < edges; ++i) {
            const std::uint32_t a = mesh.corners[begin + i];
            const std::uint32_t b = mesh.corners[begin + (i + 1) % count];
            // A corner repeated in a row makes no edge; the remainder above closes the face from
            // its last corner to its first.
            if (a != b)
                each(EdgeKey(a, b), f);
        }
        begin = end;
    }
}

// The mesh's edges grouped by their lower vertex, as a sort of every edge
// would leave them but in linear time: for each vertex a, the other ends
// b > a of its edges with the face each comes from (kLine for a segment of
// the mesh's own), ordered by b and then by face.
constexpr std::uint32_t kLine = UINT32_MAX;

// The order puts kLine, the largest face number, after the real faces of the same edge, and
// creaseEdges counts on that.
struct EdgeEnd {
    std::uint32_t other;
    std::uint32_t face;
    friend bool operator<(const EdgeEnd& l, const EdgeEnd& r)
    {
        return l.other < r.other || (l.other == r.other && l.face < r.face);
    }
};

struct EdgeBuckets {
    std::vector<std::uint32_t> starts; // vertex a's ends are ends[starts[a]] to ends[starts[a + 1]]
    std::vector<EdgeEnd> ends;
};

template <typename Keep>
EdgeBuckets bucketsOf(const Mesh& mesh, Keep&& faceKept)
{
    // A counting sort: one pass counts, the sums turn counts into starts, a second pass places.
    // Edges with lower vertices 0, 0 and 2 among three points give starts 0, 2, 2, 3, so vertex 1
    // has an empty range.
    EdgeBuckets b;
    b.starts.assign(mesh.points.size() + 1, 0);
    // This runs twice, and faceKept must answer the same both times, or the second pass would not
    // fit the room counted by the first.
    const auto each = [&](auto&& visit) {
        forEachFaceEdge(mesh, [&](std::uint64_t key, std::size_t f) {
            if (faceKept(f))
                visit(key, static_cast<std::uint32_t>(f));
        });
        for (const std::uint64_t key : mesh.lines)
            visit(key, kLine);
    };
    each([&](std::uint64_t key, std::uint32_t) { ++b.starts[EdgeFirst(key) + 1]; });
    for (std::size_t v = 1; v < b.starts.size(); ++v)
        b.starts[v] += b.starts[v - 1];
    b.ends.resize(b.starts.back());
    // A moving copy of the starts, so that the starts themselves stay whole for the readers.
    std::vector<std::uint32_t> next(b.starts.begin(), b.starts.end() - 1);
    each([&](std::uint64_t key, std::uint32_t face) {
        b.ends[next[EdgeFirst(key)]++] = {EdgeSecond(key), face};
    });
    next = {};
    if (b.ends.empty())
        return b; // and no pointer into its storage, which is none
    for (std::size_t v = 0; v + 1 < b.starts.size(); ++v) {
        EdgeEnd* first = b.ends.data() + b.starts[v];
        EdgeEnd* last = b.ends.data() + b.starts[v + 1];
        if (last - first <= 16) { // a vertex has a few edges: insertion sort
            for (EdgeEnd* i = first + 1; i < last; ++i)
                for (EdgeEnd* j = i; j > first && *j < *(j - 1); --j)
                    std::swap(*j, *(j - 1));
        } else {
            std::sort(first, last);
        }
    }
    return b;
}

// Equal edges lie side by side in a bucket, so a look at the entry before is enough to drop
// repeats; the first of a bucket has none to look at.
std::vector<std::uint64_t> everyEdge(const Mesh& mesh)
{
    const EdgeBuckets b = bucketsOf(mesh, [](std::size_t) { return true; });
    std::vector<std::uint64_t> keys;
    for (std::size_t a = 0; a + 1 < b.starts.size(); ++a)
        for (std::uint32_t i = b.starts[a]; i < b.starts[a + 1]; ++i)
            if (i == b.starts[a] || b.ends[i].other != b.ends[i - 1].other)
                keys.push_back(EdgeKey(static_cast<std::uint32_t>(a), b.ends[i].other));
    return keys;
}

std::vector<std::uint64_t> creaseEdges(const Mesh& mesh, double creaseDegrees)
{
    std::vector<Vec3> normals(mesh.faceCount());
    std::vector<bool> hasNormal(mesh.faceCount());
    std::size_t begin = 0;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        normals[f] = normalOf(mesh, begin, mesh.faceEnds[f]);
        const double length = norm(normals[f]);
        // Zero, infinite and NaN lengths all fail here, so the division below is never made with
        // them.
        hasNormal[f] = length > 0 && std::isfinite(length);
        if (hasNormal[f])
            normals[f] = {normals[f].x / length, normals[f].y / length, normals[f].z / length};
        begin = mesh.faceEnds[f];
    }
    // A face without a normal is not counted at all: an edge it shares with one other face counts
    // as bounding that face alone, and is kept.
    const EdgeBuckets b = bucketsOf(mesh, [&](std::size_t f) { return hasNormal[f]; });

    // The cosine falls as the angle grows, so a sharper fold means a smaller dot product. At 30
    // degrees the bound is about 0.866: faces at right angles (0) keep their edge, faces 10
    // degrees apart (0.985) lose it.
    const double cosine = std::cos(creaseDegrees * (3.14159265358979323846 / 180.0));
    std::vector<std::uint64_t> keys;
    for (std::size_t a = 0; a + 1 < b.starts.size(); ++a) {
        const std::uint32_t end = b.starts[a + 1];
        for (std::uint32_t i = b.starts[a]; i < end;) {
            std::uint32_t j = i + 1;
            while (j < end && b.ends[j].other == b.ends[i].other)
                ++j;
            // The faces come in order, lines last; a face whose corners
            // repeat may hold one edge twice, and is one face there.
            std::uint32_t faces = 0;
            // Entry of the second distinct face: for faces 4, 4, 7 the count is 2 and this points
            // at the 7.
            std::uint32_t second = i;
            bool line = false;
            for (std::uint32_t k = i; k < j; ++k) {
                if (b.ends[k].face == kLine) {
                    line = true;
                } else if (k == i || b.ends[k].face != b.ends[k - 1].face) {
                    if (++faces == 2)
                        second = k;
                }
            }
            // The order of the tests matters: normals are looked up only with no line and exactly
            // two faces, so kLine is never used as an index.
            const bool keep = line || faces != 2
                || dot(normals[b.ends[i].face], normals[b.ends[second].face]) < cosine;
            if (keep)
                keys.push_back(EdgeKey(static_cast<std::uint32_t>(a), b.ends[i].other));
            i = j;
        }
    }
    return keys;
}

} // namespace

Result<std::vector<WorldSegment>> MeshSegments(const Mesh& mesh, const WorldEdges& edges,
                                               const WorldLimits& limits)
{
    const std::vector<std::uint64_t> keys =
        edges.creasesOnly ? creaseEdges(mesh, edges.creaseDegrees) : everyEdge(mesh);
    if (keys.size() > limits.maxSegments)
        return Refusal(Refused::ModelTooManySegments,
                       {std::to_string(keys.size()), std::to_string(limits.maxSegments)});
    std::vector<WorldSegment> segments;
    segments.reserve(keys.size());
    for (const std::uint64_t key : keys) {
        const std::uint32_t a = EdgeFirst(key);
        const std::uint32_t b = EdgeSecond(key);
        const WorldSegment s{mesh.points[a], mesh.points[b]};
        // Only points that a kept edge uses are tested. The number reported counts from 1, and
        // names the first end when both are out of range.
        if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
            return Refusal(Refused::CoordinatesTooLarge)
                .placed(Refused::AtVertex, {std::to_string((IsWorldPointUsable(s.a) ? b : a) + 1)});
        segments.push_back(s);
    }
    return segments;
}

Result<World> MeshWorld(const Mesh& mesh, const WorldEdges& edges, const WorldLimits& limits,
                        std::vector<WorldPart> parts)
{
    Result<std::vector<WorldSegment>> segments = MeshSegments(mesh, edges, limits);
    if (!segments)
        return segments.refusal();
    World world;
    world.segments = std::move(segments).value();
    // Without faces the parts are not passed on either.
    if (!limits.keepFaces)
        return world;
    // Counted first, so that a model of too many is refused before its
    // triangles are set aside.
    std::uint64_t triangles = 0;
    std::size_t begin = 0;
    for (const std::uint32_t end : mesh.faceEnds) {
        // A face of n corners makes n - 2 triangles, a pentagon 3; the test keeps the unsigned
        // subtraction from wrapping for smaller faces.
        triangles += end - begin >= 3 ? end - begin - 2 : 0;
        begin = end;
    }
    if (triangles > limits.maxSegments)
        return Refusal(Refused::ModelTooManyTriangles,
                       {std::to_string(triangles), std::to_string(limits.maxSegments)});
    // Part 0 must exist, since it is the fallback for faces with no part or one out of range.
    if (parts.empty())
        parts.emplace_back();
    world.faces.reserve(static_cast<std::size_t>(triangles));
    begin = 0;
    for (std::size_t f = 0; f < mesh.faceEnds.size(); ++f) {
        const std::size_t end = mesh.faceEnds[f];
        if (end - begin < 3) { // a face of no corners, of one or of two has no surface
            begin = end;
            continue;
        }
        std::uint32_t part = f < mesh.faceParts.size() ? mesh.faceParts[f] : 0;
        if (part >= parts.size())
            part = 0;
        const Vec3& first = mesh.points[mesh.corners[begin]];
        // Corners 0 to 4 give the triangles 0 1 2, 0 2 3 and 0 3 4.
        for (std::size_t i = begin + 2; i < end; ++i)
            world.faces.push_back(
                {first, mesh.points[mesh.corners[i - 1]], mesh.points[mesh.corners[i]], part});
        begin = end;
    }
    world.parts = std::move(parts);
    return world;
}
