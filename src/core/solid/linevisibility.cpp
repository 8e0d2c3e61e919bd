#include "solid/linevisibility.h"

#include "solid/raycaster.h"

#include <algorithm>
#include <cmath>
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
                      World& out)
        : m_caster(caster), m_eye(eye), m_steps(steps), m_out(out)
    {
    }

    void segment(const WorldSegment& s)
    {
        const SightLine line(m_eye, s.a, s.b);
        if (!line.usable()) {
            // A segment through the eye, or of no length, is seen as a point
            // or not at all: its ends decide.
            if (visible(s.a) && visible(s.b))
                m_out.segments.push_back(s);
            return;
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
    }

private:
    bool visible(const Vec3& p) const { return IsPointVisible(m_caster, m_eye, p); }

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
            m_out.segments.push_back({a, b});
    }

    const RayCaster& m_caster;
    Vec3 m_eye;
    VisibilitySteps m_steps;
    World& m_out;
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
    SegmentVisibility pieces(caster, eye, steps, visible);
    for (const WorldSegment& s : world.segments)
        pieces.segment(s);
    return visible;
}

LineVisibility::LineVisibility(const World& world, const RayCaster& caster, VisibilitySteps steps)
    : m_world(world), m_caster(caster), m_steps(steps)
{
}

const World& LineVisibility::visibleFrom(const Vec3& eye)
{
    if (!m_eye || !(*m_eye == eye)) {
        m_visible = VisibleSegments(m_world, m_caster, eye, m_steps);
        m_eye = eye;
        ++m_casts;
    }
    return m_visible;
}
