#include "world/worlddrawing.h"

#include "render/camera.h"
#include "render/piececolours.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Lines are handed to the picture clipped to a little more than the picture,
// so that its own clipping decides the pixels at the edges.
constexpr double kClipMargin = 8.0;
// A sample seen this far beyond the picture (in picture sizes) counts as
// gone to the edge of the view where a curve runs off to infinity.
constexpr double kFarSizes = 4.0;
// The most a piece may turn the line of sight in the scene frame before it
// is tested as a piece (radians): above it a curve could bend back past its
// chord.
constexpr double kMaxSpan = 0.5;
// Pieces wholly behind the camera are cut until they turn the line of sight
// no more than this, so that no part in front hides between samples behind.
constexpr double kBehindSpan = 0.25;
// Bisections of one piece at most; 2^-40 of a turn is far below a pixel.
constexpr int kMaxDepth = 40;
constexpr std::size_t kBatch = 4096;

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Rect {
    double left, top, right, bottom;
};

// One sample of a segment, seen from the traveller.
struct Sample {
    Vec p;     // in the traveller's frame, z already moved
    double r;  // its distance
    double x;  // picture pixels, when front
    double y;
    bool front; // seen in front of the camera, at a finite place
};

// The part of the line from a to b inside r (Liang-Barsky, in double so that
// no far point is rounded first); an end inside stays exactly as it is.
std::optional<PictureLine> clipToRect(double x1, double y1, double x2, double y2, const Rect& r)
{
    // Most pieces lie wholly inside: they need no division (and NaN is never
    // inside, so it takes the long way and is refused there).
    const auto inside = [&r](double x, double y) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    if (inside(x1, y1) && inside(x2, y2))
        return PictureLine{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                           static_cast<float>(y2)};
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left, r.right - x1, y1 - r.top, r.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (!(t0 <= t1))
        return std::nullopt;
    const double ax = t0 > 0.0 ? x1 + t0 * dx : x1;
    const double ay = t0 > 0.0 ? y1 + t0 * dy : y1;
    const double bx = t1 < 1.0 ? x1 + t1 * dx : x2;
    const double by = t1 < 1.0 ? y1 + t1 * dy : y2;
    return PictureLine{static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                       static_cast<float>(by)};
}

// The lines of one segment, gathered and handed on in as few calls as the
// colours allow.
class LineBatch {
public:
    LineBatch(LineSink& sink, const PieceColours* colours) : m_sink(sink), m_colours(colours)
    {
        m_lines.reserve(kBatch);
        if (colours)
            m_steps.reserve(kBatch);
        else
            sink.setForeColor(kWhite);
    }

    void add(const PictureLine& line, const Vec& a, const Vec& b)
    {
        m_lines.push_back(line);
        if (m_colours) {
            const Vec m = a + b; // points where the middle does
            const double length = std::sqrt(dot(m, m));
            const double u = length > 0.0 ? (m.z / length + 1.0) * (PieceColours::kSteps / 2.0) : 0.0;
            m_steps.push_back(static_cast<std::uint16_t>(
                std::clamp(u, 0.0, static_cast<double>(PieceColours::kSteps - 1))));
        }
        if (m_lines.size() == kBatch)
            flush();
    }

    void flush()
    {
        if (m_lines.empty())
            return;
        if (!m_colours) {
            m_sink.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
        } else {
            std::size_t first = 0;
            for (std::size_t i = 1; i <= m_lines.size(); ++i) {
                const std::uint16_t band = m_colours->bandOfStep(m_steps[first]);
                if (i < m_lines.size() && m_colours->bandOfStep(m_steps[i]) == band)
                    continue;
                m_sink.setForeColor(m_colours->colourOfBand(band));
                m_sink.drawLines(m_lines.data() + first, static_cast<int>(i - first));
                first = i;
            }
            m_steps.clear();
        }
        m_lines.clear();
    }

private:
    LineSink& m_sink;
    const PieceColours* m_colours;
    std::vector<PictureLine> m_lines;
    std::vector<std::uint16_t> m_steps;
};

class RelativisticSampler {
public:
    RelativisticSampler(const SimulationSettings& settings, const Camera& camera,
                        double tolerance, LineBatch& batch, WorldFrameStats* stats)
        : m_beta(settings.Beta),
          m_invGamma(settings.InvGamma),
          m_camera(camera),
          m_tolerance(tolerance),
          m_clip{-kClipMargin, -kClipMargin, camera.width() + kClipMargin,
                 camera.height() + kClipMargin},
          m_farX(camera.width() * kFarSizes),
          m_farY(camera.height() * kFarSizes),
          m_cosMaxSpan(std::cos(kMaxSpan)),
          m_cosBehindSpan(std::cos(kBehindSpan)),
          m_batch(batch),
          m_stats(stats)
    {
    }

    Sample sample(const Vec& p)
    {
        ++m_projections;
        const double R = std::sqrt(dot(p, p));
        Sample s{p, R, 0.0, 0.0, false};
        const CameraPoint c = m_camera.toCamera(p.x * m_invGamma, p.y * m_invGamma, p.z + m_beta * R);
        if (c.forward > 0.0) {
            s.x = m_camera.centreX() + m_camera.focal() * c.right / c.forward;
            s.y = m_camera.centreY() + m_camera.focal() * c.down / c.forward;
            s.front = std::isfinite(s.x) && std::isfinite(s.y);
        }
        return s;
    }

    void draw(const Sample& a, const Sample& b)
    {
        if (!(a.front && b.front))
            return;
        if (const auto line = clipToRect(a.x, a.y, b.x, b.y, m_clip)) {
            ++m_pieces;
            m_batch.add(*line, a.p, b.p);
        }
    }

    // The segment from a to b, cut where the line of sight to it turns by
    // halves.
    void segment(const Vec& a, const Vec& b)
    {
        const Vec d = b - a;
        const double length = std::sqrt(dot(d, d));
        if (!(length > 0.0))
            return;
        const Vec along = (1.0 / length) * d;
        const double toFoot = -dot(a, along);
        const Vec foot = a + toFoot * along;
        const double h = std::sqrt(dot(foot, foot));
        if (!(h > 1e-12 * std::max(length, std::sqrt(dot(a, a))))) {
            // The line runs through the traveller: everything on one side
            // of it is seen in one direction, a point.
            const Sample sa = sample(a);
            const Sample sb = sample(b);
            draw(sa, sa);
            draw(sb, sb);
            return;
        }
        adapt(sample(a), sample(b));
    }

    void fixed(const Vec& a, const Vec& b, int pieces)
    {
        Sample previous = sample(a);
        for (int k = 1; k <= pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            const Sample next = sample((1.0 - t) * a + t * b);
            draw(previous, next);
            previous = next;
        }
    }

    void finish()
    {
        if (m_stats) {
            m_stats->pieces += m_pieces;
            m_stats->projections += m_projections;
        }
    }

private:
    // Where the line of sight halves the angle between a and b: the bisector
    // meets the chord dividing it as the two distances do. Bisecting this
    // angle is what keeps the pieces of a curve even on the view's sphere.
    static Vec bisector(const Sample& a, const Sample& b)
    {
        return (1.0 / (a.r + b.r)) * (b.r * a.p + a.r * b.p);
    }

    // Whether the line of sight turns by more than the angle whose cosine
    // is given, from a to b.
    static bool turnsMore(const Sample& a, const Sample& b, double cosine)
    {
        return dot(a.p, b.p) < cosine * (a.r * b.r);
    }

    bool far(const Sample& s) const
    {
        return std::abs(s.x - m_camera.centreX()) > m_farX || std::abs(s.y - m_camera.centreY()) > m_farY;
    }

    // All three beyond one edge of the picture by more than margin.
    bool outsideTogether(const Sample& a, const Sample& m, const Sample& b, double margin) const
    {
        const double left = m_clip.left - margin, right = m_clip.right + margin;
        const double top = m_clip.top - margin, bottom = m_clip.bottom + margin;
        return (a.x < left && m.x < left && b.x < left) || (a.x > right && m.x > right && b.x > right)
            || (a.y < top && m.y < top && b.y < top) || (a.y > bottom && m.y > bottom && b.y > bottom);
    }

    static double distanceToChord(const Sample& a, const Sample& m, const Sample& b)
    {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double mx = m.x - a.x;
        const double my = m.y - a.y;
        const double chord = dx * dx + dy * dy;
        const double t = chord > 0.0 ? std::clamp((mx * dx + my * dy) / chord, 0.0, 1.0) : 0.0;
        const double ex = mx - t * dx;
        const double ey = my - t * dy;
        // hypot is many times slower than a square root; it is needed only
        // where the squares overflow.
        const double squared = ex * ex + ey * ey;
        return std::isfinite(squared) ? std::sqrt(squared) : std::hypot(ex, ey);
    }

    bool split(const Sample& a, const Sample& m, const Sample& b) const
    {
        const int front = a.front + m.front + b.front;
        if (front == 0)
            return turnsMore(a, b, m_cosBehindSpan);
        if (front < 3) {
            // The piece reaches behind the camera, where its image runs off
            // to infinity: cut it until the part in front has run far out.
            return (a.front && !far(a)) || (m.front && !far(m)) || (b.front && !far(b));
        }
        if (turnsMore(a, b, m_cosMaxSpan))
            return true;
        const double deviation = distanceToChord(a, m, b);
        if (deviation <= m_tolerance)
            return false;
        return !(std::isfinite(deviation) && outsideTogether(a, m, b, 2.0 * deviation));
    }

    // Cuts the piece from a to b in halves of its line of sight until each
    // is fine enough, drawing them in order.
    void adapt(Sample a, const Sample& b)
    {
        std::array<Sample, kMaxDepth + 2> ends;
        std::array<int, kMaxDepth + 2> depth;
        int top = 0;
        ends[top] = b;
        depth[top++] = 0;
        while (top > 0) {
            const Sample& end = ends[top - 1];
            const int d = depth[top - 1];
            const Sample middle = sample(bisector(a, end));
            if (d < kMaxDepth && split(a, middle, end)) {
                depth[top - 1] = d + 1;
                ends[top] = middle;
                depth[top++] = d + 1;
                continue;
            }
            draw(a, end);
            a = end;
            --top;
        }
    }

    double m_beta;
    double m_invGamma;
    const Camera& m_camera;
    double m_tolerance;
    Rect m_clip;
    double m_farX;
    double m_farY;
    double m_cosMaxSpan;
    double m_cosBehindSpan;
    LineBatch& m_batch;
    WorldFrameStats* m_stats;
    std::size_t m_pieces = 0;
    std::size_t m_projections = 0;
};

Vec moved(const WorldPoint& p, double at) { return {p.x, p.y, p.z - at}; }

} // namespace

void DrawWorldRelativistic(const World& world, double at, const SimulationSettings& settings,
                           const Camera& camera, double tolerance, LineSink& sink,
                           const PieceColours* colours, WorldFrameStats* stats)
{
    LineBatch batch(sink, colours);
    RelativisticSampler sampler(settings, camera, tolerance, batch, stats);
    for (const WorldSegment& s : world.segments) {
        sampler.segment(moved(s.a, at), moved(s.b, at));
        batch.flush();
    }
    sampler.finish();
}

void DrawWorldFixedPieces(const World& world, double at, const SimulationSettings& settings,
                          const Camera& camera, int pieces, LineSink& sink,
                          WorldFrameStats* stats)
{
    LineBatch batch(sink, nullptr);
    RelativisticSampler sampler(settings, camera, 0.0, batch, stats);
    for (const WorldSegment& s : world.segments) {
        sampler.fixed(moved(s.a, at), moved(s.b, at), pieces);
        batch.flush();
    }
    sampler.finish();
}

void DrawWorldClassical(const World& world, double at, const Camera& camera, LineSink& sink)
{
    sink.setForeColor(kYellow);
    const Rect clip{-kClipMargin, -kClipMargin, camera.width() + kClipMargin,
                    camera.height() + kClipMargin};
    std::vector<PictureLine> lines;
    lines.reserve(kBatch);
    const auto flush = [&] {
        if (!lines.empty())
            sink.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    };
    for (const WorldSegment& s : world.segments) {
        const Vec a = moved(s.a, at);
        const Vec b = moved(s.b, at);
        CameraPoint ca = camera.toCamera(a.x, a.y, a.z);
        CameraPoint cb = camera.toCamera(b.x, b.y, b.z);
        if (ca.forward <= 0.0 && cb.forward <= 0.0)
            continue;
        // Cut at a plane just in front of the camera: the image of what
        // reaches behind runs off far beyond the picture.
        const double near = 1e-9 * (std::abs(ca.forward) + std::abs(cb.forward));
        const auto cut = [&](CameraPoint& behind, const CameraPoint& front) {
            const double t = (front.forward - near) / (front.forward - behind.forward);
            behind = {front.right + t * (behind.right - front.right),
                      front.down + t * (behind.down - front.down), near};
        };
        if (ca.forward < near)
            cut(ca, cb);
        else if (cb.forward < near)
            cut(cb, ca);
        const double f = camera.focal();
        const double x1 = camera.centreX() + f * ca.right / ca.forward;
        const double y1 = camera.centreY() + f * ca.down / ca.forward;
        const double x2 = camera.centreX() + f * cb.right / cb.forward;
        const double y2 = camera.centreY() + f * cb.down / cb.forward;
        if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)))
            continue;
        if (const auto line = clipToRect(x1, y1, x2, y2, clip)) {
            lines.push_back(*line);
            if (lines.size() == kBatch)
                flush();
        }
    }
    flush();
}

void DrawWorldFrame(const World& world, double at, const SimulationSettings& settings,
                    const Camera& camera, double tolerance, DrawingArea& picture,
                    const PieceColours* colours, WorldFrameStats* stats)
{
    picture.clear();
    const DisplayMode mode = settings.DisplayMode;
    if (mode == DisplayMode::Relativistic || mode == DisplayMode::Both)
        DrawWorldRelativistic(world, at, settings, camera, tolerance, picture, colours, stats);
    if (mode == DisplayMode::Classical || mode == DisplayMode::Both)
        DrawWorldClassical(world, at, camera, picture);
    picture.refresh();
}
