#include "rasterpicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Rgb kBlack{0, 0, 0};

int litPixels(const LineRaster& raster)
{
    int lit = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            lit += raster.colourAt(x, y) == kBlack ? 0 : 1;
    return lit;
}

bool samePixels(const LineRaster& a, const LineRaster& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.colourAt(x, y) == b.colourAt(x, y)))
                return false;
    return true;
}

struct Point {
    double x;
    double y;
};

// Distance from the centre of pixel (px, py) to the segment a-b, in pixels.
double distanceToSegment(int px, int py, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

struct FarLineCase {
    const char* name;
    float x1, y1, x2, y2;
    bool visible;
    Point from, to; // the visible part, in whole pixels of the picture
};

void PrintTo(const FarLineCase& c, std::ostream* os)
{
    *os << c.name;
}

const FarLineCase kFarLines[] = {
    {"row_minus_1e30_to_1e30", -1e30f, 180.0f, 1e30f, 180.0f, true, {0, 180}, {599, 180}},
    {"column_minus_1e30_to_1e30", 300.0f, -1e30f, 300.0f, 1e30f, true, {300, 0}, {300, 359}},
    {"diagonal_from_inside_to_1e20", 300.0f, 180.0f, 1e20f, 6e19f, true, {300, 180}, {599, 359.4}},
    {"diagonal_from_1e20_far_away", -1e20f, -6e19f, 1e20f, 6e19f, true, {0, 0}, {599, 359.4}},
    {"both_ends_1e17_outside", -1e17f, -6e16f, 1e17f, 6e16f, true, {0, 0}, {599, 359.4}},
    {"both_ends_1e30_outside", 1e30f, 6e29f, -1e30f, -6e29f, true, {0, 0}, {599, 359.4}},
    {"misses_entirely", -1e30f, 1e30f, 1e30f, -1e30f - 1e29f, false, {}, {}},
    {"not_finite", 10.0f, 10.0f, std::numeric_limits<float>::infinity(), 10.0f, false, {}, {}},
    {"not_a_number", std::numeric_limits<float>::quiet_NaN(), 10.0f, 20.0f, 10.0f, false, {}, {}},
};

class FarLineTest : public testing::TestWithParam<FarLineCase> {};

// Every lit pixel lies on the line, and the line has no gap: one lit pixel
// per step along its longer axis.
TEST_P(FarLineTest, LightsThePixelsOfTheVisiblePart)
{
    const FarLineCase& c = GetParam();
    RasterPicture picture;
    picture.setForeColor(kWhite);
    picture.drawLine(c.x1, c.y1, c.x2, c.y2);
    const LineRaster& raster = picture.pixels();

    if (!c.visible) {
        EXPECT_EQ(litPixels(raster), 0);
        return;
    }
    int lit = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (!(raster.colourAt(x, y) == kBlack)) {
                ++lit;
                EXPECT_LE(distanceToSegment(x, y, c.from, c.to), 1.5) << x << "," << y;
            }
    const double steps = std::fmax(std::fabs(c.to.x - c.from.x), std::fabs(c.to.y - c.from.y));
    EXPECT_GE(lit, static_cast<int>(steps));
}

INSTANTIATE_TEST_SUITE_P(Lines, FarLineTest, testing::ValuesIn(kFarLines),
                         [](const testing::TestParamInfo<FarLineCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(RasterPicture, RowAcrossTheWholeWidthLightsExactlyThatRow)
{
    RasterPicture picture;
    picture.setForeColor(kWhite);
    picture.drawLine(-1e30f, 180.0f, 1e30f, 180.0f);
    const LineRaster& raster = picture.pixels();
    for (int x = 0; x < kPictureSize.width; ++x)
        ASSERT_EQ(raster.colourAt(x, 180), kWhite) << x;
    EXPECT_EQ(litPixels(raster), kPictureSize.width);
}

// A line of no length, such as every piece of a segment seen end on, lights
// the pixel it lies in whole.
TEST(RasterPicture, ALineOfNoLengthLightsItsPixelWhole)
{
    struct Case {
        const char* what;
        std::vector<PictureLine> lines;
        double ratio;
        int x, y; // the device pixel lit
    };
    const Case cases[] = {
        {"of no length", {{100.0f, 200.0f, 100.0f, 200.0f}}, 1.0, 100, 200},
        {"of no length, between pixels", {{10.4f, 20.6f, 10.4f, 20.6f}}, 1.0, 10, 21},
        {"pieces of no length one after the other",
         {{55.0f, 66.0f, 55.0f, 66.0f}, {55.0f, 66.0f, 55.0f, 66.0f}, {55.0f, 66.0f, 55.0f, 66.0f}},
         1.0, 55, 66},
        {"of no length at ratio 2", {{100.0f, 200.0f, 100.0f, 200.0f}}, 2.0, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterPicture picture(c.ratio);
        picture.setForeColor(kYellow);
        picture.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
        picture.refresh();
        EXPECT_EQ(picture.pixels().colourAt(c.x, c.y), kYellow);
        EXPECT_EQ(litPixels(picture.pixels()), 1);
    }
}

TEST(RasterPicture, StartsBlackAndClearDropsEverythingDrawn)
{
    RasterPicture picture;
    EXPECT_EQ(litPixels(picture.pixels()), 0);

    picture.setForeColor(kYellow);
    picture.drawLine(10, 10, 500, 300);
    picture.refresh();
    EXPECT_GT(litPixels(picture.pixels()), 0);
    picture.drawLine(500, 300, 20, 340); // still pending when cleared
    picture.clear();
    picture.refresh();
    EXPECT_EQ(litPixels(picture.pixels()), 0);
    EXPECT_EQ(picture.linesDrawn(), 0u);
}

// The picture persists: what was drawn before a look stays under what is
// drawn after it, until the next clear.
TEST(RasterPicture, LinesDrawnAfterALookAddToThePicture)
{
    RasterPicture picture;
    picture.setForeColor(kWhite);
    picture.drawLine(10, 10, 100, 10);
    EXPECT_EQ(picture.pixels().colourAt(50, 10), kWhite);
    picture.setForeColor(kYellow);
    picture.drawLine(10, 20, 100, 20);
    const LineRaster& raster = picture.pixels();
    EXPECT_EQ(raster.colourAt(50, 10), kWhite);
    EXPECT_EQ(raster.colourAt(50, 20), kYellow);
    EXPECT_EQ(picture.linesDrawn(), 2u);
}

TEST(RasterPicture, MiddleOfALineHasTheExactColour)
{
    for (const Rgb colour : {kWhite, kYellow, Rgb{12, 200, 99}}) {
        RasterPicture picture;
        picture.setForeColor(colour);
        picture.drawLine(100, 200, 400, 200);
        picture.drawLine(50, 20, 50, 300);
        picture.refresh();
        EXPECT_EQ(picture.pixels().colourAt(250, 200), colour);
        EXPECT_EQ(picture.pixels().colourAt(50, 160), colour);
    }
}

// Connected lines are gathered into one chain: that must not change what a
// later line in another colour leaves on top.
TEST(RasterPicture, GatheredLinesKeepTheirOrderAndColour)
{
    RasterPicture picture;
    picture.setForeColor(kWhite);
    picture.drawLine(100, 100, 300, 100);
    picture.drawLine(300, 100, 300, 200);
    picture.setForeColor(kYellow);
    picture.drawLine(100, 100, 300, 100); // over the white one
    picture.drawLine(300, 200, 500, 200); // starts where white ended
    picture.setForeColor(kWhite);
    picture.drawLine(500, 200, 500, 300); // starts where yellow ended
    picture.drawLine(400, 300, 400, 350); // not connected
    picture.refresh();

    const LineRaster& raster = picture.pixels();
    EXPECT_EQ(raster.colourAt(200, 100), kYellow);
    EXPECT_EQ(raster.colourAt(300, 150), kWhite);
    EXPECT_EQ(raster.colourAt(400, 200), kYellow);
    EXPECT_EQ(raster.colourAt(500, 250), kWhite);
    EXPECT_EQ(raster.colourAt(400, 325), kWhite);
}

// A chain's joints are lit once, as the rest of it: a line half way between
// two rows lights both at half strength, at its joints too, where a second
// coat would make a brighter bead.
TEST(RasterPicture, AChainLightsItsJointsOnce)
{
    RasterPicture picture;
    picture.setForeColor(kWhite);
    const PictureLine chain[] = {{10, 20.5f, 20, 20.5f}, {20, 20.5f, 30, 20.5f}, {30, 20.5f, 30, 40.5f},
                                 {30, 40.5f, 10, 40.5f}};
    picture.drawLines(chain, static_cast<int>(std::size(chain)));
    const LineRaster& raster = picture.pixels();
    constexpr Rgb kHalf{128, 128, 128};
    for (const int x : {15, 20, 25}) {
        EXPECT_EQ(raster.colourAt(x, 20), kHalf) << x;
        EXPECT_EQ(raster.colourAt(x, 21), kHalf) << x;
    }
    EXPECT_EQ(raster.colourAt(20, 40), kHalf);
    EXPECT_EQ(raster.colourAt(20, 41), kHalf);
}

// A serpentine of 2-pixel steps over 20 rows, some 6000 connected lines: a
// single one lost leaves a dark pixel.
TEST(RasterPicture, LongChainOfConnectedLinesIsDrawnWhole)
{
    RasterPicture picture;
    picture.setForeColor(kWhite);
    float x = 0.0f;
    float y = 0.0f;
    for (int row = 0; row < 20; ++row) {
        const float step = row % 2 == 0 ? 2.0f : -2.0f;
        for (int i = 0; i < 299; ++i, x += step)
            picture.drawLine(x, y, x + step, y);
        picture.drawLine(x, y, x, y + 2.0f);
        y += 2.0f;
    }
    const LineRaster& raster = picture.pixels();
    for (int row = 0; row < 20; ++row)
        for (int px = 0; px <= 598; ++px)
            ASSERT_EQ(raster.colourAt(px, 2 * row), kWhite) << px << "," << 2 * row;
}

// A far curve arrives as thousands of pieces far shorter than a pixel, which
// the picture gathers per device pixel: the curve must still be whole and in
// its place, at either ratio.
class SubPixelCurveTest : public testing::TestWithParam<int> {};

TEST_P(SubPixelCurveTest, CircleOfTinyPiecesIsWholeAndInPlace)
{
    const int ratio = GetParam();
    RasterPicture picture(ratio);
    picture.setForeColor(kWhite);
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kPieces = 10000; // 0.063 pixels each
    constexpr double kRadius = 100.0;
    const auto at = [&](int i) {
        const double a = 2.0 * kPi * i / kPieces;
        return Point{300.0 + kRadius * std::cos(a), 180.0 + kRadius * std::sin(a)};
    };
    for (int i = 0; i < kPieces; ++i) {
        const Point a = at(i);
        const Point b = at(i + 1);
        picture.drawLine(float(a.x), float(a.y), float(b.x), float(b.y));
    }
    const LineRaster& raster = picture.pixels();

    // Device pixel (X, Y) shows the picture point (X, Y) / ratio.
    const double radius = kRadius * ratio;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            if (!(raster.colourAt(x, y) == kBlack)) {
                ASSERT_NEAR(std::hypot(x - 300.0 * ratio, y - 180.0 * ratio), radius, 1.5)
                    << x << "," << y;
            }
        }
    }
    for (int i = 0; i < kPieces; i += 10) {
        const Point p = at(i);
        const int cx = static_cast<int>(std::lround(p.x * ratio));
        const int cy = static_cast<int>(std::lround(p.y * ratio));
        bool lit = false;
        for (int dy = -1; dy <= 1 && !lit; ++dy)
            for (int dx = -1; dx <= 1 && !lit; ++dx)
                lit = !(raster.colourAt(cx + dx, cy + dy) == kBlack);
        ASSERT_TRUE(lit) << "gap near " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, SubPixelCurveTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& row) {
                             return "ratio" + std::to_string(row.param);
                         });

TEST(RasterPicture, LinesHandedOverTogetherDrawAsOneByOne)
{
    const PictureLine lines[] = {
        {10, 10, 200, 40},       {200, 40, 200.2f, 40.1f}, {200.2f, 40.1f, 590, 300},
        {-1e30f, 5, 1e30f, 350}, {300, 180, 300, 180},     {590, 300, 20, 350},
    };
    RasterPicture together;
    RasterPicture single;
    together.setForeColor(kYellow);
    single.setForeColor(kYellow);
    together.drawLines(lines, static_cast<int>(std::size(lines)));
    for (const PictureLine& l : lines)
        single.drawLine(l.x1, l.y1, l.x2, l.y2);
    EXPECT_GT(litPixels(single.pixels()), 0);
    EXPECT_TRUE(samePixels(together.pixels(), single.pixels()));
}

TEST(RasterPicture, RatioTwoDrawsAtTheScaledPlaces)
{
    RasterPicture picture(1.0);
    picture.setForeColor(kYellow);
    picture.drawLine(10, 10, 20, 10);
    picture.setDevicePixelRatio(2.0);
    EXPECT_EQ(picture.pixels().width(), 1200);
    EXPECT_EQ(picture.pixels().height(), 720);
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(litPixels(picture.pixels()), 0); // re-created black

    RasterPicture sharp(2.0);
    sharp.setForeColor(kYellow);
    sharp.drawLine(-1e30f, 100.0f, 1e30f, 100.0f);
    sharp.drawLine(300.0f, 150.0f, 300.0f, 250.0f);
    const LineRaster& raster = sharp.pixels();
    for (int x = 0; x < raster.width(); ++x)
        ASSERT_EQ(raster.colourAt(x, 200), kYellow) << x;
    for (int y = 300; y <= 500; ++y)
        ASSERT_EQ(raster.colourAt(600, y), kYellow) << y;
    // One device pixel wide: the neighbours of both lines stay black.
    EXPECT_EQ(raster.colourAt(100, 199), kBlack);
    EXPECT_EQ(raster.colourAt(100, 201), kBlack);
    EXPECT_EQ(raster.colourAt(599, 400), kBlack);
    EXPECT_EQ(raster.colourAt(601, 400), kBlack);
}

// A picture of its own size, such as the lab's canvas, clips at its own
// edges, and a fractional ratio rounds the device size.
TEST(RasterPicture, TakesAnySizeAndRatio)
{
    RasterPicture picture;
    picture.resize(40, 30, 1.5);
    EXPECT_EQ(picture.pixels().width(), 60);
    EXPECT_EQ(picture.pixels().height(), 45);
    picture.setForeColor(kWhite);
    picture.drawLine(-1e9f, 10.0f, 1e9f, 10.0f);
    const LineRaster& raster = picture.pixels();
    EXPECT_EQ(raster.colourAt(0, 15), kWhite);
    EXPECT_EQ(raster.colourAt(59, 15), kWhite);
    EXPECT_EQ(litPixels(raster), 60);
}

TEST(RasterPicture, DrawsIntoTheMemoryItIsGiven)
{
    RasterPicture picture;
    picture.resize(8, 4);
    std::vector<std::uint32_t> memory(32, 0x12345678U);
    picture.useMemory(memory.data());
    picture.setForeColor(kWhite);
    picture.drawLine(0, 2, 7, 2);
    EXPECT_EQ(picture.pixels().data(), memory.data());
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(memory[16 + static_cast<std::size_t>(x)], 0xFFFFFFFFU) << x;
    EXPECT_EQ(memory[0], 0xFF000000U);
}

} // namespace
