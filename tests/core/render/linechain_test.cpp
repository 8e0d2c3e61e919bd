/*
 * Checks how a LineChain joins separate lines into polylines. Lines go in through add, and a
 * finished polyline comes out through the draw callback, either when a gap or the length limit
 * ends it or when flush is called. A small point type stands in for the vertex and pixel types
 * that the chain takes as its template parameter, so the expected polylines can be written as
 * plain coordinates.
 */
#include "render/linechain.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

// Vertices as given; a vertex lights the pixel it lies in.
struct PlainPoints {
    using Vertex = Point;
    using Pixel = std::pair<int, int>;
    Point vertex(double x, double y) const { return {x, y}; }
    Pixel pixel(const Point& p) const
    {
        // Floor and not a bare cast: a cast rounds towards zero and would put -0.5 and 0.5 into
        // the same pixel.
        return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
    }
    bool same(const Point& a, const Point& b) const { return a == b; }
};

using Polyline = std::vector<Point>;

std::vector<Polyline> chainsOf(const std::vector<ClippedLine>& lines)
{
    std::vector<Polyline> drawn;
    // Copies the vertices out, because the chain that hands them over is gone when the results are
    // compared.
    const auto draw = [&drawn](const Point* points, std::size_t count) {
        drawn.emplace_back(points, points + count);
    };
    LineChain<PlainPoints> chain;
    for (const ClippedLine& line : lines)
        chain.add(line, draw);
    // The last polyline is still open after the final add, since another line might have continued
    // it; flush hands it over.
    chain.flush(draw);
    return drawn;
}

struct ChainCase {
    const char* name;
    std::vector<ClippedLine> lines;
    std::vector<Polyline> drawn;
};

// Lines join when one starts exactly where the last ended. Vertices in the pixel of the last one
// kept are held back: (10.4, 10.2) and (10.8, 10.9) share pixel (10, 10) with the start and drop
// out. The end of a polyline is kept whatever its pixel, so (20.7, 10.3) appears although it
// shares pixel (20, 10) with (20.2, 10).
const ChainCase kCases[] = {
    {"joined lines make one polyline",
     {{10, 10, 20, 10}, {20, 10, 20, 30}, {20, 30, 5, 30}},
     {{{10, 10}, {20, 10}, {20, 30}, {5, 30}}}},
    {"a gap starts a new one",
     {{10, 10, 20, 10}, {30, 10, 40, 10}},
     {{{10, 10}, {20, 10}}, {{30, 10}, {40, 10}}}},
    {"pieces within one pixel add only the true end",
     {{10.1, 10.1, 10.4, 10.2}, {10.4, 10.2, 10.8, 10.9}, {10.8, 10.9, 14.5, 10.5}},
     {{{10.1, 10.1}, {14.5, 10.5}}}},
    {"the last piece in the pixel of the last vertex still ends the line there",
     {{10, 10, 20.2, 10}, {20.2, 10, 20.7, 10.3}},
     {{{10, 10}, {20.2, 10}, {20.7, 10.3}}}},
    {"a line within one pixel is drawn as its two ends",
     {{50.2, 50.2, 50.6, 50.3}},
     {{{50.2, 50.2}, {50.6, 50.3}}}},
    {"a line of no length is one vertex",
     {{50.5, 50.5, 50.5, 50.5}},
     {{{50.5, 50.5}}}},
    {"nothing added, nothing drawn", {}, {}},
};

class LineChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LineChainTest, GathersConnectedLinesIntoPolylines)
{
    EXPECT_EQ(chainsOf(GetParam().lines), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineChainTest, ::testing::ValuesIn(kCases), RowName());

TEST(LineChainLimit, ALongChainIsHandedOverInPiecesThatStayJoined)
{
    std::vector<ClippedLine> lines;
    // The ends are whole numbers one apart, so each lies in a pixel of its own and none of the
    // 10001 vertices is left out.
    for (int i = 0; i < 10000; ++i)
        lines.push_back({double(i), 0.0, double(i + 1), 0.0});
    const std::vector<Polyline> drawn = chainsOf(lines);
    ASSERT_GT(drawn.size(), 1u);
    std::size_t vertices = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_LE(drawn[i].size(), kMaxChainVertices + 1);
        if (i > 0) {
            // The next piece repeats the last vertex of the one before; without that the drawn
            // line would have a gap at each joint.
            EXPECT_EQ(drawn[i].front(), drawn[i - 1].back()) << "piece " << i;
        }
        vertices += drawn[i].size();
    }
    EXPECT_EQ(drawn.front().front(), (Point{0, 0}));
    EXPECT_EQ(drawn.back().back(), (Point{10000, 0}));
    // Every piece after the first adds one repeated vertex: three pieces, for example, hold 10001
    // + 2 = 10003.
    EXPECT_EQ(vertices, 10001 + drawn.size() - 1) << "each joint is in two pieces";
}

TEST(LineChainClear, ForgetsWhatWasGathered)
{
    std::vector<Polyline> drawn;
    const auto draw = [&drawn](const Point* points, std::size_t count) {
        drawn.emplace_back(points, points + count);
    };
    LineChain<PlainPoints> chain;
    chain.add({1, 1, 9, 9}, draw);
    chain.clear();
    // Starts where the forgotten line ended, so without the clear the result would be one polyline
    // of three vertices from (1, 1).
    chain.add({9, 9, 20, 9}, draw);
    chain.flush(draw);
    EXPECT_EQ(drawn, (std::vector<Polyline>{{{9, 9}, {20, 9}}}));
}

} // namespace
