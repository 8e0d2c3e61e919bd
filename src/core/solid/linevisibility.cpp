#include "solid/linevisibility.h"

#include "solid/raycaster.h"

#include <algorithm>
#include <cmath>

namespace {

// The most samples a segment takes; beyond it a segment seen over a wide
// angle is tried more coarsely.
constexpr int kMaxSamples = 1 << 16;

// A segment seen from the eye, parametrised by the angle of the line of
// sight from its first end: at angle phi the point lies at
// a + t (b - a) with t = |a| sin phi / (|b - a| sin(alpha + phi)), alpha the
// angle at a between the eye and b (the law of sines).
class SightLine {
public:
    SightLine(const Vec3& eye, const Vec3& a, const Vec3& b) : m_eye(eye), m_a(a), m_d(b - a)
    {
        const Vec3 toA = a - eye;
        const Vec3 toB = b - eye;
        m_ra = norm(toA);
        m_length = norm(m_d);
        const double rb = norm(toB);
        m_span = std::acos(std::clamp(dot(toA, toB) / (m_ra * rb), -1.0, 1.0));
        m_alpha = std::acos(std::clamp(-dot(toA, m_d) / (m_ra * m_length), -1.0, 1.0));
    }

    double span() const { return m_span; }
    bool usable() const
    {
        return m_length > 0.0 && m_ra > 0.0 && std::isfinite(m_span) && std::isfinite(m_alpha);
    }

    double parameterAt(double phi) const
    {
        if (phi <= 0.0)
            return 0.0;
        if (phi >= m_span)
            return 1.0;
        const double t = m_ra * std::sin(phi) / (m_length * std::sin(m_alpha + phi));
        return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
    }

    Vec3 pointAt(double t) const { return m_a + t * m_d; }

private:
    Vec3 m_eye;
    Vec3 m_a;
    Vec3 m_d;
    double m_ra = 0.0;
    double m_length = 0.0;
    double m_span = 0.0;
    double m_alpha = 0.0;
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
        const int n = static_cast<int>(
            std::clamp(std::ceil(line.span() / m_steps.sampleAngle), 1.0, double{kMaxSamples}));
        const double step = line.span() / n;
        double startPhi = 0.0;
        bool wasVisible = visible(s.a);
        double previousPhi = 0.0;
        for (int k = 1; k <= n; ++k) {
            const double phi = k == n ? line.span() : k * step;
            const bool now = visible(line.pointAt(line.parameterAt(phi)));
            if (now != wasVisible) {
                const double boundary = boundaryBetween(line, previousPhi, phi, wasVisible);
                if (wasVisible)
                    keep(line, startPhi, boundary);
                startPhi = boundary;
                wasVisible = now;
            }
            previousPhi = phi;
        }
        if (wasVisible)
            keep(line, startPhi, line.span());
    }

private:
    bool visible(const Vec3& p) const { return IsPointVisible(m_caster, m_eye, p); }

    // Halves [low, high] (low seen as lowVisible, high not) until it is
    // narrower than the boundary angle: the middle of what is left.
    double boundaryBetween(const SightLine& line, double low, double high, bool lowVisible) const
    {
        while (high - low > m_steps.boundaryAngle) {
            const double middle = 0.5 * (low + high);
            if (middle <= low || middle >= high)
                break;
            if (visible(line.pointAt(line.parameterAt(middle))) == lowVisible)
                low = middle;
            else
                high = middle;
        }
        return 0.5 * (low + high);
    }

    void keep(const SightLine& line, double from, double to)
    {
        const Vec3 a = line.pointAt(line.parameterAt(from));
        const Vec3 b = line.pointAt(line.parameterAt(to));
        if (to > from)
            m_out.segments.push_back({a, b});
    }

    const RayCaster& m_caster;
    Vec3 m_eye;
    VisibilitySteps m_steps;
    World& m_out;
};

} // namespace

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
