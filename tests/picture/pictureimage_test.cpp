/*
 * Draws lines into a PictureImage and checks the result by reading pixels back from its QImage. A
 * drawing test sets the fore colour, hands over lines and then looks at image(), which has to
 * include lines still pending even where refresh() was not called first. The helpers sort pixels
 * into black and lit and measure how far a lit one lies from the ideal line, so that tests can ask
 * both for no stray pixels and for no gaps. Several tests run with smoothing off and on, because
 * coverage of neighbouring pixels differs between the two.
 */
#include "pictureimage.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

namespace {

// qRgb sets alpha to 255, so comparing this value with QImage::pixel also requires the picture's
// pixel to be opaque.
QRgb rgbOf(Rgb c)
{
    return qRgb(c.r, c.g, c.b);
}

// Alpha is left out, and one non-zero channel is enough to make a pixel lit, so even the faintest
// smoothed edge counts.
bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += isBlack(image.pixel(x, y)) ? 0 : 1;
    return lit;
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
    // t is the foot of the perpendicular as a fraction of a-b. A segment of no length takes t = 0,
    // which avoids dividing by zero and measures to a itself.
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
    // Clamping to the ends makes a pixel beyond the segment measure to the nearer end, so a line
    // drawn too long is caught as well.
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

struct FarLineCase {
    const char* name;
    float x1, y1, x2, y2;
    bool visible;
    // Left empty where nothing is visible, because the test returns before it reads them.
    Point from, to; // the visible part, in whole pixels of the picture
};

void PrintTo(const FarLineCase& c, std::ostream* os)
{
    *os << c.name;
}

// The diagonals all follow y = 0.6 x, as 6e19 / 1e20 = 0.6, so they pass (0, 0) and (300, 180) and
// leave at x = 599 with y = 359.4. The line that misses has its midpoint at (0, -5e28), far above
// the picture. The infinite one starts inside, at (10, 10), and must still light nothing at all.
const FarLineCase kFarLines[] = {
    {"row_minus_1e30_to_1e30", -1e30f, 180.0f, 1e30f, 180.0f, true, {0, 180}, {599, 180}},
    {"column_minus_1e30_to_1e30", 300.0f, -1e30f, 300.0f, 1e30f, true, {300, 0}, {300, 359}},
    {"diagonal_from_inside_to_1e20", 300.0f, 180.0f, 1e20f, 6e19f, true, {300, 180}, {599, 359.4}},
    {"diagonal_from_1e20_far_away", -1e20f, -6e19f, 1e20f, 6e19f, true, {0, 0}, {599, 359.4}},
    {"both_ends_1e17_outside", -1e17f, -6e16f, 1e17f, 6e16f, true, {0, 0}, {599, 359.4}},
    {"both_ends_1e30_outside", 1e30f, 6e29f, -1e30f, -6e29f, true, {0, 0}, {599, 359.4}},
    {"misses_entirely", -1e30f, 1e30f, 1e30f, -1e30f - 1e29f, false, {}, {}},
    {"not_finite", 10.0f, 10.0f, std::numeric_limits<float>::infinity(), 10.0f, false, {}, {}},
};

class FarLineTest : public testing::TestWithParam<std::tuple<FarLineCase, bool>> {};

// Every lit pixel lies on the line, and the line has no gap: one lit pixel
// per step along its longer axis.
TEST_P(FarLineTest, LightsThePixelsOfTheVisiblePart)
{
    const auto& [c, antialiased] = GetParam();
    PictureImage picture(1.0, antialiased);
    picture.setForeColor(kWhite);
    picture.drawLine(c.x1, c.y1, c.x2, c.y2);
    const QImage& image = picture.image();

    if (!c.visible) {
        EXPECT_EQ(litPixels(image), 0);
        return;
    }
    // Smoothing may also light the neighbours of the line at partial strength, so it is allowed
    // half a pixel more.
    const double tolerance = antialiased ? 1.5 : 1.0;
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isBlack(image.pixel(x, y))) {
                ++lit;
                EXPECT_LE(distanceToSegment(x, y, c.from, c.to), tolerance) << x << "," << y;
            }
    // The row from 0 to 599 gives 599 steps for 600 pixels, so the bound leaves room for one
    // missing end pixel. The distance check alone would pass on an empty picture; this count is
    // what rules that out.
    const double steps = std::fmax(std::fabs(c.to.x - c.from.x), std::fabs(c.to.y - c.from.y));
    EXPECT_GE(lit, static_cast<int>(steps));
}

// Eight lines times two smoothing settings make 16 tests. Their names, such as not_finite_aliased,
// must be unique and hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Lines, FarLineTest, testing::Combine(testing::ValuesIn(kFarLines), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FarLineCase, bool>>& row) {
        return std::string(std::get<0>(row.param).name)
            + (std::get<1>(row.param) ? "_antialiased" : "_aliased");
    });

TEST(PictureImage, RowAcrossTheWholeWidthLightsExactlyThatRow)
{
    for (const bool antialiased : {false, true}) {
        PictureImage picture(1.0, antialiased);
        picture.setForeColor(kWhite);
        picture.drawLine(-1e30f, 180.0f, 1e30f, 180.0f);
        const QImage& image = picture.image();
        for (int x = 0; x < PictureImage::kWidth; ++x)
            ASSERT_EQ(image.pixel(x, 180), rgbOf(kWhite)) << x << " antialiased " << antialiased;
        // Together with the loop above this proves that no other pixel is lit: the row alone
        // already accounts for kWidth of them.
        EXPECT_EQ(litPixels(image), PictureImage::kWidth) << "antialiased " << antialiased;
    }
}

TEST(PictureImage, StartsBlackAndClearDropsEverythingDrawn)
{
    PictureImage picture;
    EXPECT_EQ(litPixels(picture.image()), 0);

    picture.setForeColor(kYellow);
    picture.drawLine(10, 10, 500, 300);
    // Puts the first line into the image, so that the clear below has both a drawn line and a
    // pending one to drop.
    picture.refresh();
    picture.drawLine(500, 300, 20, 340); // still pending when cleared
    picture.clear();
    // Without this second refresh, a pending line that survived the clear could go unnoticed.
    picture.refresh();
    EXPECT_EQ(litPixels(picture.image()), 0);
}

struct ColourCase {
    const char* name;
    Rgb color;
    bool antialiased;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(LineColourTest, MiddleOfALineHasTheExactColour)
{
    const ColourCase& c = GetParam();
    PictureImage picture(1.0, c.antialiased);
    picture.setForeColor(c.color);
    picture.drawLine(100, 200, 400, 200);
    picture.drawLine(50, 20, 50, 300);
    picture.refresh();
    // Both samples are taken far from the line ends and on whole coordinates, where a smoothed
    // line must reach full strength too: (250, 200) is the middle of the row, (50, 160) that of
    // the column.
    EXPECT_EQ(picture.image().pixel(250, 200), rgbOf(c.color));
    EXPECT_EQ(picture.image().pixel(50, 160), rgbOf(c.color));
}

INSTANTIATE_TEST_SUITE_P(Colours, LineColourTest,
                         testing::Values(ColourCase{"white", kWhite, false},
                                         ColourCase{"yellow", kYellow, false},
                                         ColourCase{"white_antialiased", kWhite, true},
                                         ColourCase{"yellow_antialiased", kYellow, true}),
                         RowName());

// Connected lines are gathered into one painter call: that must not change
// what a later line in another colour leaves on top.
TEST(PictureImage, GatheredLinesKeepTheirOrderAndColour)
{
    PictureImage picture(1.0, false);
    picture.setForeColor(kWhite);
    picture.drawLine(100, 100, 300, 100);
    picture.drawLine(300, 100, 300, 200);
    picture.setForeColor(kYellow);
    picture.drawLine(100, 100, 300, 100);  // over the white one
    // A shared end point is not enough to join two lines: this one continues the white chain at
    // (300, 200) but must come out yellow.
    picture.drawLine(300, 200, 500, 200);  // starts where white ended
    picture.setForeColor(kWhite);
    picture.drawLine(500, 200, 500, 300);  // starts where yellow ended
    picture.drawLine(400, 300, 400, 350);  // not connected
    picture.refresh();

    const QImage& image = picture.image();
    // This pixel is covered by a white and a yellow line, so it shows the drawing order. The other
    // four samples each lie inside a single line and show its colour.
    EXPECT_EQ(image.pixel(200, 100), rgbOf(kYellow));
    EXPECT_EQ(image.pixel(300, 150), rgbOf(kWhite));
    EXPECT_EQ(image.pixel(400, 200), rgbOf(kYellow));
    EXPECT_EQ(image.pixel(500, 250), rgbOf(kWhite));
    EXPECT_EQ(image.pixel(400, 325), rgbOf(kWhite));
}

// A serpentine of 2-pixel steps over 20 rows, some 6000 connected lines: a
// single one lost leaves a dark pixel.
TEST(PictureImage, LongChainOfConnectedLinesIsDrawnWhole)
{
    PictureImage picture(1.0, false);
    picture.setForeColor(kWhite);
    float x = 0.0f;
    float y = 0.0f;
    for (int row = 0; row < 20; ++row) {
        // Even rows run right from 0 to 598 and odd rows run back, so each line starts exactly
        // where the one before ended. Steps of 2 are exact in float, so no rounding breaks the
        // chain.
        const float step = row % 2 == 0 ? 2.0f : -2.0f;
        for (int i = 0; i < 299; ++i, x += step)
            picture.drawLine(x, y, x + step, y);
        // The step down joins the rows: 299 steps and this one are 300 lines a row, 6000 in all.
        picture.drawLine(x, y, x, y + 2.0f);
        y += 2.0f;
    }
    const QImage& image = picture.image();
    for (int row = 0; row < 20; ++row)
        for (int px = 0; px <= 598; ++px)
            ASSERT_EQ(image.pixel(px, 2 * row), rgbOf(kWhite)) << px << "," << 2 * row;
}

// A far curve arrives as thousands of pieces far shorter than a pixel, which
// the picture gathers per device pixel: the curve must still be whole and in
// its place, at either ratio and either smoothing.
class SubPixelCurveTest : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SubPixelCurveTest, CircleOfTinyPiecesIsWholeAndInPlace)
{
    const auto [ratio, antialiased] = GetParam();
    PictureImage picture(ratio, antialiased);
    picture.setForeColor(kWhite);
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kPieces = 10000; // 0.063 pixels each
    constexpr double kRadius = 100.0;
    // Neighbouring pieces get their shared point from the same index, so it is the same float
    // value in both and the chain stays connected.
    const auto at = [&](int i) {
        const double a = 2.0 * kPi * i / kPieces;
        return Point{300.0 + kRadius * std::cos(a), 180.0 + kRadius * std::sin(a)};
    };
    for (int i = 0; i < kPieces; ++i) {
        const Point a = at(i);
        const Point b = at(i + 1);
        picture.drawLine(float(a.x), float(a.y), float(b.x), float(b.y));
    }
    const QImage& image = picture.image();

    // Device pixel (X, Y) shows the picture point (X, Y) / ratio.
    const double tolerance = antialiased ? 1.5 : 1.0;
    // At ratio 2 the ring has a radius of 200 device pixels around (600, 360), while the tolerance
    // stays in device pixels.
    const double radius = kRadius * ratio;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isBlack(image.pixel(x, y))) {
                ASSERT_NEAR(std::hypot(x - 300.0 * ratio, y - 180.0 * ratio), radius, tolerance)
                    << x << "," << y;
            }
        }
    }
    // The ring check above cannot see a gap, so every tenth point is looked up: 1000 points, about
    // 0.63 picture pixels apart.
    for (int i = 0; i < kPieces; i += 10) {
        const Point p = at(i);
        const int cx = static_cast<int>(std::lround(p.x * ratio));
        const int cy = static_cast<int>(std::lround(p.y * ratio));
        bool lit = false;
        // Rounding may put the lit pixel one off, hence the 3 by 3 search. It needs no bounds
        // check, since the circle stays between x 200 and 400 and y 80 and 280.
        for (int dy = -1; dy <= 1 && !lit; ++dy)
            for (int dx = -1; dx <= 1 && !lit; ++dx)
                lit = !isBlack(image.pixel(cx + dx, cy + dy));
        ASSERT_TRUE(lit) << "gap near " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, SubPixelCurveTest,
                         testing::Combine(testing::Values(1, 2), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& row) {
                             return "ratio" + std::to_string(std::get<0>(row.param))
                                 + (std::get<1>(row.param) ? "_antialiased" : "_aliased");
                         });

TEST(PictureImage, LinesHandedOverTogetherDrawAsOneByOne)
{
    // Mixes what gathering has to cope with: connected lines, a piece shorter than a pixel, a line
    // with far ends, one of no length, and a last one that starts at an earlier line's end but not
    // at that of the line just before it.
    const PictureLine lines[] = {
        {10, 10, 200, 40},  {200, 40, 200.2f, 40.1f}, {200.2f, 40.1f, 590, 300},
        {-1e30f, 5, 1e30f, 350}, {300, 180, 300, 180}, {590, 300, 20, 350},
    };
    PictureImage together;
    PictureImage single;
    together.setForeColor(kYellow);
    single.setForeColor(kYellow);
    together.drawLines(lines, static_cast<int>(std::size(lines)));
    for (const PictureLine& l : lines)
        single.drawLine(l.x1, l.y1, l.x2, l.y2);
    // Two black pictures would compare equal, so one must first be shown to hold something.
    EXPECT_GT(litPixels(single.image()), 0);
    EXPECT_EQ(together.image(), single.image());
}

TEST(PictureImage, RatioTwoDrawsAtTheScaledPlaces)
{
    PictureImage picture(1.0, false);
    picture.setForeColor(kYellow);
    picture.drawLine(10, 10, 20, 10);
    // The line above is still pending here, and it must not turn up in the new image either.
    picture.setDevicePixelRatio(2.0);
    EXPECT_EQ(picture.image().size(), QSize(1200, 720));
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(litPixels(picture.image()), 0); // re-created black

    for (const bool antialiased : {false, true}) {
        PictureImage sharp(2.0, antialiased);
        sharp.setForeColor(kYellow);
        // Row 100 becomes device row 200; the column at 300 becomes 600 and runs from 150 to 250,
        // thus from 300 to 500 in device pixels.
        sharp.drawLine(-1e30f, 100.0f, 1e30f, 100.0f);
        sharp.drawLine(300.0f, 150.0f, 300.0f, 250.0f);
        const QImage& image = sharp.image();
        ASSERT_EQ(image.size(), QSize(1200, 720));
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, 200), rgbOf(kYellow)) << x;
        for (int y = 300; y <= 500; ++y)
            ASSERT_EQ(image.pixel(600, y), rgbOf(kYellow)) << y;
        // One device pixel wide: the neighbours of both lines stay black.
        EXPECT_TRUE(isBlack(image.pixel(100, 199)) && isBlack(image.pixel(100, 201)));
        EXPECT_TRUE(isBlack(image.pixel(599, 400)) && isBlack(image.pixel(601, 400)));
    }
}

} // namespace
