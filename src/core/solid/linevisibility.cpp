#include "solid/linevisibility.h"

#include "solid/raycaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The most samples a segment takes; beyond it a segment seen over a wide
// angle is tried more coarsely.
constexpr int kMaxSamples = 1 << 16;

// A segment seen from the eye, parametrised by the line of sight: at s from
// 0 to 1 the eye looks along (1 - s) â + s b̂ (â, b̂ the unit directions to
// the ends), which meets the segment at a + t (b - a) with
// t = s |a| / (s |a| + (1 - s) |b|). The sight line runs along the chord
// between â and b̂, |b̂ - â| long at |â + b̂| / 2 from the eye, so a step ds
// turns it by no more than ds times their ratio, the angle per unit of s.
class SightLine {
public:
    SightLine(const Vec3& eye, const Vec3& a, const Vec3& b) : m_a(a), m_d(b - a)
    {
        const Vec3 toA = a - eye;
        const Vec3 toB = b - eye;
        m_ra = norm(toA);
        m_rb = norm(toB);
        const Vec3 ua = (1.0 / m_ra) * toA;
        const Vec3 ub = (1.0 / m_rb) * toB;
        m_anglePerUnit = norm(ub - ua) / (0.5 * norm(ua + ub));
    }

    bool usable() const
    {
        return m_ra > 0.0 && m_rb > 0.0 && dot(m_d, m_d) > 0.0 && std::isfinite(m_anglePerUnit);
    }
    // The most the line of sight turns per unit of s.
    double anglePerUnit() const { return m_anglePerUnit; }

    Vec3 pointAt(double s) const
    {
        if (s <= 0.0)
            return m_a;
        if (s >= 1.0)
            return m_a + m_d;
        return m_a + (s * m_ra / (s * m_ra + (1.0 - s) * m_rb)) * m_d;
    }

private:
    Vec3 m_a;
    Vec3 m_d;
    double m_ra = 0.0;
    double m_rb = 0.0;
    double m_anglePerUnit = 0.0;
};

class SegmentVisibility {
public:
    SegmentVisibility(const RayCaster& caster, const Vec3& eye, const VisibilitySteps& steps,
                      std::vector<WorldSegment>& out)
        : m_caster(caster), m_eye(eye), m_steps(steps), m_out(&out)
    {
    }

    void setEye(const Vec3& eye) { m_eye = eye; }
    void setOut(std::vector<WorldSegment>& out) { m_out = &out; }

    // Adds the visible pieces of s; returns how many rays it cast.
    std::size_t segment(const WorldSegment& s)
    {
        m_bisected = 0;
        const SightLine line(m_eye, s.a, s.b);
        if (!line.usable()) {
            // A segment through the eye, or of no length, is seen as a point
            // or not at all: its ends decide.
            if (visible(s.a) && visible(s.b))
                m_out->push_back(s);
            return 2;
        }
        const int n = static_cast<int>(std::clamp(
            std::ceil(line.anglePerUnit() / m_steps.sampleAngle), 1.0, double{kMaxSamples}));
        const double step = 1.0 / n;
        // Every sample's ray at once: the caster may cast them side by side.
        m_rays.resize(static_cast<std::size_t>(n) + 1);
        if (m_blockedSize < m_rays.size()) {
            m_blocked = std::make_unique<bool[]>(m_rays.size());
            m_blockedSize = m_rays.size();
        }
        for (int k = 0; k <= n; ++k) {
            m_rays[k] = rayTo(line.pointAt(k == n ? 1.0 : k * step));
        }
        m_caster.anyHits(m_rays.data(), m_blocked.get(), m_rays.size());
        double start = 0.0;
        bool wasVisible = !m_blocked[0];
        for (int k = 1; k <= n; ++k) {
            const double at = k == n ? 1.0 : k * step;
            const bool now = !m_blocked[k];
            if (now != wasVisible) {
                const double boundary = boundaryBetween(line, (k - 1) * step, at, wasVisible);
                if (wasVisible)
                    keep(line, start, boundary);
                start = boundary;
                wasVisible = now;
            }
        }
        if (wasVisible)
            keep(line, start, 1.0);
        return m_rays.size() + m_bisected;
    }

private:
    bool visible(const Vec3& p) const
    {
        ++m_bisected;
        return IsPointVisible(m_caster, m_eye, p);
    }

    // The ray IsPointVisible casts to p; one that cannot be cast reaches
    // nothing, and so is never blocked.
    Ray rayTo(const Vec3& p) const
    {
        const Vec3 d = p - m_eye;
        const double r = norm(d);
        if (!(r > 0.0) || !std::isfinite(r))
            return {m_eye, {0.0, 0.0, 1.0}, 0.0};
        return {m_eye, (1.0 / r) * d, r * (1.0 - kOwnFaceTolerance)};
    }

    // Halves [low, high] (low seen as lowVisible, high not) until the line of
    // sight turns less than the boundary angle across it: the middle of what
    // is left.
    double boundaryBetween(const SightLine& line, double low, double high, bool lowVisible) const
    {
        while ((high - low) * line.anglePerUnit() > m_steps.boundaryAngle) {
            const double middle = 0.5 * (low + high);
            if (middle <= low || middle >= high)
                break;
            if (visible(line.pointAt(middle)) == lowVisible)
                low = middle;
            else
                high = middle;
        }
        return 0.5 * (low + high);
    }

    void keep(const SightLine& line, double from, double to)
    {
        const Vec3 a = line.pointAt(from);
        const Vec3 b = line.pointAt(to);
        if (to > from)
            m_out->push_back({a, b});
    }

    const RayCaster& m_caster;
    Vec3 m_eye;
    VisibilitySteps m_steps;
    std::vector<WorldSegment>* m_out;
    mutable std::size_t m_bisected = 0;
    std::vector<Ray> m_rays;
    std::unique_ptr<bool[]> m_blocked;
    std::size_t m_blockedSize = 0;
};

} // namespace

VisibilitySteps VisibilityStepsFor(double focal)
{
    constexpr double kMostEnlarged = 6.25;
    constexpr double kMostZoomed = 8.0;
    return {1.0 / focal, 0.1 * 0.25 / (focal * kMostZoomed * kMostEnlarged)};
}

VisibilitySteps MovingVisibilityStepsFor(double focal)
{
    return {kMovingSampleStep / focal, 0.25 / focal};
}

bool IsPointVisible(const RayCaster& caster, const Vec3& eye, const Vec3& p)
{
    const Vec3 d = p - eye;
    const double r = norm(d);
    if (!(r > 0.0) || !std::isfinite(r))
        return true;
    const double reach = r * (1.0 - kOwnFaceTolerance);
    return !caster.anyHit(eye, (1.0 / r) * d, reach);
}

World VisibleSegments(const World& world, const RayCaster& caster, const Vec3& eye,
                      const VisibilitySteps& steps)
{
    World visible;
    visible.segments.reserve(world.segments.size());
    SegmentVisibility pieces(caster, eye, steps, visible.segments);
    for (const WorldSegment& s : world.segments)
        pieces.segment(s);
    return visible;
}

// Each segment's visible pieces, and where they were worked out from.
struct LineVisibility::Rolling {
    std::vector<std::vector<WorldSegment>> pieces;
    std::vector<Vec3> from;
    std::vector<double> stale; // scratch: how far each has turned since
    std::vector<std::uint32_t> order;

    void gather(World& into) const
    {
        into.segments.clear();
        for (const std::vector<WorldSegment>& p : pieces)
            into.segments.insert(into.segments.end(), p.begin(), p.end());
    }
};

LineVisibility::LineVisibility(const World& world, const RayCaster& caster, VisibilitySteps steps,
                               std::optional<VisibilitySteps> movingSteps)
    : m_world(world), m_caster(caster), m_steps(steps), m_movingSteps(movingSteps)
{
}

LineVisibility::~LineVisibility() = default;

const World& LineVisibility::visibleFrom(const Vec3& eye, bool moving)
{
    const auto at = [&](const Kept& kept) { return kept.eye && *kept.eye == eye; };
    m_coarse = moving && m_movingSteps && !at(m_exact);
    if (!m_coarse) {
        if (!at(m_exact))
            exactly(eye);
        return m_exact.visible;
    }
    if (!at(m_moving))
        onTheMove(eye);
    return m_moving.visible;
}

void LineVisibility::exactly(const Vec3& eye)
{
    ++m_casts;
    m_exact.eye = eye;
    if (!m_movingSteps) {
        m_exact.visible = VisibleSegments(m_world, m_caster, eye, m_steps);
        return;
    }
    // Segment by segment, as VisibleSegments, kept so that a move from here
    // starts from them.
    if (!m_rolling)
        m_rolling = std::make_unique<Rolling>();
    Rolling& r = *m_rolling;
    const std::size_t n = m_world.segments.size();
    r.pieces.resize(n);
    r.from.assign(n, eye);
    std::vector<WorldSegment> scratch;
    SegmentVisibility pieces(m_caster, eye, m_steps, scratch);
    for (std::size_t k = 0; k < n; ++k) {
        r.pieces[k].clear();
        pieces.setOut(r.pieces[k]);
        pieces.segment(m_world.segments[k]);
    }
    r.gather(m_exact.visible);
}

namespace {

// How far the line of sight to the nearest point of s turns when the eye
// moves from `from` to `eye`, at most: the move over the distance.
double TurnedSince(const WorldSegment& s, const Vec3& from, const Vec3& eye)
{
    const double moved = norm(eye - from);
    if (moved == 0.0)
        return 0.0;
    const Vec3 d = s.b - s.a;
    const double length2 = dot(d, d);
    const double t = length2 > 0.0 ? std::clamp(dot(eye - s.a, d) / length2, 0.0, 1.0) : 0.0;
    const double distance = norm(s.a + t * d - eye);
    return distance > 0.0 ? moved / distance : INFINITY;
}

} // namespace

void LineVisibility::onTheMove(const Vec3& eye)
{
    ++m_casts;
    m_moving.eye = eye;
    if (!m_rolling)
        m_rolling = std::make_unique<Rolling>();
    Rolling& r = *m_rolling;
    const std::size_t n = m_world.segments.size();
    if (r.pieces.size() != n) {
        // Nothing worked out yet: every segment is as far from known as can be.
        r.pieces.assign(n, {});
        r.from.assign(n, Vec3{INFINITY, INFINITY, INFINITY});
    }
    r.stale.resize(n);
    r.order.clear();
    std::size_t spent = 0;
    std::vector<WorldSegment> scratch;
    SegmentVisibility pieces(m_caster, eye, *m_movingSteps, scratch);
    const auto redo = [&](std::uint32_t k) {
        r.pieces[k].clear();
        pieces.setOut(r.pieces[k]);
        spent += pieces.segment(m_world.segments[k]);
        r.from[k] = eye;
    };
    for (std::uint32_t k = 0; k < n; ++k) {
        const bool known = std::isfinite(r.from[k].x);
        r.stale[k] = known ? TurnedSince(m_world.segments[k], r.from[k], eye) : INFINITY;
        if (!(r.stale[k] <= kMostStaleAngle))
            redo(k);
        else if (r.stale[k] > 0.0)
            r.order.push_back(k);
    }
    // The most turned first, as far as the rays allow: a segment costs two
    // at the least.
    const std::size_t most = std::min(r.order.size(), spent < kMovingRays ? (kMovingRays - spent) / 2 : 0);
    const auto moreTurned = [&](std::uint32_t p, std::uint32_t q) { return r.stale[p] > r.stale[q]; };
    std::nth_element(r.order.begin(), r.order.begin() + static_cast<std::ptrdiff_t>(most), r.order.end(),
                     moreTurned);
    std::sort(r.order.begin(), r.order.begin() + static_cast<std::ptrdiff_t>(most), moreTurned);
    for (std::size_t i = 0; i < most && spent < kMovingRays; ++i)
        redo(r.order[i]);
    r.gather(m_moving.visible);
}
