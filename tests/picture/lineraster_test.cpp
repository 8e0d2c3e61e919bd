#include "lineraster.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace {

constexpr Rgb kBright{255, 255, 255};
constexpr Rgb kAmber{255, 200, 0};

// The red, green, blue and alpha of a pixel, in the canvas's byte order.
std::array<int, 4> at(const LineRaster& r, int x, int y)
{
    const std::uint8_t* p = r.bytes() + 4 * (y * r.width() + x);
    return {p[0], p[1], p[2], p[3]};
}

LineRaster picture(int width, int height)
{
    LineRaster r(LineRaster::Order::RgbaBytes);
    r.resize(width, height);
    return r;
}

} // namespace

// A point lights the pixel at its top left; a line half way between two rows
// shares its light between them; steep lines step along their rows.
TEST(LineRaster, PutsALinesLightWhereItsPointsLie)
{
    struct Case {
        std::string what;
        float x1, y1, x2, y2;
        int x, y; // a pixel on the line
        int red;  // its red
        int offX, offY; // a pixel beside it
        int offRed;
    };
    const Case cases[] = {
        {"level, on a row", 1, 3, 6, 3, 4, 3, 255, 4, 4, 0},
        {"level, between two rows", 1, 3.5F, 6, 3.5F, 4, 3, 128, 4, 4, 128},
        {"upright, on a column", 2, 1, 2, 6, 2, 4, 255, 3, 4, 0},
        {"upright, drawn upwards", 5, 6, 5, 0, 5, 2, 255, 4, 2, 0},
        {"diagonal", 0, 0, 7, 7, 3, 3, 255, 4, 3, 0},
        {"a quarter past a row", 0, 2.25F, 7, 2.25F, 6, 2, 191, 6, 3, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineRaster r = picture(8, 8);
        r.line(c.x1, c.y1, c.x2, c.y2, kBright);
        EXPECT_EQ(at(r, c.x, c.y)[0], c.red);
        EXPECT_EQ(at(r, c.offX, c.offY)[0], c.offRed);
    }
}

// The nearest pixel, where a line's end would lie.
TEST(LineRaster, ALightsPointLightsItsNearestPixelAlone)
{
    LineRaster r = picture(4, 4);
    r.pixel(2.7F, 1.2F, kAmber);
    EXPECT_EQ(at(r, 3, 1), (std::array<int, 4>{255, 200, 0, 255}));
    EXPECT_EQ(at(r, 2, 1), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(at(r, 3, 2), (std::array<int, 4>{0, 0, 0, 255}));
}

// The same colours in either order; only where red and blue sit differs.
TEST(LineRaster, EitherByteOrderHoldsTheSameColours)
{
    LineRaster bytes = picture(8, 8);
    LineRaster words(LineRaster::Order::Argb32);
    words.resize(8, 8);
    for (LineRaster* r : {&bytes, &words}) {
        r->line(0, 2.25F, 7, 5.5F, kAmber);
        r->line(1, 0, 6, 7, Rgb{10, 120, 250});
        r->pixel(7, 7, Rgb{1, 2, 3});
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = words.colourAt(x, y);
            EXPECT_EQ(bytes.colourAt(x, y), c) << x << ", " << y;
            EXPECT_EQ(at(bytes, x, y), (std::array<int, 4>{c.r, c.g, c.b, 255}));
            EXPECT_EQ(words.data()[y * 8 + x], 0xFF000000U | c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_EQ(words.colourAt(7, 7), (Rgb{1, 2, 3}));
}

// A Windows picture draws straight into its DIB section's bits.
TEST(LineRaster, DrawsIntoMemoryItIsGiven)
{
    std::array<std::uint32_t, 12> memory{};
    memory.fill(0x12345678U);
    LineRaster r;
    r.useMemory(memory.data(), 4, 3);
    EXPECT_EQ(r.data(), memory.data());
    for (const std::uint32_t p : memory)
        EXPECT_EQ(p, 0xFF000000U) << "cleared";
    r.line(0, 1, 3, 1, kAmber);
    EXPECT_EQ(memory[4], 0xFFFFC800U);
    EXPECT_EQ(memory[8], 0xFF000000U);
}

// As strokes on a canvas: the later line shows its colour where it covers
// the earlier one, and both keep theirs apart.
TEST(LineRaster, ALaterLineLiesOverAnEarlierOne)
{
    LineRaster r = picture(8, 8);
    r.line(0, 4, 7, 4, kBright);
    r.line(4, 0, 4, 7, kAmber);
    r.line(0, 6, 7, 6, kBright);
    r.line(0, 6, 7, 6, kAmber);
    EXPECT_EQ(at(r, 4, 4), (std::array<int, 4>{255, 200, 0, 255}));
    EXPECT_EQ(at(r, 1, 4), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(r, 1, 6), (std::array<int, 4>{255, 200, 0, 255}));
}

// Lines reach into the margin the picture's clipping leaves around it, and
// beyond: they light the pixels inside and write nothing outside.
TEST(LineRaster, LinesBeyondThePictureLightOnlyItsPixels)
{
    LineRaster r = picture(6, 4);
    r.line(-2, 0, 8, 0, kBright);
    r.line(5, -2, 5, 6, kBright);
    r.line(-2, 3.1F, 8, 3.1F, kBright);
    r.pixel(-1, 2, kBright);
    r.pixel(6, 2, kBright);
    EXPECT_EQ(at(r, 0, 0)[0], 255);
    EXPECT_EQ(at(r, 5, 0)[0], 255);
    EXPECT_EQ(at(r, 5, 2)[0], 255);
    EXPECT_EQ(at(r, 0, 2)[0], 0);
    EXPECT_EQ(at(r, 4, 2)[0], 0);
    EXPECT_EQ(at(r, 1, 3)[0], 230);

    LineRaster far = picture(6, 4);
    far.line(-4000, -4000, 5000, 5000, kBright); // from far outside, through the corner
    EXPECT_EQ(at(far, 3, 3)[0], 255);
    EXPECT_EQ(at(far, 3, 2)[0], 0);
}

// Every pixel, whatever the number of rows: the clearing copies whole blocks
// of rows and the last block is cut short.
TEST(LineRaster, ClearsToOpaqueBlack)
{
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{5, 7}, std::pair{4, 9}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        LineRaster r = picture(width, height);
        for (int y = 0; y < height; ++y)
            r.line(0, static_cast<float>(y), static_cast<float>(width - 1), static_cast<float>(y), kAmber);
        r.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(at(r, x, y), (std::array<int, 4>{0, 0, 0, 255})) << x << ", " << y;
    }
}
