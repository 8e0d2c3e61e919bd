#include "samplescenes.h"

#include "io/decimaltext.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

// Scene units: the viewer starts at the origin looking along +z and flies
// 20 units per tick by default, so an object at z = 2000 is reached after
// 100 ticks (20 seconds). Every scene keeps well away from the z axis: the
// program refuses a scene with a sample on it.

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr std::size_t kMaxSegments = 99; // the program reads no more

void add(std::vector<SceneSegment>& out, Vec3 from, Vec3 to)
{
    out.push_back({from, to});
}

Vec3 onCircle(double radius, double angle, double z)
{
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// Rings of 12 sides around the z axis, joined by 12 rails along it.
SampleScene tunnel()
{
    constexpr double kRadius = 100.0;
    constexpr int kSides = 12;
    constexpr int kRings = 7;
    constexpr double kFirstZ = 100.0;
    constexpr double kSpacing = 300.0;
    constexpr double kLastZ = kFirstZ + (kRings - 1) * kSpacing;
    // Half a side's turn keeps the corners off the picture's axes.
    const auto angle = [](int i) { return kTau * (i + 0.5) / kSides; };

    SampleScene scene{"tunnel", {}};
    for (int r = 0; r < kRings; ++r) {
        const double z = kFirstZ + r * kSpacing;
        for (int i = 0; i < kSides; ++i)
            add(scene.segments, onCircle(kRadius, angle(i), z), onCircle(kRadius, angle(i + 1), z));
    }
    for (int i = 0; i < kSides; ++i)
        add(scene.segments, onCircle(kRadius, angle(i), kFirstZ), onCircle(kRadius, angle(i), kLastZ));
    return scene;
}

// Two grid walls with cross bars on the floor and the ceiling. The upright
// lines show the bending best: they do not run towards the vanishing point.
SampleScene corridor()
{
    constexpr double kHalfWidth = 80.0;
    constexpr double kHalfHeight = 60.0;
    constexpr double kNear = 100.0;
    constexpr double kFar = 2100.0;
    constexpr int kRails = 5;
    constexpr double kUprightSpacing = 100.0;
    constexpr double kBarSpacing = 200.0;

    SampleScene scene{"corridor", {}};
    for (double x : {-kHalfWidth, kHalfWidth}) {
        for (int i = 0; i < kRails; ++i) {
            const double y = -kHalfHeight + i * (2.0 * kHalfHeight / (kRails - 1));
            add(scene.segments, {x, y, kNear}, {x, y, kFar});
        }
        for (double z = kNear; z <= kFar; z += kUprightSpacing)
            add(scene.segments, {x, -kHalfHeight, z}, {x, kHalfHeight, z});
    }
    for (double y : {kHalfHeight, -kHalfHeight})
        for (double z = kNear; z <= kFar; z += kBarSpacing)
            add(scene.segments, {-kHalfWidth, y, z}, {kHalfWidth, y, z});
    return scene;
}

// A cubic lattice three cells wide and high and nine deep; the viewer flies
// down its middle column.
SampleScene lattice()
{
    constexpr double kCell = 200.0;
    constexpr std::array<double, 4> kGrid{-1.5 * kCell, -0.5 * kCell, 0.5 * kCell, 1.5 * kCell};
    constexpr int kLayers = 10;
    constexpr double kNear = kCell;
    constexpr double kFar = kNear + (kLayers - 1) * kCell;

    SampleScene scene{"lattice", {}};
    for (int layer = 0; layer < kLayers; ++layer) {
        const double z = kNear + layer * kCell;
        for (double c : kGrid) {
            add(scene.segments, {kGrid.front(), c, z}, {kGrid.back(), c, z});
            add(scene.segments, {c, kGrid.front(), z}, {c, kGrid.back(), z});
        }
    }
    for (double x : kGrid)
        for (double y : kGrid)
            add(scene.segments, {x, y, kNear}, {x, y, kFar});
    return scene;
}

// A road 40 units below the eye, with a dashed centre line and lamp posts on
// both sides whose arms reach over the road.
SampleScene road()
{
    constexpr double kGround = 40.0; // y grows downwards
    constexpr double kHalfWidth = 50.0;
    constexpr double kNear = 50.0;
    constexpr double kFar = 3050.0;
    constexpr int kDashes = 30;
    constexpr double kDashLength = 40.0;
    constexpr double kDashSpacing = 100.0;
    constexpr int kPostsPerSide = 10;
    constexpr double kPostSpacing = 300.0;
    constexpr double kFirstPost = 200.0;
    constexpr double kPostX = 70.0;
    constexpr double kPostTop = -60.0;
    constexpr double kArmEnd = 45.0;
    constexpr double kLampDrop = 8.0;

    SampleScene scene{"road", {}};
    for (double x : {-kHalfWidth, kHalfWidth})
        add(scene.segments, {x, kGround, kNear}, {x, kGround, kFar});
    for (int i = 0; i < kDashes; ++i) {
        const double z = 100.0 + i * kDashSpacing;
        add(scene.segments, {0.0, kGround, z}, {0.0, kGround, z + kDashLength});
    }
    for (int i = 0; i < kPostsPerSide; ++i) {
        const double z = kFirstPost + i * kPostSpacing;
        for (double side : {-1.0, 1.0}) {
            const double pole = side * kPostX;
            const double arm = side * kArmEnd;
            add(scene.segments, {pole, kGround, z}, {pole, kPostTop, z});
            add(scene.segments, {pole, kPostTop, z}, {arm, kPostTop, z});
            add(scene.segments, {arm, kPostTop, z}, {arm, kPostTop + kLampDrop, z});
        }
    }
    return scene;
}

// Eight turns of a helix around the z axis, twelve straight pieces a turn.
SampleScene helix()
{
    constexpr double kRadius = 90.0;
    constexpr int kPiecesPerTurn = 12;
    constexpr int kTurns = 8;
    constexpr double kNear = 100.0;
    constexpr double kPitch = 300.0; // z gained per turn

    SampleScene scene{"helix", {}};
    const auto point = [](int k) {
        return onCircle(kRadius, kTau * k / kPiecesPerTurn, kNear + kPitch * k / kPiecesPerTurn);
    };
    for (int k = 0; k < kTurns * kPiecesPerTurn; ++k)
        add(scene.segments, point(k), point(k + 1));
    return scene;
}

} // namespace

std::vector<SampleScene> SampleScenes()
{
    std::vector<SampleScene> scenes{tunnel(), corridor(), lattice(), road(), helix()};
    for (const SampleScene& s : scenes)
        if (s.segments.size() > kMaxSegments)
            throw std::logic_error(s.name + " has more segments than the program reads");
    return scenes;
}

std::string FormatCoordinate(double value)
{
    double rounded = std::round(value * 1000.0) / 1000.0;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0"
    std::string text = FixedDecimal(rounded, 3);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string SceneFileText(const SampleScene& scene)
{
    std::string text;
    for (const SceneSegment& s : scene.segments) {
        const std::array<double, 6> v{s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0)
                text += ',';
            text += FormatCoordinate(v[i]);
        }
        text += "\r\n";
    }
    return text;
}
