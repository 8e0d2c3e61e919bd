#include "solidworlds.h"

#include "light/blackbody.h"
#include "render/camera.h"
#include "render/projection.h"
#include "shared/sharedstate.h"
#include "solid/linevisibility.h"
#include "solid/raycaster.h"
#include "solid/shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace solidtest;

namespace {

// Three boxes, one behind another, a wall with a gap and a floor.
World Street()
{
    World w;
    AddBox(w, {-6, -4, 20}, {-2, 4, 26});
    AddBox(w, {-5, -2, 40}, {-3, 2, 44});
    AddBox(w, {2, -6, 30}, {8, 2, 34});
    AddWall(w, -20, -10, -1, 10, 60);
    AddWall(w, 1, -10, 20, 10, 60);
    AddBox(w, {-2, -2, 70}, {2, 2, 74});
    // The floor, below the traveller.
    w.faces.push_back({{-30, 5, 5}, {30, 5, 5}, {30, 5, 90}, 0});
    w.faces.push_back({{-30, 5, 5}, {30, 5, 90}, {-30, 5, 90}, 0});
    return w;
}

std::vector<std::unique_ptr<RayCaster>> Casters(const std::vector<WorldFace>& faces)
{
    std::vector<std::unique_ptr<RayCaster>> casters;
    casters.push_back(MakeHierarchyCaster(faces));
    if (auto embree = MakeEmbreeCaster(faces))
        casters.push_back(std::move(embree));
    return casters;
}

Vec3 unit(const Vec3& v) { return (1.0 / norm(v)) * v; }

} // namespace

// Random rays from random places about the street: the casters' first face
// and its distance are the slow computation's, and so is whether anything
// lies nearer than a given distance. Embree's floats may miss a ray that
// grazes an edge.
TEST(RayCasters, MeetWhatEveryFaceTriedInTurnMeets)
{
    const World w = Street();
    for (const auto& caster : Casters(w.faces)) {
        SCOPED_TRACE(std::string(caster->name()));
        const bool exact = caster->name() == "hierarchy";
        std::mt19937 dice(7);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        int differ = 0;
        int hits = 0;
        constexpr int kRays = 20000;
        for (int i = 0; i < kRays; ++i) {
            const Vec3 origin{10 * spread(dice), 3 * spread(dice), 40 + 40 * spread(dice)};
            const Vec3 d = unit({spread(dice), spread(dice), spread(dice)});
            const SlowHit slow = FirstHitSlowly(w.faces, origin, d);
            const RayHit fast = caster->firstHit(origin, d);
            hits += slow.hit;
            const double tolerance = exact ? 1e-9 : 1e-4;
            const bool same = slow.hit == fast.hit()
                && (!slow.hit
                    || (std::abs(static_cast<double>(slow.distance) - fast.distance)
                            <= tolerance * fast.distance
                        && (slow.face == fast.face
                            || std::abs(static_cast<double>(FirstHitSlowly({w.faces[fast.face]}, origin, d).distance)
                                        - fast.distance) <= tolerance * fast.distance)));
            differ += !same;
            if (slow.hit) {
                const double before = static_cast<double>(slow.distance);
                EXPECT_TRUE(caster->anyHit(origin, d, before * 1.001)) << i;
                EXPECT_FALSE(caster->anyHit(origin, d, before * 0.999)) << i;
            }
        }
        EXPECT_GT(hits, kRays / 4) << "the rays must meet the street";
        EXPECT_LE(differ, exact ? 0 : kRays / 1000);
    }
}

// Batches as the pictures cast them: fans of neighbouring rays from one
// place (most meeting the face the one before met, some reaching short of
// it or past its edge), and rays from anywhere. Each answer is the ray's own.
TEST(RayCasters, BatchesAnswerAsEachRayAlone)
{
    const World w = Street();
    const auto caster = MakeHierarchyCaster(w.faces);
    std::mt19937 dice(11);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    std::vector<Ray> rays;
    for (int fan = 0; fan < 40; ++fan) {
        const Vec3 origin{10 * spread(dice), 3 * spread(dice), 40 + 40 * spread(dice)};
        const Vec3 towards = unit({spread(dice), spread(dice), spread(dice)});
        for (int k = 0; k < 64; ++k) {
            const Vec3 d = unit(towards + Vec3{0.01 * (k % 8), 0.01 * (k / 8), 0.0});
            // Every third ray reaches only part of the way.
            rays.push_back({origin, d, k % 3 == 0 ? 5.0 + 10.0 * (1.0 + spread(dice)) : INFINITY});
        }
    }
    for (int k = 0; k < 500; ++k)
        rays.push_back({{10 * spread(dice), 3 * spread(dice), 40 + 40 * spread(dice)},
                        unit({spread(dice), spread(dice), spread(dice)}), k % 2 ? 20.0 : INFINITY});
    std::vector<RayHit> hits(rays.size());
    caster->firstHits(rays.data(), hits.data(), rays.size());
    auto blocked = std::make_unique<bool[]>(rays.size());
    caster->anyHits(rays.data(), blocked.get(), rays.size());
    int met = 0;
    int short_ = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const RayHit alone = caster->firstHit(rays[i].origin, rays[i].direction, rays[i].far);
        EXPECT_EQ(hits[i].face, alone.face) << i;
        EXPECT_EQ(hits[i].distance, alone.distance) << i;
        EXPECT_EQ(blocked[i], caster->anyHit(rays[i].origin, rays[i].direction, rays[i].far)) << i;
        met += alone.hit();
        short_ += !alone.hit() && caster->firstHit(rays[i].origin, rays[i].direction).hit();
    }
    EXPECT_GT(met, static_cast<int>(rays.size()) / 4);
    EXPECT_GT(short_, 20) << "some rays must stop short of the face they point at";
}

TEST(RayCasters, EmptyWorldMeetsNothing)
{
    for (const auto& caster : Casters({})) {
        EXPECT_FALSE(caster->firstHit({0, 0, 0}, {0, 0, 1}).hit());
        EXPECT_FALSE(caster->anyHit({0, 0, 0}, {0, 0, 1}, 1e9));
    }
}

// A face given twice is met at the same distance twice: the hierarchy names
// the one numbered first, wherever its boxes put the two.
TEST(RayCasters, OfFacesMetAtOneDistanceTheHierarchyNamesTheFirst)
{
    const World street = Street();
    int met = 0;
    for (const std::size_t twice : {std::size_t{0}, street.faces.size() / 2, street.faces.size() - 1}) {
        const WorldFace& face = street.faces[twice];
        const Vec3 middle = (1.0 / 3.0) * (face.a + face.b + face.c);
        const Vec3 eye{0.5, -0.5, 0.0};
        for (const bool before : {true, false}) {
            SCOPED_TRACE("face " + std::to_string(twice) + (before ? ", again before all" : ", again after all"));
            std::vector<WorldFace> faces = street.faces;
            faces.insert(before ? faces.begin() : faces.end(), face);
            const auto caster = MakeHierarchyCaster(faces);
            // The slow rays try the faces in their order: the first of two met
            // at one distance (or another face, met before either).
            const SlowHit slow = FirstHitSlowly(faces, eye, unit(middle - eye));
            ASSERT_TRUE(slow.hit);
            EXPECT_EQ(caster->firstHit(eye, unit(middle - eye)).face, slow.face);
            met += slow.face == (before ? 0u : twice);
        }
    }
    EXPECT_GT(met, 0) << "no ray met a face given twice";
}

namespace {

// The visible pieces of one segment as parameters along it, in order.
std::vector<std::pair<double, double>> PiecesOf(const World& pieces, const WorldSegment& s)
{
    const Vec3 d = s.b - s.a;
    const double dd = dot(d, d);
    std::vector<std::pair<double, double>> out;
    for (const WorldSegment& p : pieces.segments)
        out.emplace_back(dot(p.a - s.a, d) / dd, dot(p.b - s.a, d) / dd);
    return out;
}

bool Inside(const std::vector<std::pair<double, double>>& pieces, double t)
{
    return std::any_of(pieces.begin(), pieces.end(),
                       [&](const auto& p) { return t >= p.first && t <= p.second; });
}

double Length(const World& pieces)
{
    double sum = 0.0;
    for (const WorldSegment& p : pieces.segments)
        sum += norm(p.b - p.a);
    return sum;
}

// A tenth of a pixel of a wide picture's straight view.
const VisibilitySteps kFine{1e-4, 1e-9};

struct VisibilityCase {
    const char* name;
    std::function<World()> faces;    // the world whose faces hide
    std::function<World()> segments; // the segments whose pieces are asked
    Vec3 eye;
    double visibleLength; // the expected length of the visible pieces
};

World Cube(const Vec3& low, const Vec3& high)
{
    World w;
    AddBox(w, low, high);
    return w;
}

World Join(World a, const World& b)
{
    a.faces.insert(a.faces.end(), b.faces.begin(), b.faces.end());
    a.segments.insert(a.segments.end(), b.segments.begin(), b.segments.end());
    return a;
}

World Gap()
{
    World w;
    AddWall(w, -20, -20, -0.2, 20, 10);
    AddWall(w, 0.2, -20, 20, 20, 10);
    return w;
}

// An edge segment: the front face of the cube at z = 10 from x = -2 to 2,
// seen from the origin.
World FrontSquareAndALineOnIt()
{
    World w = Cube({-2, -2, 10}, {2, 2, 14});
    w.segments.push_back({{-1, 0, 10}, {1, 0, 10}});
    return w;
}

World Plane()
{
    World w;
    // In the plane y = 0 through the eye: seen edge on.
    w.faces.push_back({{-5, 0, 5}, {5, 0, 5}, {5, 0, 15}, 0});
    w.faces.push_back({{-5, 0, 5}, {5, 0, 15}, {-5, 0, 15}, 0});
    w.segments.insert(w.segments.end(), {{{-5, 0, 5}, {5, 0, 5}}, {{5, 0, 5}, {5, 0, 15}},
                                         {{5, 0, 15}, {-5, 0, 15}}, {{-5, 0, 15}, {-5, 0, 5}}});
    return w;
}

} // namespace

// Each case against its expected length and, sample by sample along every
// segment, against the slow rays: a sample may differ only next to a boundary.
TEST(LineVisibility, PiecesAreWhatTheSlowRaysSee)
{
    const World behind = Cube({-1, -1, 30}, {1, 1, 32});
    const VisibilityCase cases[] = {
        {"a cube behind a larger one is wholly hidden",
         [&] { return Join(Cube({-5, -5, 10}, {5, 5, 20}), behind); }, [&] { return behind; },
         {0, 0, 0}, 0.0},
        // Through an upright slot |x| < 0.2 at z = 10 the cube's front face at
        // z = 30 shows within |x| < 0.6: the middle of its two edges across;
        // its upright edges at x = ±1 and the back face are hidden.
        {"a cube seen through a gap is seen through the gap",
         [&] { return Join(Gap(), behind); }, [&] { return behind; }, {0, 0, 0}, 2 * 1.2},
        {"edges of a face, and a line on it, stay visible", FrontSquareAndALineOnIt,
         FrontSquareAndALineOnIt, {0, 0, 0}, 4 * 4.0 + 2.0},
        {"a plane seen edge on hides nothing of itself", Plane, Plane, {0, 0, 0}, 2 * 10.0 + 2 * 10.0},
        {"inside a box every edge is seen", [] { return Cube({-5, -5, -5}, {5, 5, 5}); },
         [] { return Cube({-5, -5, -5}, {5, 5, 5}); }, {0.5, -1, 2}, 12 * 10.0},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const World faces = c.faces();
        const World asked = c.segments();
        for (const auto& caster : Casters(faces.faces)) {
            SCOPED_TRACE(std::string(caster->name()));
            const World visible = VisibleSegments(asked, *caster, c.eye, kFine);
            // The edges that run back from a visible corner stay visible for
            // the tolerance's part of their distance.
            EXPECT_NEAR(Length(visible), c.visibleLength, 0.02);
            for (const WorldSegment& s : asked.segments) {
                const auto pieces = PiecesOf(VisibleSegments(World{{s}, {}, {}}, *caster, c.eye, kFine), s);
                for (int k = 1; k < 200; ++k) {
                    const double t = k / 200.0;
                    const Vec3 p = s.a + t * (s.b - s.a);
                    const bool slow = VisibleSlowly(faces.faces, c.eye, p, kOwnFaceTolerance);
                    if (slow != Inside(pieces, t)) {
                        // Only a hair's breadth from a boundary.
                        const bool near = std::any_of(pieces.begin(), pieces.end(), [&](const auto& q) {
                            return std::abs(q.first - t) < 1e-3 || std::abs(q.second - t) < 1e-3;
                        });
                        EXPECT_TRUE(near) << "at t " << t << " of (" << s.a.x << "," << s.a.y << ","
                                          << s.a.z << ")-(" << s.b.x << "," << s.b.y << "," << s.b.z << ")";
                    }
                }
            }
        }
    }
}

// Through the street at three speeds, straight and turned: every sample of
// every segment the slow rays call visible is drawn, and every one they call
// hidden is not, but within one pixel of the picture (1800 x 1080) of a
// boundary of the pieces as the traveller sees them. The pieces are worked
// out once: the speed and the view cost no ray.
TEST(LineVisibility, AgreesWithSlowRaysWithinAPixelAtEverySpeedAndView)
{
    const World w = Street();
    const auto caster = MakeRayCaster(w.faces);
    const Vec3 eye{0.5, -0.5, 0.0};
    const Camera straight({0, 0, 1}, 1800, 1080);
    const VisibilitySteps steps{0.5 / straight.focal(), 1e-7};
    LineVisibility cache(w, *caster, steps);
    std::vector<std::vector<std::pair<double, double>>> pieces;
    for (const WorldSegment& s : w.segments)
        pieces.push_back(PiecesOf(VisibleSegments(World{{s}, {}, {}}, *caster, eye, steps), s));
    for (const double beta : {0.0, 0.5, 0.9})
        for (const CameraView view : {CameraView{0, 0, 1}, CameraView{25, 10, 1}}) {
            SCOPED_TRACE("beta " + std::to_string(beta) + " yaw " + std::to_string(view.yawDeg));
            SimulationSettings settings;
            SetBeta(settings, beta);
            const Camera camera(view, 1800, 1080);
            const auto image = [&](const Vec3& p) -> std::optional<PicturePoint> {
                return camera.pictureOfDirection(SeenAlongOf(p - eye, kFlightDirection, settings));
            };
            EXPECT_EQ(Length(cache.visibleFrom(eye)), Length(cache.visibleFrom(eye)));
            int compared = 0;
            for (std::size_t i = 0; i < w.segments.size(); ++i) {
                const WorldSegment& s = w.segments[i];
                for (int k = 0; k <= 400; ++k) {
                    const double t = k / 400.0;
                    const Vec3 p = s.a + t * (s.b - s.a);
                    const auto at = image(p);
                    if (!at || at->x < 0 || at->x > 1800 || at->y < 0 || at->y > 1080)
                        continue;
                    ++compared;
                    if (VisibleSlowly(w.faces, eye, p, kOwnFaceTolerance) == Inside(pieces[i], t))
                        continue;
                    double nearest = INFINITY;
                    for (const auto& q : pieces[i])
                        for (const double end : {q.first, q.second})
                            if (const auto e = image(s.a + end * (s.b - s.a)))
                                nearest = std::min(nearest, std::hypot(e->x - at->x, e->y - at->y));
                    EXPECT_LE(nearest, 1.0) << "segment " << i << " at t " << t;
                }
            }
            EXPECT_GT(compared, 1000);
        }
    EXPECT_EQ(cache.casts(), 1u);
    cache.visibleFrom({0.5, -0.5, 1.0});
    EXPECT_EQ(cache.casts(), 2u) << "a new position casts anew";
}

namespace {

// A caster that counts the rays it is asked to cast for points' visibility.
class CountingCaster final : public RayCaster {
public:
    explicit CountingCaster(const RayCaster& inner) : m_inner(inner) {}
    RayHit firstHit(const Vec3& o, const Vec3& d, double far) const override { return m_inner.firstHit(o, d, far); }
    bool anyHit(const Vec3& o, const Vec3& d, double far) const override
    {
        ++rays;
        return m_inner.anyHit(o, d, far);
    }
    void anyHits(const Ray* r, bool* blocked, std::size_t count) const override
    {
        rays += count;
        m_inner.anyHits(r, blocked, count);
    }
    double relativePrecision() const override { return m_inner.relativePrecision(); }
    std::string_view name() const override { return m_inner.name(); }
    mutable std::size_t rays = 0;

private:
    const RayCaster& m_inner;
};

bool SameSegments(const World& a, const World& b)
{
    return std::equal(a.segments.begin(), a.segments.end(), b.segments.begin(), b.segments.end(),
                      [](const WorldSegment& p, const WorldSegment& q) { return p.a == q.a && p.b == q.b; });
}

// The street, and far beyond it a field of short segments, more than the
// rays a move may cast can try.
World StreetAndField()
{
    World w = Street();
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 100; ++j) {
            const Vec3 a{-100.0 + i, -50.0 + j, 2000.0};
            w.segments.push_back({a, a + Vec3{0.5, 0, 0}});
        }
    return w;
}

} // namespace

// On the move the pieces are those the moving steps give where every
// segment can be tried anew; a position already worked out exactly is
// handed out as it is; a stop is worked out exactly.
TEST(LineVisibility, OnTheMoveCoarserAndExactWhereItStops)
{
    const World w = Street();
    const auto caster = MakeHierarchyCaster(w.faces);
    const VisibilitySteps exact = VisibilityStepsFor(1000);
    const VisibilitySteps moving = MovingVisibilityStepsFor(1000);
    const Vec3 start{0.5, -0.5, 0.0};
    LineVisibility cache(w, *caster, exact, moving);

    // From the start, moving, nothing is known yet: every segment is tried.
    EXPECT_TRUE(SameSegments(cache.visibleFrom(start, true), VisibleSegments(w, *caster, start, moving)));
    EXPECT_TRUE(cache.coarse());
    EXPECT_TRUE(SameSegments(cache.visibleFrom(start), VisibleSegments(w, *caster, start, exact)));
    EXPECT_FALSE(cache.coarse());
    const std::size_t casts = cache.casts();
    EXPECT_TRUE(SameSegments(cache.visibleFrom(start, true), VisibleSegments(w, *caster, start, exact)))
        << "the exact pieces are at hand";
    EXPECT_FALSE(cache.coarse());
    EXPECT_EQ(cache.casts(), casts);

    for (const Vec3 to : {Vec3{0.5, -0.5, 0.5}, Vec3{0.6, -0.4, 1.0}, Vec3{0.5, -0.5, 9.0}}) {
        SCOPED_TRACE("to z " + std::to_string(to.z));
        EXPECT_TRUE(SameSegments(cache.visibleFrom(to, true), VisibleSegments(w, *caster, to, moving)));
        EXPECT_TRUE(cache.coarse());
    }
    const Vec3 stop{0.5, -0.5, 9.0};
    EXPECT_TRUE(SameSegments(cache.visibleFrom(stop), VisibleSegments(w, *caster, stop, exact)));
    EXPECT_FALSE(cache.coarse());

    // Without moving steps, the pieces are exact on the move too.
    LineVisibility still(w, *caster, exact);
    EXPECT_TRUE(SameSegments(still.visibleFrom(stop, true), VisibleSegments(w, *caster, stop, exact)));
    EXPECT_FALSE(still.coarse());
}

// A small move in a world of more segments than a move's rays can try:
// the rays stay within the budget (but for the segment under way), the
// street's segments, the most turned, are tried anew and the far field's
// kept. A long move tries every one, whatever it costs.
TEST(LineVisibility, OnTheMoveCastsWithinItsRaysButAfterALongMove)
{
    const World w = StreetAndField();
    const auto inner = MakeHierarchyCaster(w.faces);
    const CountingCaster caster(*inner);
    const VisibilitySteps moving = MovingVisibilityStepsFor(1000);
    const Vec3 start{0.5, -0.5, 0.0};
    LineVisibility cache(w, caster, VisibilityStepsFor(1000), moving);
    cache.visibleFrom(start);
    const World street = Street();

    const Vec3 near{0.5, -0.5, 0.05};
    caster.rays = 0;
    const World& pieces = cache.visibleFrom(near, true);
    EXPECT_LE(caster.rays, kMovingRays + 64);
    EXPECT_GT(caster.rays, 0u);
    const World streetNow = VisibleSegments(street, *inner, near, moving);
    ASSERT_GE(pieces.segments.size(), streetNow.segments.size());
    EXPECT_TRUE(SameSegments(World{{pieces.segments.begin(),
                                    pieces.segments.begin() + static_cast<std::ptrdiff_t>(streetNow.segments.size())},
                                   {}, {}},
                             streetNow));

    const Vec3 far{0.5, -0.5, 300.0};
    caster.rays = 0;
    EXPECT_TRUE(SameSegments(cache.visibleFrom(far, true), VisibleSegments(w, *inner, far, moving)));
    EXPECT_GT(caster.rays, kMovingRays);
}

namespace {

// The scene-frame direction of the light seen along `seen`, by the
// aberration's own formula: tan θ = sin θ′ / (γ (cos θ′ − β)).
Vec3 CameFrom(const Vec3& seen, double beta)
{
    const double cosSeen = seen.z;
    const double sinSeen = std::sqrt(std::max(0.0, 1.0 - cosSeen * cosSeen));
    const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
    const double along = gamma * (cosSeen - beta);
    const double across = sinSeen;
    const double k = std::hypot(along, across);
    if (sinSeen == 0.0)
        return {0, 0, along >= 0 ? 1.0 : -1.0};
    return {seen.x / sinSeen * across / k, seen.y / sinSeen * across / k, along / k};
}

std::uint8_t Encode(long double linear)
{
    return static_cast<std::uint8_t>(std::lround(255.0 * SrgbEncode(static_cast<double>(linear))));
}

} // namespace

// With one ray a pixel, at its centre, each pixel of the plain shaded street
// (and of a box the traveller is inside) is the grey the slow rays give:
// the face met first along the direction the light came from, lit by the
// cosine between the ray and the face. At least 99 % of the pixels agree.
TEST(Shading, PixelsAreTheFacesTheSlowRaysMeet)
{
    struct Case {
        const char* name;
        World world;
        Vec3 eye;
    };
    World inside;
    AddBox(inside, {-5, -5, -5}, {5, 5, 5});
    const Case cases[] = {{"street", Street(), {0.5, -0.5, 0}}, {"inside a box", inside, {1, 0.5, -2}}};
    for (const Case& c : cases)
        for (const double beta : {0.0, 0.5, 0.9})
            for (const CameraView view : {CameraView{0, 0, 1}, CameraView{30, -15, 1}}) {
                SCOPED_TRACE(std::string(c.name) + " beta " + std::to_string(beta) + " yaw "
                             + std::to_string(view.yawDeg));
                const auto caster = MakeRayCaster(c.world.faces);
                SimulationSettings settings;
                SetBeta(settings, beta);
                const Camera camera(view, 180, 108);
                ShadedPicture picture;
                ShadeSolid(c.world, *caster, c.eye, settings, camera, {{}, 1, true}, picture);
                int agree = 0;
                int covered = 0;
                for (int y = 0; y < 108; ++y)
                    for (int x = 0; x < 180; ++x) {
                        const Vec3 d = CameFrom(camera.directionAt(x, y), beta);
                        const SlowHit hit = FirstHitSlowly(c.world.faces, c.eye, d);
                        Rgb expected{};
                        if (hit.hit) {
                            const WorldFace& f = c.world.faces[hit.face];
                            const LongVec n = crossL(minus(of(f.b), of(f.a)), minus(of(f.c), of(f.a)));
                            const long double lambert =
                                std::abs(dotL(n, of(d))) / std::sqrt(dotL(n, n));
                            const std::uint8_t g = Encode(kNeutralGrey * lambert);
                            expected = {g, g, g};
                            ++covered;
                        }
                        const Rgb got = picture.pixels[static_cast<std::size_t>(y) * 180 + x];
                        agree += std::abs(got.r - expected.r) <= 1 && std::abs(got.g - expected.g) <= 1
                            && std::abs(got.b - expected.b) <= 1;
                    }
                EXPECT_GT(covered, 50);
                EXPECT_GE(agree, 0.99 * 180 * 108);
                if (&c == &cases[1]) {
                    EXPECT_EQ(covered, 180 * 108) << "inside, every pixel sees a face";
                }
            }
}

// The pixels' directions depend on the speed, the view and the size, not on
// the position: a flight works them out once, and a new speed or view anew.
// A frame from a new position shows what that position sees.
TEST(Shading, DirectionsAreKeptWhileTheSpeedAndViewStay)
{
    const World w = Street();
    const auto caster = MakeRayCaster(w.faces);
    SimulationSettings settings;
    SetBeta(settings, 0.5);
    ShadedPicture picture;
    const SolidLook look{{}, 2, true};
    ShadeSolid(w, *caster, {0, 0, 0}, settings, Camera({0, 0, 1}, 60, 36), look, picture);
    const std::vector<Rgb> first = picture.pixels;
    ShadeSolid(w, *caster, {0, 0, 15}, settings, Camera({0, 0, 1}, 60, 36), look, picture);
    EXPECT_EQ(picture.sightTables, 1u);
    EXPECT_NE(picture.pixels, first);
    ShadeSolid(w, *caster, {0, 0, 0}, settings, Camera({0, 0, 1}, 60, 36), look, picture);
    EXPECT_EQ(picture.pixels, first);
    ShadeSolid(w, *caster, {0, 0, 0}, settings, Camera({10, 0, 1}, 60, 36), look, picture);
    EXPECT_EQ(picture.sightTables, 2u);
    SetBeta(settings, 0.6);
    ShadeSolid(w, *caster, {0, 0, 0}, settings, Camera({10, 0, 1}, 60, 36), look, picture);
    EXPECT_EQ(picture.sightTables, 3u);
}

// Cast in blocks, each block shows what the pixel in its middle shows in the
// picture cast whole (the blocks at the right and bottom edges cut short, and
// their pixel within the picture); rows asked alone are the only ones drawn.
TEST(Shading, BlocksShowWhatTheirMiddlePixelShows)
{
    const World w = Street();
    const auto caster = MakeHierarchyCaster(w.faces);
    SimulationSettings settings;
    SetBeta(settings, 0.6);
    const Camera camera({10, -5, 1}, 61, 37);
    ShadedPicture whole;
    ShadeSolid(w, *caster, {0.5, -0.5, 0}, settings, camera, {{}, 1, true, 1}, whole);
    for (const int block : {2, 4, 5}) {
        SCOPED_TRACE("block " + std::to_string(block));
        ShadedPicture blocks;
        ShadeSolid(w, *caster, {0.5, -0.5, 0}, settings, camera, {{}, 1, true, block}, blocks);
        int differ = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                const int mx = std::min(x / block * block + block / 2, whole.width - 1);
                const int my = std::min(y / block * block + block / 2, whole.height - 1);
                const Rgb a = blocks.pixels[static_cast<std::size_t>(y) * whole.width + x];
                const Rgb b = whole.pixels[static_cast<std::size_t>(my) * whole.width + mx];
                differ += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differ, 0);

        ShadedPicture rows;
        ShadeSolid(w, *caster, {0.5, -0.5, 0}, settings, camera, {{}, 1, true, block}, rows, 7, 19);
        for (int y = 0; y < whole.height; ++y) {
            const bool asked = y >= 7 && y < 19;
            const auto from = rows.pixels.begin() + static_cast<std::ptrdiff_t>(y) * whole.width;
            const auto same = blocks.pixels.begin() + static_cast<std::ptrdiff_t>(y) * whole.width;
            const bool black = std::all_of(from, from + whole.width, [](Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; });
            const bool equal = std::equal(from, from + whole.width, same, [](Rgb p, Rgb q) {
                return p.r == q.r && p.g == q.g && p.b == q.b;
            });
            EXPECT_TRUE(asked ? equal : black) << "row " << y;
        }
    }
    // The picture has faces and sky: the comparison saw both.
    EXPECT_TRUE(std::any_of(whole.pixels.begin(), whole.pixels.end(), [](Rgb c) { return c.r > 0; }));
    EXPECT_TRUE(std::any_of(whole.pixels.begin(), whole.pixels.end(), [](Rgb c) { return c.r == 0; }));
}

// The face a point of the picture shows is the one the slow rays meet along
// the direction its light came from (the traveller's image) or along the
// point's own direction (the ordinary one), with its part; the sky shows none.
TEST(Shading, APointOfThePictureNamesTheFaceItShows)
{
    World w = Street();
    w.parts = {WorldPart{"street", "", "", false, 0, 0, 0}};
    // The boxes of the street in parts of their own, in the order they were added.
    const char* names[] = {"front box", "box behind", "right box", "left wall", "right wall", "far box"};
    for (std::uint32_t k = 0; k < 6; ++k)
        w.parts.push_back(WorldPart{names[k], "block", "", false, 0, 0, 0});
    const std::size_t firsts[] = {0, 12, 24, 36, 38, 40, 52};
    for (std::uint32_t k = 0; k < 6; ++k)
        for (std::size_t f = firsts[k]; f < firsts[k + 1]; ++f)
            w.faces[f].part = k + 1;
    const auto caster = MakeRayCaster(w.faces);
    const Vec3 eye{0.5, -0.5, 0};
    int named = 0;
    int sky = 0;
    std::set<std::string> seenParts;
    for (const double beta : {0.0, 0.8})
        for (const bool bent : {true, false}) {
            SimulationSettings settings;
            SetBeta(settings, beta);
            const Camera camera({0, 0, 1}, 900, 540);
            for (int y = 0; y < 540; y += 12)
                for (int x = 0; x < 900; x += 12) {
                    const double px = x + 0.25, py = y - 0.25;
                    const Vec3 seen = camera.directionAt(px, py);
                    const SlowHit slow = FirstHitSlowly(w.faces, eye, bent ? CameFrom(seen, beta) : seen);
                    const SeenFace face = FaceSeenAt(w, *caster, eye, settings, camera, bent, px, py);
                    ASSERT_EQ(face.hit(), slow.hit) << x << ", " << y;
                    if (!face.hit()) {
                        ++sky;
                        EXPECT_EQ(face.part, nullptr);
                        continue;
                    }
                    // Off an edge the two may meet neighbouring triangles of one face.
                    EXPECT_NEAR(face.distance, static_cast<double>(slow.distance), 1e-6 * face.distance);
                    ASSERT_NE(face.part, nullptr);
                    EXPECT_EQ(face.part, &w.parts[w.faces[slow.face].part]) << x << ", " << y;
                    named += face.part->object != "street";
                    seenParts.insert(face.part->object);
                }
        }
    EXPECT_GT(named, 50);
    EXPECT_GT(sky, 20);
    EXPECT_GE(seenParts.size(), 4u) << "the street and three of its blocks at least";
}
