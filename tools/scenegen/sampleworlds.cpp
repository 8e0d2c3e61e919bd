#include "sampleworlds.h"

#include "world/shippedworlds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

// Scene units as in the sample scenes: the traveller starts at the origin,
// looking along +z, and flies 20 units a tick by default. Every world starts
// ahead of the traveller and is flown into, so that none needs placing.

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

class Builder {
public:
    explicit Builder(SampleWorld& world) : m_world(world) {}

    int vertex(Vec3 p)
    {
        m_world.vertices.push_back(p);
        return static_cast<int>(m_world.vertices.size()) - 1;
    }

    void face(std::vector<int> corners) { m_world.faces.push_back(std::move(corners)); }
    void line(std::vector<int> corners) { m_world.lines.push_back(std::move(corners)); }

    // An upright box from (x0, z0) to (x1, z1) standing on the ground at
    // y = ground, `height` tall: eight corners and six faces, twelve edges.
    void box(double x0, double z0, double x1, double z1, double ground, double height)
    {
        int c[8];
        for (int i = 0; i < 8; ++i)
            c[i] = vertex({i & 1 ? x1 : x0, i & 4 ? ground - height : ground, i & 2 ? z1 : z0});
        face({c[0], c[1], c[3], c[2]});
        face({c[4], c[5], c[7], c[6]});
        face({c[0], c[1], c[5], c[4]});
        face({c[2], c[3], c[7], c[6]});
        face({c[0], c[2], c[6], c[4]});
        face({c[1], c[3], c[7], c[5]});
    }

    // A closed loop of straight pieces.
    void loop(const std::vector<Vec3>& points)
    {
        std::vector<int> corners;
        for (const Vec3& p : points)
            corners.push_back(vertex(p));
        corners.push_back(corners.front());
        line(std::move(corners));
    }

private:
    SampleWorld& m_world;
};

// The same numbers on every machine: a plain linear congruential generator.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_state(seed) {}
    double uniform() // [0, 1)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) / 16777216.0;
    }

private:
    std::uint32_t m_state;
};

// Streets along and across the flight, the traveller flying down the
// middle one at the height of a first floor; blocks of four buildings with
// a line round every floor.
SampleWorld city()
{
    constexpr double kStreet = 120.0;   // from one street's middle to the next
    constexpr double kHalfRoad = 20.0;
    constexpr int kStreetsAcross = 10; // each side of the flight
    constexpr int kBlocksAhead = 33;
    constexpr double kFirstZ = 60.0;
    constexpr double kGround = 25.0; // below the traveller: y grows downwards
    constexpr double kFloor = 30.0;

    SampleWorld world{{}, "A city of streets and buildings, flown down its main street", {}, {}, {}};
    Builder b(world);
    Dice dice(2026);
    for (int s = -kStreetsAcross; s <= kStreetsAcross; ++s) {
        // The kerbs along each street, as long polylines.
        for (const double side : {-kHalfRoad, kHalfRoad}) {
            std::vector<int> kerb;
            for (int k = 0; k <= kBlocksAhead; ++k)
                kerb.push_back(b.vertex({s * kStreet + side, kGround, kFirstZ + k * kStreet}));
            b.line(std::move(kerb));
        }
    }
    for (int k = 0; k <= kBlocksAhead; ++k) {
        const double z = kFirstZ + k * kStreet;
        b.line({b.vertex({-kStreetsAcross * kStreet, kGround, z}),
                b.vertex({kStreetsAcross * kStreet, kGround, z})});
    }
    for (int s = -kStreetsAcross; s < kStreetsAcross; ++s)
        for (int k = 0; k < kBlocksAhead; ++k) {
            const double x0 = s * kStreet + kHalfRoad + 5.0;
            const double z0 = kFirstZ + k * kStreet + kHalfRoad + 5.0;
            const double lot = (kStreet - 2.0 * kHalfRoad - 10.0) / 2.0;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    const double floors = 1.0 + std::floor(dice.uniform() * (std::abs(s) < 3 ? 9.0 : 5.0));
                    const double bx = x0 + i * lot + 3.0, bz = z0 + j * lot + 3.0;
                    const double ex = bx + lot - 6.0, ez = bz + lot - 6.0;
                    b.box(bx, bz, ex, ez, kGround, floors * kFloor);
                    for (int f = 1; f < floors; ++f) {
                        const double y = kGround - f * kFloor;
                        b.loop({{bx, y, bz}, {ex, y, bz}, {ex, y, ez}, {bx, y, ez}});
                    }
                }
        }
    return world;
}

// A wheel turning about the flight's axis: a ring of tubes, a hub the
// traveller flies through and spokes between them.
SampleWorld station()
{
    constexpr double kCentreZ = 600.0;
    constexpr double kRing = 320.0;
    constexpr double kTube = 45.0;
    constexpr int kAround = 240;
    constexpr int kRound = 12;
    constexpr double kHub = 90.0;
    constexpr double kHubLength = 160.0;
    constexpr int kHubSides = 48;
    constexpr int kSpokes = 8;

    SampleWorld world{{}, "A ring station turning about the flight, its hub flown through", {}, {}, {}};
    Builder b(world);
    // The ring: a torus of quads about the z axis.
    const int first = static_cast<int>(world.vertices.size());
    for (int u = 0; u < kAround; ++u)
        for (int v = 0; v < kRound; ++v) {
            const double a = kTau * u / kAround, c = kTau * v / kRound;
            const double r = kRing + kTube * std::cos(c);
            b.vertex({r * std::cos(a), r * std::sin(a), kCentreZ + kTube * std::sin(c)});
        }
    const auto at = [&](int u, int v) { return first + (u % kAround) * kRound + (v % kRound); };
    for (int u = 0; u < kAround; ++u)
        for (int v = 0; v < kRound; ++v)
            b.face({at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)});
    // The hub: a short open cylinder around the axis.
    const int hub = static_cast<int>(world.vertices.size());
    for (int i = 0; i < kHubSides; ++i)
        for (int end = 0; end < 4; ++end) {
            const double a = kTau * (i + 0.5) / kHubSides;
            b.vertex({kHub * std::cos(a), kHub * std::sin(a), kCentreZ - kHubLength / 2 + end * kHubLength / 3});
        }
    for (int i = 0; i < kHubSides; ++i)
        for (int end = 0; end < 3; ++end) {
            const int j = (i + 1) % kHubSides;
            b.face({hub + 4 * i + end, hub + 4 * j + end, hub + 4 * j + end + 1, hub + 4 * i + end + 1});
        }
    // Spokes: square beams from the hub to the ring.
    for (int s = 0; s < kSpokes; ++s) {
        const double a = kTau * s / kSpokes;
        const double ca = std::cos(a), sa = std::sin(a);
        constexpr double kHalf = 12.0;
        int near[4], far[4];
        for (int k = 0; k < 4; ++k) {
            const double across = (k & 1 ? kHalf : -kHalf), depth = (k & 2 ? kHalf : -kHalf);
            const auto point = [&](double r) {
                return Vec3{r * ca - across * sa, r * sa + across * ca, kCentreZ + depth};
            };
            near[k] = b.vertex(point(kHub));
            far[k] = b.vertex(point(kRing - kTube));
        }
        for (const int k : {0, 1, 3, 2}) {
            const int next = k == 0 ? 1 : k == 1 ? 3 : k == 3 ? 2 : 0;
            b.face({near[k], near[next], far[next], far[k]});
        }
    }
    return world;
}

// Cubes on a lattice around the flight's path, layer after layer to as far
// as the eye can see; the column the traveller flies down is left open.
SampleWorld lattice()
{
    constexpr double kSpacing = 60.0;
    constexpr double kSide = 12.0;
    constexpr int kAcross = 5; // each side
    constexpr int kUp = 3;
    constexpr int kLayers = 109;
    constexpr double kFirstZ = 60.0;

    SampleWorld world{{}, "A lattice of cubes to the horizon", {}, {}, {}};
    Builder b(world);
    for (int layer = 0; layer < kLayers; ++layer)
        for (int i = -kAcross; i <= kAcross; ++i)
            for (int j = -kUp; j <= kUp; ++j) {
                if (i == 0 && j == 0)
                    continue;
                const double x = i * kSpacing - kSide / 2, y = j * kSpacing + kSide / 2;
                const double z = kFirstZ + layer * kSpacing;
                b.box(x, z, x + kSide, z + kSide, y, kSide);
            }
    return world;
}

void appendNumber(std::string& out, double value)
{
    out += FormatCoordinate(value);
}

} // namespace

std::vector<SampleWorld> SampleWorlds()
{
    using BuildWorld = SampleWorld (*)();
    constexpr struct {
        std::string_view name;
        BuildWorld build;
    } builders[] = {{"city", city}, {"station", station}, {"lattice", lattice}};
    std::vector<SampleWorld> worlds;
    for (const std::string_view name : kShippedWorlds) {
        const auto* builder = std::find_if(std::begin(builders), std::end(builders),
                                           [&](const auto& b) { return b.name == name; });
        if (builder == std::end(builders))
            throw std::logic_error("no builder for the shipped world " + std::string(name));
        worlds.push_back(builder->build());
        worlds.back().name = std::string(name);
    }
    return worlds;
}

std::string ObjFileText(const SampleWorld& world)
{
    std::string out = "# " + world.title + "\n# Orvane sample world; y up, the front faces +z\n";
    out += "o " + world.name + "\n";
    for (const Vec3& p : world.vertices) {
        out += "v ";
        appendNumber(out, p.x);
        out += ' ';
        appendNumber(out, -p.y);
        out += ' ';
        appendNumber(out, -p.z);
        out += '\n';
    }
    const auto corners = [&](char keyword, const std::vector<std::vector<int>>& lists) {
        for (const auto& list : lists) {
            out += keyword;
            for (const int v : list) {
                out += ' ';
                out += std::to_string(v + 1);
            }
            out += '\n';
        }
    };
    corners('f', world.faces);
    corners('l', world.lines);
    return out;
}
