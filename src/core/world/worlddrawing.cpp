#include "world/worlddrawing.h"

#include "render/camera.h"
#include "render/lineclip.h"
#include "render/piececolours.h"
#include "render/projection.h"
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

// One sample of a segment, seen from the traveller.
struct Sample {
    Vec3 p;    // in the traveller's frame, z already moved
    double r;  // its distance
    double x;  // picture pixels, when front
    double y;
    bool front; // seen in front of the camera, at a finite place
};

// The part of a piece the picture takes, for the sink's floats.
std::optional<PictureLine> clipToPicture(double x1, double y1, double x2, double y2,
                                         const ClipRect& rect)
{
    const std::optional<ClippedLine> line = clipLine(x1, y1, x2, y2, rect);
    if (!line)
        return std::nullopt;
    return PictureLine{static_cast<float>(line->x1), static_cast<float>(line->y1),
                       static_cast<float>(line->x2), static_cast<float>(line->y2)};
}

// The lines of one segment, gathered and handed on in as few calls as the
// colours allow.
class LineBatch {
public:
    LineBatch(LineSink& sink, const PieceColours* colours, const Vec3& heading = kFlightDirection)
        : m_sink(sink), m_colours(colours), m_straight(heading == kFlightDirection),
          m_across1(acrossOf(heading)), m_across2(cross(heading, m_across1)), m_heading(heading)
    {
        m_lines.reserve(kBatch);
        if (colours)
            m_steps.reserve(kBatch);
        else
            sink.setForeColor(kWhite);
    }

    void add(const PictureLine& line, const Vec3& a, const Vec3& b)
    {
        m_lines.push_back(line);
        if (m_colours) {
            // The colour goes by the angle from the direction of travel: off
            // the straight flight, the ends in axes whose third is the heading.
            const Vec3 ta = m_straight ? a : inTravelAxes(a);
            const Vec3 tb = m_straight ? b : inTravelAxes(b);
            m_steps.push_back(PieceColours::stepOfPiece(
                static_cast<float>(ta.x), static_cast<float>(ta.y), static_cast<float>(ta.z),
                static_cast<float>(tb.x), static_cast<float>(tb.y), static_cast<float>(tb.z)));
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
    // A unit vector across the heading.
    static Vec3 acrossOf(const Vec3& h)
    {
        const Vec3 other = std::abs(h.x) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
        const Vec3 c = cross(other, h);
        return (1.0 / norm(c)) * c;
    }
    static Vec3 cross(const Vec3& a, const Vec3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    Vec3 inTravelAxes(const Vec3& p) const
    {
        return {dot(p, m_across1), dot(p, m_across2), dot(p, m_heading)};
    }

    LineSink& m_sink;
    const PieceColours* m_colours;
    bool m_straight;
    Vec3 m_across1;
    Vec3 m_across2;
    Vec3 m_heading;
    std::vector<PictureLine> m_lines;
    std::vector<std::uint16_t> m_steps;
};

class RelativisticSampler {
public:
    RelativisticSampler(const SimulationSettings& settings, const Camera& camera,
                        double tolerance, LineBatch& batch, WorldFrameStats* stats,
                        const Vec3& heading = kFlightDirection)
        : m_settings(settings),
          m_heading(heading),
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

    Sample sample(const Vec3& p)
    {
        ++m_projections;
        const double R = norm(p);
        Sample s{p, R, 0.0, 0.0, false};
        const Vec3 c = m_camera.toCamera(SeenAlongOf(p, R, m_heading, m_settings));
        if (c.z > 0.0) {
            s.x = m_camera.centreX() + m_camera.focal() * c.x / c.z;
            s.y = m_camera.centreY() + m_camera.focal() * c.y / c.z;
            s.front = std::isfinite(s.x) && std::isfinite(s.y);
        }
        return s;
    }

    void draw(const Sample& a, const Sample& b)
    {
        if (!(a.front && b.front))
            return;
        if (const auto line = clipToPicture(a.x, a.y, b.x, b.y, m_clip)) {
            ++m_pieces;
            m_batch.add(*line, a.p, b.p);
        }
    }

    // The segment from a to b, cut where the line of sight to it turns by
    // halves.
    void segment(const Vec3& a, const Vec3& b)
    {
        const Vec3 d = b - a;
        const double length = norm(d);
        if (!(length > 0.0))
            return;
        const Vec3 along = (1.0 / length) * d;
        const double toFoot = -dot(a, along);
        const Vec3 foot = a + toFoot * along;
        const double h = norm(foot);
        if (!(h > 1e-12 * std::max(length, norm(a)))) {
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

    void fixed(const Vec3& a, const Vec3& b, int pieces)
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
    static Vec3 bisector(const Sample& a, const Sample& b)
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

    const SimulationSettings& m_settings;
    Vec3 m_heading;
    const Camera& m_camera;
    double m_tolerance;
    ClipRect m_clip;
    double m_farX;
    double m_farY;
    double m_cosMaxSpan;
    double m_cosBehindSpan;
    LineBatch& m_batch;
    WorldFrameStats* m_stats;
    std::size_t m_pieces = 0;
    std::size_t m_projections = 0;
};

Vec3 moved(const Vec3& p, const Vec3& at) { return p - at; }

} // namespace

void DrawWorldRelativistic(const World& world, double at, const SimulationSettings& settings,
                           const Camera& camera, double tolerance, LineSink& sink,
                           const PieceColours* colours, WorldFrameStats* stats)
{
    DrawWorldRelativistic(world, WorldEye{{0.0, 0.0, at}}, settings, camera, tolerance, sink,
                          colours, stats);
}

void DrawWorldRelativistic(const World& world, const WorldEye& eye,
                           const SimulationSettings& settings, const Camera& camera,
                           double tolerance, LineSink& sink, const PieceColours* colours,
                           WorldFrameStats* stats)
{
    LineBatch batch(sink, colours, eye.heading);
    RelativisticSampler sampler(settings, camera, tolerance, batch, stats, eye.heading);
    for (const WorldSegment& s : world.segments) {
        sampler.segment(moved(s.a, eye.at), moved(s.b, eye.at));
        batch.flush();
    }
    sampler.finish();
}

void DrawWorldFixedPieces(const World& world, double at, const SimulationSettings& settings,
                          const Camera& camera, int pieces, LineSink& sink,
                          WorldFrameStats* stats)
{
    const Vec3 eye{0.0, 0.0, at};
    LineBatch batch(sink, nullptr);
    RelativisticSampler sampler(settings, camera, 0.0, batch, stats);
    for (const WorldSegment& s : world.segments) {
        sampler.fixed(moved(s.a, eye), moved(s.b, eye), pieces);
        batch.flush();
    }
    sampler.finish();
}

void DrawWorldClassical(const World& world, double at, const Camera& camera, LineSink& sink)
{
    DrawWorldClassical(world, Vec3{0.0, 0.0, at}, camera, sink);
}

void DrawWorldClassical(const World& world, const Vec3& at, const Camera& camera, LineSink& sink)
{
    sink.setForeColor(kYellow);
    std::vector<PictureLine> lines;
    lines.reserve(kBatch);
    const auto flush = [&] {
        if (!lines.empty())
            sink.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    };
    for (const WorldSegment& s : world.segments) {
        const std::optional<PictureLine> line =
            camera.clipToView(camera.toCamera(moved(s.a, at)), camera.toCamera(moved(s.b, at)));
        if (line) {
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
    DrawWorldFrame(world, WorldEye{{0.0, 0.0, at}}, settings, camera, tolerance, picture, colours,
                   stats);
}

void DrawWorldFrame(const World& world, const WorldEye& eye, const SimulationSettings& settings,
                    const Camera& camera, double tolerance, DrawingArea& picture,
                    const PieceColours* colours, WorldFrameStats* stats)
{
    picture.clear();
    const DisplayMode mode = settings.DisplayMode;
    if (mode == DisplayMode::Relativistic || mode == DisplayMode::Both)
        DrawWorldRelativistic(world, eye, settings, camera, tolerance, picture, colours, stats);
    if (mode == DisplayMode::Classical || mode == DisplayMode::Both)
        DrawWorldClassical(world, eye.at, camera, picture);
    picture.refresh();
}
