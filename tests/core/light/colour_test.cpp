#include "light/blackbody.h"
#include "light/doppler.h"
#include "light/lightscale.h"
#include "render/piececolours.h"

#include "recordingarea.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// --- Black body ------------------------------------------------------------

// The published Planckian locus, to four digits. The colour matching
// functions are an analytic fit that is off by 0.0010 at 3000 K and 0.0001 at
// 6500 K and 10000 K, so each row allows that and half a unit of the fourth
// digit, rounded up.
struct LocusCase {
    const char* name;
    double kelvin;
    double x, y;
    double tolerance;
};

class PlanckianLocus : public ::testing::TestWithParam<LocusCase> {};

TEST_P(PlanckianLocus, MatchesThePublishedChromaticity)
{
    const LocusCase& c = GetParam();
    const Chromaticity xy = BlackBodyChromaticity(c.kelvin);
    EXPECT_NEAR(xy.x, c.x, c.tolerance);
    EXPECT_NEAR(xy.y, c.y, c.tolerance);
}

// The same light as sRGB, taken back to XYZ with the published sRGB-to-XYZ
// matrix: a wrong matrix or a channel clipped inside the gamut moves it.
TEST_P(PlanckianLocus, KeepsItsChromaticityInSrgb)
{
    const LocusCase& c = GetParam();
    const LinearRgb rgb = BlackBodyColour(c.kelvin);
    EXPECT_DOUBLE_EQ(std::max({rgb.r, rgb.g, rgb.b}), 1.0);
    const double X = 0.4124 * rgb.r + 0.3576 * rgb.g + 0.1805 * rgb.b;
    const double Y = 0.2126 * rgb.r + 0.7152 * rgb.g + 0.0722 * rgb.b;
    const double Z = 0.0193 * rgb.r + 0.1192 * rgb.g + 0.9505 * rgb.b;
    // Four-digit matrices each way agree to about 10⁻⁴.
    EXPECT_NEAR(X / (X + Y + Z), c.x, c.tolerance + 3e-4);
    EXPECT_NEAR(Y / (X + Y + Z), c.y, c.tolerance + 3e-4);
}

INSTANTIATE_TEST_SUITE_P(CheckValues, PlanckianLocus,
                         ::testing::Values(LocusCase{"warm white", 3000, 0.4369, 0.4041, 0.0015},
                                           LocusCase{"daylight", 6500, 0.3135, 0.3237, 0.0002},
                                           LocusCase{"blue sky", 10000, 0.2807, 0.2884, 0.0002}),
                         RowName());

TEST(BlackBodyColour, TurnsFromRedThroughWhiteToBlueAsItHeatsUp)
{
    double lastBlueShare = 0.0;
    for (double kelvin = 1000; kelvin <= 40000; kelvin *= 1.25) {
        SCOPED_TRACE(kelvin);
        const LinearRgb c = BlackBodyColour(kelvin);
        EXPECT_GE(std::min({c.r, c.g, c.b}), 0.0);
        const double blueShare = c.b / (c.r + c.g + c.b);
        // Clipped to no blue at all at the coolest; growing once there is any.
        EXPECT_TRUE(blueShare > lastBlueShare || blueShare == 0.0) << blueShare;
        lastBlueShare = blueShare;
    }
    EXPECT_EQ(BlackBodyColour(2000).r, 1.0);
    EXPECT_LT(BlackBodyColour(2000).b, 0.2);
    EXPECT_EQ(BlackBodyColour(15000).b, 1.0);
}

TEST(BlackBodyColour, GivesTheColourOfTheBoundBeyondTheRangeOfTemperatures)
{
    const LinearRgb cold = BlackBodyColour(1.0);
    EXPECT_EQ(cold.r, BlackBodyColour(100.0).r);
    EXPECT_EQ(cold.g, BlackBodyColour(100.0).g);
    const LinearRgb hot = BlackBodyColour(1e12);
    EXPECT_EQ(hot.b, 1.0);
    EXPECT_EQ(hot.r, BlackBodyColour(1e7).r);
}

TEST(Srgb, FollowsTheStandardCurve)
{
    EXPECT_NEAR(SrgbEncode(0.5), 0.735357, 1e-6);
    EXPECT_NEAR(SrgbEncode(0.0031308), 0.0404500, 1e-6); // where the straight part ends
    EXPECT_DOUBLE_EQ(SrgbEncode(1.0), 1.0);
    EXPECT_DOUBLE_EQ(SrgbEncode(2.0), 1.0);
    for (double v : {0.0, 0.001, 0.2, 0.9})
        EXPECT_NEAR(SrgbDecode(SrgbEncode(v)), v, 1e-12) << v;
}

// --- The colour of a piece -------------------------------------------------

struct FalseColourCase {
    const char* name;
    double doppler;
    Rgb colour;
};

class DopplerFalseColourTest : public ::testing::TestWithParam<FalseColourCase> {};

TEST_P(DopplerFalseColourTest, IsLogarithmicWhiteAtOneBlueAboveRedBelow)
{
    EXPECT_EQ(DopplerFalseColour(GetParam().doppler), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, DopplerFalseColourTest,
    ::testing::Values(FalseColourCase{"unshifted", 1.0, kWhite},
                      // A quarter octave is a quarter of the way to the full colour.
                      FalseColourCase{"a quarter octave up", 1.189207115002721, {201, 216, 255}},
                      FalseColourCase{"a quarter octave down", 0.8408964152537145, {255, 201, 199}},
                      FalseColourCase{"at the top", kDopplerScaleLimit, kDopplerBlue},
                      FalseColourCase{"beyond the top", 6.2, kDopplerBlue},
                      FalseColourCase{"at the bottom", 1.0 / kDopplerScaleLimit, kDopplerRed},
                      FalseColourCase{"beyond the bottom", 0.16, kDopplerRed}),
    RowName());

TEST(SearchlightLevel, IsHalfAtRestSaturatesAheadAndNeverFallsBelowItsFloor)
{
    EXPECT_DOUBLE_EQ(SearchlightLevel(1.0), 0.5);
    EXPECT_DOUBLE_EQ(SearchlightLevel(2.0), 16.0 / 17.0);
    EXPECT_DOUBLE_EQ(SearchlightLevel(0.1), kSearchlightFloor);
    EXPECT_DOUBLE_EQ(SearchlightLevel(0.0), kSearchlightFloor);
    double last = 0.0;
    for (double d = 0.1; d < 10; d *= 1.1) {
        EXPECT_GE(SearchlightLevel(d), last) << d;
        EXPECT_LT(SearchlightLevel(d), 1.0) << d;
        last = SearchlightLevel(d);
    }
}

TEST(LightColour, ShowsTheBlackBodyAtTheSeenTemperature)
{
    const LightOptions spectrum{ColourMode::Spectrum, 5800.0, false};
    const LightOptions hotter{ColourMode::Spectrum, 11600.0, false};
    EXPECT_EQ(LightColour(spectrum, 2.0), LightColour(hotter, 1.0));
    // A white hot body at rest, normalised to its brightest channel.
    const Rgb daylight = LightColour({ColourMode::Spectrum, 6500.0, false}, 1.0);
    EXPECT_EQ(std::max({daylight.r, daylight.g, daylight.b}), 255);
    EXPECT_GE(std::min({daylight.r, daylight.g, daylight.b}), 240);
    // Red-shifted far enough, the Sun glows orange; blue-shifted, bluish white.
    const Rgb behind = LightColour(spectrum, 0.4);
    EXPECT_EQ(behind.r, 255);
    EXPECT_LT(behind.b, 100);
    const Rgb ahead = LightColour(spectrum, 3.0);
    EXPECT_EQ(ahead.b, 255);
    EXPECT_LT(ahead.r, 230);
    EXPECT_EQ(LightColour({ColourMode::Plain, 5800.0, true}, 3.0), kWhite);
}

TEST(LightColour, DimsWithTheSearchlightAndKeepsTheHue)
{
    const LightOptions lit{ColourMode::Spectrum, 6500.0, true};
    const LightOptions unlit{ColourMode::Spectrum, 6500.0, false};
    // At rest half the light: 188 of 255 after the sRGB curve.
    const Rgb rest = LightColour(lit, 1.0);
    EXPECT_EQ(std::max({rest.r, rest.g, rest.b}), 188);
    const Rgb dim = LightColour(lit, 0.3);
    const Rgb bright = LightColour(lit, 3.0);
    EXPECT_LT(std::max({dim.r, dim.g, dim.b}), 70);
    EXPECT_GT(std::max({dim.r, dim.g, dim.b}), 40); // the floor: still readable
    EXPECT_GE(std::max({bright.r, bright.g, bright.b}), 250);
    // False colours dim the same way; off, they are the scale itself.
    EXPECT_EQ(LightColour({ColourMode::Doppler, 5800.0, false}, 2.0), DopplerFalseColour(2.0));
    const Rgb dimBlue = LightColour({ColourMode::Doppler, 5800.0, true}, 1.0);
    EXPECT_EQ(dimBlue, (Rgb{188, 188, 188}));
    EXPECT_EQ(LightColour(unlit, 0.5), LightColour({ColourMode::Spectrum, 3250.0, false}, 1.0));
}

struct BandCase {
    const char* name;
    ColourMode mode;
    double doppler;
    double band; // the D the band's colour is made for
};

class BandDopplerTest : public ::testing::TestWithParam<BandCase> {};

// Doppler: 31 bands over 2 octaves; spectrum at 0.5: 25 bands over D 1/√3 to √3.
TEST_P(BandDopplerTest, IsTheMiddleOfTheBandAndOneBandIsCentredOnRest)
{
    const BandCase& c = GetParam();
    EXPECT_NEAR(BandDoppler({c.mode, kDefaultTemperature, false}, speed(0.5), c.doppler), c.band,
                5e-8);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, BandDopplerTest,
    ::testing::Values(BandCase{"doppler at rest", ColourMode::Doppler, 1.0, 1.0},
                      BandCase{"doppler inside the rest band", ColourMode::Doppler, 1.022, 1.0},
                      BandCase{"doppler the next band up", ColourMode::Doppler, 1.023, 1.0457341},
                      BandCase{"doppler beyond the top", ColourMode::Doppler, 100, 1.9557771},
                      BandCase{"doppler beyond the bottom", ColourMode::Doppler, 0.01, 0.5113057},
                      BandCase{"spectrum at rest", ColourMode::Spectrum, 1.0, 1.0},
                      BandCase{"spectrum the next band down", ColourMode::Spectrum, 0.97,
                               0.9570071},
                      BandCase{"spectrum beyond the top", ColourMode::Spectrum, 2, 1.6944088}),
    RowName());

TEST(FillPieceColours, RunsFromRedBehindThroughWhiteToBlueAhead)
{
    auto colours = std::make_unique<PieceColours>();
    FillPieceColours({ColourMode::Doppler, kDefaultTemperature, false}, speed(0.5), *colours);
    const Rgb behind = colours->colourOfStep(0);
    const Rgb ahead = colours->colourOfStep(PieceColours::kSteps - 1);
    EXPECT_GT(behind.r, behind.b + 60);
    EXPECT_GT(ahead.b, ahead.r + 60);
    // D = 1 where cos θ = (1/γ - 1) / β = -0.26795.
    const int unshifted = static_cast<int>((1.0 - 0.2679492) * PieceColours::kSteps / 2);
    for (int k : {unshifted - 1, unshifted, unshifted + 1}) {
        const Rgb c = colours->colourOfStep(k);
        EXPECT_GE(std::min({c.r, c.g, c.b}), 254) << k;
    }
    // The white band is a sixteenth of an octave wide: D 0.978 to 1.023, about
    // 80 steps of cos θ at 0.5, centred on D = 1.
    EXPECT_EQ(colours->colourOfStep(unshifted + 35), kWhite);
    EXPECT_EQ(colours->colourOfStep(unshifted - 35), kWhite);
    EXPECT_NE(colours->colourOfStep(unshifted + 45), kWhite);
    EXPECT_NE(colours->colourOfStep(unshifted - 45), kWhite);
}

} // namespace
