/*
 * Checks DrawWorldRelativistic against a second computation of the same picture. drawSegment draws
 * one segment into a recording area and returns its lines; denseCurve samples the same segment
 * finely and images each sample with trueImage. expectExact then measures both ways, drawn lines
 * against the curve and curve against drawn lines, so that neither strays nor gaps pass. A table
 * of chosen cases, which also bounds the number of lines, and sixty random ones take this path.
 * The 600 x 360 picture and its centre are written out separately in several helpers and must
 * agree.
 */
#include "render/camera.h"
#include "world/worlddrawing.h"

#include "recordingarea.h"
#include "rowname.h"
#include "shared/sharedstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Yaw and pitch are in degrees. The order of the members matters, since the cases below fill them
// by position: {0.9, 60} is beta 0.9 and yaw 60, the rest left at their defaults.
struct View {
    double beta = 0.5;
    double yaw = 0.0;
    double pitch = 0.0;
    double zoom = 1.0;
    double scale = 1.0; // device pixels per picture pixel
};

struct Point2 {
    double x, y;
};

// The true image of one point, straight from the definition: seen along
// v = (x/γ, y/γ, z + βR), drawn at the centre plus F (v·r, v·d) / (v·f).
std::optional<Point2> trueImage(const Vec3& p, const View& v)
{
    const double g = std::sqrt(1.0 - v.beta * v.beta);
    const double R = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const double s[3] = {p.x * g, p.y * g, p.z + v.beta * R};
    const double yaw = v.yaw * kPi / 180.0, pitch = v.pitch * kPi / 180.0;
    // The camera's right, down and forward axes. With no turn they are x, y and z; a yaw of 90
    // makes forward (1, 0, 0), and a pitch of 90 makes it (0, -1, 0), up in a picture whose y runs
    // down.
    const double r[3] = {std::cos(yaw), 0.0, -std::sin(yaw)};
    const double d[3] = {std::sin(yaw) * std::sin(pitch), std::cos(pitch), std::cos(yaw) * std::sin(pitch)};
    const double f[3] = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const double vf = s[0] * f[0] + s[1] * f[1] + s[2] * f[2];
    // Negated so that a value that is no number is dropped as well. The traveller's own position,
    // where all of s is 0, has no image either.
    if (!(vf > 0.0))
        return std::nullopt;
    const double F = 100.0 * v.zoom;
    return Point2{300.0 + F * (s[0] * r[0] + s[1] * r[1] + s[2] * r[2]) / vf,
                  180.0 + F * (s[0] * d[0] + s[1] * d[1] + s[2] * d[2]) / vf};
}

double distanceToLine(Point2 p, Point2 a, Point2 b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    // len is the length squared. Clamping t keeps the nearest point between a and b, so a point
    // past an end is measured to that end; coinciding ends leave t at 0 and measure to a.
    const double t = len > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool insidePicture(Point2 p) { return p.x >= 0 && p.x <= 600 && p.y >= 0 && p.y <= 360; }

// The curve sampled densely, both evenly along the segment and evenly in the
// angle it is seen under from the traveller, so that no part of it, however
// quickly it sweeps by, is left between two points: runs of points in front.
std::vector<std::vector<Point2>> denseCurve(const WorldSegment& s, const View& v)
{
    constexpr int kEven = 15000;
    std::vector<double> ts;
    for (int k = 0; k <= kEven; ++k)
        ts.push_back(static_cast<double>(k) / kEven);
    const double d[3] = {s.b.x - s.a.x, s.b.y - s.a.y, s.b.z - s.a.z};
    const double L2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Seen from the traveller, the point at t lies at an angle psi with t = t0 + h tan psi, h
    // being the line's distance in segment lengths. From (-1000, 20, 30) to (1000, 20, 30), t0 is
    // 0.5 and h about 0.018, so psi runs from about -88 to 88 degrees and its even steps crowd
    // around the nearest part. The ends must differ, or L2 divides by zero.
    const double t0 = -(s.a.x * d[0] + s.a.y * d[1] + s.a.z * d[2]) / L2; // nearest the traveller
    const double hx = s.a.x + t0 * d[0], hy = s.a.y + t0 * d[1], hz = s.a.z + t0 * d[2];
    const double h = std::sqrt(hx * hx + hy * hy + hz * hz) / std::sqrt(L2);
    const double psi0 = std::atan2(-t0, h), psi1 = std::atan2(1.0 - t0, h);
    for (int k = 0; k <= kEven; ++k)
        ts.push_back(t0 + h * std::tan(psi0 + (psi1 - psi0) * k / kEven));
    std::sort(ts.begin(), ts.end());
    std::vector<std::vector<Point2>> runs(1);
    for (const double t : ts) {
        // Rounding in the tangent can put a sample just outside the segment; the even samples hold
        // both ends exactly.
        if (t < 0.0 || t > 1.0)
            continue;
        const Vec3 p{s.a.x + t * d[0], s.a.y + t * d[1], s.a.z + t * d[2]};
        if (const auto image = trueImage(p, v))
            runs.back().push_back(*image);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    return runs;
}

double distanceToCurve(Point2 p, const std::vector<std::vector<Point2>>& runs)
{
    // Stays infinite when nothing of the curve is in front, so that a single drawn line then fails
    // the test.
    double best = INFINITY;
    for (const auto& run : runs) {
        if (run.size() == 1)
            best = std::min(best, std::hypot(p.x - run[0].x, p.y - run[0].y));
        for (std::size_t i = 1; i < run.size(); ++i)
            best = std::min(best, distanceToLine(p, run[i - 1], run[i]));
    }
    return best;
}

struct Drawn {
    std::vector<DrawnLine> lines;
    WorldFrameStats stats;
};

Drawn drawSegment(const WorldSegment& s, const View& v)
{
    SimulationSettings settings;
    SetBeta(settings, v.beta);
    const Camera camera(CameraView{v.yaw, v.pitch, v.zoom}, 600.0, 360.0);
    RecordingArea area;
    Drawn drawn;
    // The tolerance is meant in device pixels and handed over in picture pixels: at scale 3 it is
    // a third, so the drawing has to be finer.
    DrawWorldRelativistic(World{{s}, {}, {}}, 0.0, settings, camera, kWorldTolerancePixels / v.scale, area,
                          nullptr, &drawn.stats);
    EXPECT_TRUE(area.allFinite());
    drawn.lines = area.lines();
    return drawn;
}

// Every drawn line stays within the tolerance of the true curve, and every
// point of the curve in the picture is within it of a drawn line: nothing
// missing, nothing behind the camera drawn, nothing that is not a number.
void expectExact(const WorldSegment& s, const View& v, const Drawn& drawn)
{
    const double tolerance = kWorldTolerancePixels / v.scale;
    const double slack = 1e-3; // the picture's coordinates are floats
    const auto runs = denseCurve(s, v);
    double worstLine = 0.0;
    for (const DrawnLine& l : drawn.lines)
        for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const Point2 p{l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1)};
            worstLine = std::max(worstLine, distanceToCurve(p, runs));
        }
    EXPECT_LE(worstLine, tolerance + slack) << "a drawn line strays from the curve";

    double worstMiss = 0.0;
    // Neighbouring points mostly lie by the same drawn line, so the search starts at the last one
    // that matched and stops once within tolerance. With nothing drawn the loop does not run and
    // best stays infinite, which fails for a point in the picture.
    std::size_t hint = 0;
    for (const auto& run : runs)
        for (const Point2& p : run) {
            if (!insidePicture(p))
                continue;
            double best = INFINITY;
            for (std::size_t k = 0; k < drawn.lines.size() && best > tolerance; ++k) {
                const DrawnLine& l = drawn.lines[(hint + k) % drawn.lines.size()];
                const double d = distanceToLine(p, {l.x1, l.y1}, {l.x2, l.y2});
                if (d < best) {
                    best = d;
                    if (d <= tolerance)
                        hint = (hint + k) % drawn.lines.size();
                }
            }
            worstMiss = std::max(worstMiss, best);
        }
    EXPECT_LE(worstMiss, tolerance + slack) << "a part of the curve in the picture is not drawn";
}

struct SegmentCase {
    std::string name;
    WorldSegment segment;
    View view;
    // Too few lines would be coarse, too many wasteful; 0 and 0 demand that nothing is drawn.
    int minPieces; // at least
    int maxPieces; // at most
};

std::vector<SegmentCase> segmentCases()
{
    return {
        {"far and short is one piece", {{10, 5, 5000}, {11, 5, 5000}}, {}, 1, 1},
        {"short and near is one piece", {{20, 10, 100}, {21, 10, 100}}, {}, 1, 1},
        {"radial line along the flight stays straight", {{10, 0, 10}, {10, 0, 5000}}, {}, 1, 2},
        {"sweeping past at 0.9", {{-1000, 20, 30}, {1000, 20, 30}}, {0.9}, 8, 2000},
        {"sweeping past from right beside the traveller", {{0.5, 10, 1}, {5000, 10, 1}}, {0.5}, 10, 2000},
        {"through the axis", {{-50, 0, 100}, {50, 0, 100}}, {0.5}, 1, 200},
        {"from a point on the axis", {{0, 0, 100}, {30, 30, 200}}, {0.8}, 1, 200},
        {"along the axis through the traveller is a point ahead", {{0, 0, -100}, {0, 0, 100}}, {}, 1, 1},
        {"obliquely through the traveller", {{-10, -10, -10}, {10, 10, 10}}, {}, 1, 1},
        {"just beside the traveller", {{-100, 0.01, -100}, {100, 0.01, 100}}, {0.5}, 1, 4000},
        {"behind, not seen", {{10, 10, -100}, {20, 10, -200}}, {0.5}, 0, 0},
        {"half behind the camera", {{20, 5, 100}, {20, 5, -1000}}, {0.3}, 1, 2000},
        {"turned 60 to the right", {{-1000, 20, 30}, {1000, 20, 30}}, {0.9, 60}, 8, 4000},
        {"looking back sees what is behind", {{10, 10, -100}, {20, 10, -200}}, {0.5, 180}, 1, 50},
        {"pitched and zoomed", {{-300, -80, 50}, {400, -60, 20}}, {0.7, -20, 35, 4}, 20, 4000},
        {"three device pixels a picture pixel", {{-1000, 20, 30}, {1000, 20, 30}}, {0.9, 0, 0, 1, 3}, 15, 6000},
        {"at 0.95 across the whole sky", {{-3000, 300, -2000}, {3000, -200, 4000}}, {0.95, 30, 10, 2}, 5, 6000},
    };
}

class WorldSampling : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(WorldSampling, FineEnoughAndNoFiner)
{
    const SegmentCase& c = GetParam();
    const Drawn drawn = drawSegment(c.segment, c.view);
    EXPECT_GE(static_cast<int>(drawn.lines.size()), c.minPieces);
    EXPECT_LE(static_cast<int>(drawn.lines.size()), c.maxPieces);
    expectExact(c.segment, c.view, drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, WorldSampling, ::testing::ValuesIn(segmentCases()), RowName());

// Segments anywhere around the traveller, at any speed and view.
TEST(WorldSampling, RandomSegmentsAtRandomViewsAreExact)
{
    std::mt19937 random(20261220);
    std::uniform_real_distribution<double> coordinate(-400.0, 400.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        const WorldSegment s{{coordinate(random), coordinate(random), coordinate(random)},
                             {coordinate(random), coordinate(random), coordinate(random)}};
        // Beta from 0.05 to 0.95, zoom from 1 to 8, scale 1 or 3, as the floor gives 0 or 1.
        // Braces evaluate their parts left to right, so the random numbers are taken in a fixed
        // order.
        const View v{0.05 + 0.9 * unit(random), 360.0 * unit(random) - 180.0, 180.0 * unit(random) - 90.0,
                     1.0 + 7.0 * unit(random), 1.0 + 2.0 * std::floor(unit(random) * 2.0)};
        SCOPED_TRACE("segment " + std::to_string(i));
        expectExact(s, v, drawSegment(s, v));
    }
}

} // namespace
