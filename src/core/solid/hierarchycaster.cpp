#include "solid/raycaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

// The core's own bounding-volume hierarchy, in double precision: each box
// split where the surface area heuristic finds it cheapest (the faces binned
// by their centres along each axis), a few faces a leaf, walked nearer child
// first. Faces are met by Möller and Trumbore's test. Which face is met
// first does not depend on how the boxes fall: of faces met at the same
// distance, the one numbered first.

namespace {

constexpr std::uint32_t kLeafFaces = 4;      // a leaf holds at most this many, unless the split gains nothing
constexpr std::uint32_t kMostLeafFaces = 16; // and never more than this, but for faces no split can part
constexpr int kBins = 16;
// What a face's test costs beside a box's, for the heuristic.
constexpr double kFaceCost = 1.5;
constexpr int kMaxDepth = 64;

struct Box {
    Vec3 low{INFINITY, INFINITY, INFINITY};
    Vec3 high{-INFINITY, -INFINITY, -INFINITY};
    void extend(const Vec3& p)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    void extend(const Box& b)
    {
        extend(b.low);
        extend(b.high);
    }
    // Half the surface: what the heuristic weighs a box by.
    double area() const
    {
        const Vec3 s = high - low;
        return s.x < 0.0 ? 0.0 : s.x * s.y + s.y * s.z + s.z * s.x;
    }
};

// A leaf holds count faces from first; an inner node (count 0) has its
// children at the next index and at `first`.
struct Node {
    Box box;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

double component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The triangle as the test wants it: a corner and the two edges from it.
struct Triangle {
    Vec3 a;
    Vec3 ab;
    Vec3 ac;
};

Vec3 cross(const Vec3& u, const Vec3& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// The distance along the ray to the triangle, or infinity. A ray in the
// triangle's plane (no determinant) meets nothing.
double meet(const Triangle& t, const Vec3& origin, const Vec3& direction)
{
    const Vec3 p = cross(direction, t.ac);
    const double det = dot(t.ab, p);
    if (det == 0.0 || !std::isfinite(det))
        return INFINITY;
    const double inv = 1.0 / det;
    const Vec3 s = origin - t.a;
    const double u = dot(s, p) * inv;
    if (u < 0.0 || u > 1.0)
        return INFINITY;
    const Vec3 q = cross(s, t.ab);
    const double v = dot(direction, q) * inv;
    if (v < 0.0 || u + v > 1.0)
        return INFINITY;
    const double distance = dot(t.ac, q) * inv;
    return distance > 0.0 ? distance : INFINITY;
}

class HierarchyCaster final : public RayCaster {
public:
    explicit HierarchyCaster(const std::vector<WorldFace>& faces)
    {
        m_triangles.reserve(faces.size());
        for (const WorldFace& f : faces)
            m_triangles.push_back({f.a, f.b - f.a, f.c - f.a});
        m_order.resize(faces.size());
        std::iota(m_order.begin(), m_order.end(), 0u);
        m_centres.reserve(faces.size());
        for (const WorldFace& f : faces)
            m_centres.push_back((1.0 / 3.0) * (f.a + f.b + f.c));
        m_nodes.reserve(2 * faces.size() / kLeafFaces + 1);
        if (!faces.empty())
            build(0, static_cast<std::uint32_t>(faces.size()), 0);
        m_centres = {};
        // The leaves hold the triangles in their own order, side by side.
        std::vector<Triangle> ordered;
        ordered.reserve(m_triangles.size());
        for (const std::uint32_t k : m_order)
            ordered.push_back(m_triangles[k]);
        m_triangles = std::move(ordered);
    }

    RayHit firstHit(const Vec3& origin, const Vec3& direction, double far) const override
    {
        std::uint32_t met = kNoFace;
        return nearest(origin, direction, far, met);
    }

    bool anyHit(const Vec3& origin, const Vec3& direction, double far) const override
    {
        std::uint32_t met = kNoFace;
        return blocked(origin, direction, far, met);
    }

    // Neighbouring rays of a batch mostly meet the same face: each tries the
    // face its forerunner met before anything else. The answers are those of
    // each ray alone: the nearest face is still looked for before that one
    // (and of faces at its distance the first numbered), and any face on the
    // ray blocks it.
    void firstHits(const Ray* rays, RayHit* hits, std::size_t count) const override
    {
        std::uint32_t met = kNoFace;
        for (std::size_t i = 0; i < count; ++i)
            hits[i] = nearest(rays[i].origin, rays[i].direction, rays[i].far, met);
    }

    void anyHits(const Ray* rays, bool* blocks, std::size_t count) const override
    {
        std::uint32_t met = kNoFace;
        for (std::size_t i = 0; i < count; ++i)
            blocks[i] = blocked(rays[i].origin, rays[i].direction, rays[i].far, met);
    }

    double relativePrecision() const override { return 1e-12; }
    std::string_view name() const override { return "hierarchy"; }

private:
    // The nearest face on the ray in (0, far), trying the triangle `met`
    // first (when there is one), which it then sets to the triangle met.
    RayHit nearest(const Vec3& origin, const Vec3& direction, double far, std::uint32_t& met) const
    {
        RayHit best;
        double limit = far;
        const auto take = [&](std::uint32_t k, double distance) {
            if (distance < far
                && (distance < best.distance || (distance == best.distance && m_order[k] < best.face))) {
                best = {distance, m_order[k]};
                limit = distance;
                met = k;
            }
            return false;
        };
        const std::uint32_t tried = met;
        met = kNoFace;
        if (tried != kNoFace)
            take(tried, meet(m_triangles[tried], origin, direction));
        walk(origin, direction, limit, take);
        return best;
    }

    // Whether a face lies on the ray in (0, far): first the triangle `met`
    // (when there is one), which it then sets to the triangle found.
    bool blocked(const Vec3& origin, const Vec3& direction, double far, std::uint32_t& met) const
    {
        if (met != kNoFace && meet(m_triangles[met], origin, direction) < far)
            return true;
        bool found = false;
        double limit = far;
        walk(origin, direction, limit, [&](std::uint32_t k, double distance) {
            found = distance < far;
            if (found)
                met = k;
            return found;
        });
        return found;
    }

    // Where a box is best split: its faces whose centres fall in bins up to
    // `bin` along `axis` on one side, the rest on the other; `cost` is the
    // heuristic's, the areas of the two sides' boxes times their faces,
    // face tests weighed by kFaceCost. No axis when the centres all coincide.
    struct Split {
        int axis = -1;
        int bin = 0;
        double cost = INFINITY;
    };

    static int binOf(const Vec3& centre, const Split& split, const Box& centres)
    {
        const double low = component(centres.low, split.axis);
        const double extent = component(centres.high, split.axis) - low;
        const int bin = static_cast<int>((component(centre, split.axis) - low) * (kBins / extent));
        return std::clamp(bin, 0, kBins - 1);
    }

    Box faceBox(std::uint32_t k) const
    {
        const Triangle& t = m_triangles[k];
        Box b;
        b.extend(t.a);
        b.extend(t.a + t.ab);
        b.extend(t.a + t.ac);
        return b;
    }

    Split cheapestSplit(std::uint32_t first, std::uint32_t count, const Box& centres) const
    {
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            Split trial;
            trial.axis = axis;
            if (!(component(centres.high, axis) - component(centres.low, axis) > 0.0))
                continue;
            std::array<Box, kBins> boxes;
            std::array<std::uint32_t, kBins> faces{};
            for (std::uint32_t i = first; i < first + count; ++i) {
                const int bin = binOf(m_centres[m_order[i]], trial, centres);
                boxes[bin].extend(faceBox(m_order[i]));
                ++faces[bin];
            }
            // The right side of each split, swept from the right end.
            std::array<double, kBins> rightArea{};
            std::array<std::uint32_t, kBins> rightFaces{};
            Box right;
            std::uint32_t onRight = 0;
            for (int bin = kBins - 1; bin > 0; --bin) {
                if (faces[bin] > 0)
                    right.extend(boxes[bin]);
                onRight += faces[bin];
                rightArea[bin] = right.area();
                rightFaces[bin] = onRight;
            }
            Box left;
            std::uint32_t onLeft = 0;
            for (int bin = 0; bin + 1 < kBins; ++bin) {
                if (faces[bin] > 0)
                    left.extend(boxes[bin]);
                onLeft += faces[bin];
                if (onLeft == 0 || rightFaces[bin + 1] == 0)
                    continue;
                const double cost = kFaceCost * (left.area() * onLeft + rightArea[bin + 1] * rightFaces[bin + 1]);
                if (cost < best.cost)
                    best = {axis, bin, cost};
            }
        }
        return best;
    }

    void build(std::uint32_t first, std::uint32_t count, int depth)
    {
        const std::uint32_t index = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back({});
        Box box;
        Box centres;
        for (std::uint32_t i = first; i < first + count; ++i) {
            const Triangle& t = m_triangles[m_order[i]];
            box.extend(t.a);
            box.extend(t.a + t.ab);
            box.extend(t.a + t.ac);
            centres.extend(m_centres[m_order[i]]);
        }
        m_nodes[index].box = box;
        if (count <= kLeafFaces || depth >= kMaxDepth) {
            m_nodes[index].first = first;
            m_nodes[index].count = count;
            return;
        }
        const Split split = cheapestSplit(first, count, centres);
        // A ray into the box tries each face of a leaf, or the two boxes
        // within and the faces of those it enters: a leaf where no split costs
        // less, unless it would hold too many.
        const double leafCost = kFaceCost * count * box.area();
        const double splitCost = box.area() + split.cost;
        const bool leaf = count <= kMostLeafFaces && (split.axis < 0 || splitCost >= leafCost);
        if (leaf) {
            m_nodes[index].first = first;
            m_nodes[index].count = count;
            return;
        }
        std::uint32_t half = count / 2;
        if (split.axis >= 0) {
            const auto begin = m_order.begin() + first;
            half = static_cast<std::uint32_t>(
                std::partition(begin, begin + count,
                               [&](std::uint32_t k) { return binOf(m_centres[k], split, centres) <= split.bin; })
                - begin);
        } else {
            // Faces no bin can part (their centres all at one point): halved as they come.
            const Vec3 size = box.high - box.low;
            const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
            std::nth_element(m_order.begin() + first, m_order.begin() + first + half,
                             m_order.begin() + first + count, [&](std::uint32_t p, std::uint32_t q) {
                                 return component(m_centres[p], axis) < component(m_centres[q], axis);
                             });
        }
        build(first, half, depth + 1);
        const std::uint32_t right = static_cast<std::uint32_t>(m_nodes.size());
        build(first + half, count - half, depth + 1);
        m_nodes[index].first = right;
    }

    // The distance at which the ray enters the box, or infinity when it
    // misses it before limit.
    static double enter(const Box& b, const Vec3& origin, const Vec3& inverse, double limit)
    {
        double near = 0.0;
        double far = limit;
        const double o[3] = {origin.x, origin.y, origin.z};
        const double inv[3] = {inverse.x, inverse.y, inverse.z};
        const double lo[3] = {b.low.x, b.low.y, b.low.z};
        const double hi[3] = {b.high.x, b.high.y, b.high.z};
        for (int axis = 0; axis < 3; ++axis) {
            double t0 = (lo[axis] - o[axis]) * inv[axis];
            double t1 = (hi[axis] - o[axis]) * inv[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            // A ray along a box's face gives 0 · infinity: that side does not
            // bound it.
            if (!std::isnan(t0))
                near = std::max(near, t0);
            if (!std::isnan(t1))
                far = std::min(far, t1);
        }
        return near <= far ? near : INFINITY;
    }

    // Calls found(k, distance) for faces met no farther than limit, which it
    // may lower; stops when found returns true.
    template <class Found>
    void walk(const Vec3& origin, const Vec3& direction, double& limit, Found found) const
    {
        if (m_nodes.empty())
            return;
        const Vec3 inverse{1.0 / direction.x, 1.0 / direction.y, 1.0 / direction.z};
        std::array<std::uint32_t, kMaxDepth + 2> stack;
        int top = 0;
        if (enter(m_nodes[0].box, origin, inverse, limit) == INFINITY)
            return;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            if (node.count > 0) {
                for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                    const double d = meet(m_triangles[k], origin, direction);
                    if (d <= limit && d < INFINITY && found(k, d))
                        return;
                }
                continue;
            }
            const std::uint32_t left = static_cast<std::uint32_t>(&node - m_nodes.data()) + 1;
            const std::uint32_t right = node.first;
            const double dl = enter(m_nodes[left].box, origin, inverse, limit);
            const double dr = enter(m_nodes[right].box, origin, inverse, limit);
            // The nearer child is walked first: pushed last.
            if (dl <= dr) {
                if (dr != INFINITY)
                    stack[top++] = right;
                if (dl != INFINITY)
                    stack[top++] = left;
            } else {
                if (dl != INFINITY)
                    stack[top++] = left;
                stack[top++] = right;
            }
        }
    }

    std::vector<Triangle> m_triangles;
    std::vector<std::uint32_t> m_order; // the face of each triangle, as the caller numbered them
    std::vector<Vec3> m_centres;
    std::vector<Node> m_nodes;
};

} // namespace

std::unique_ptr<RayCaster> MakeHierarchyCaster(const std::vector<WorldFace>& faces)
{
    return std::make_unique<HierarchyCaster>(faces);
}
