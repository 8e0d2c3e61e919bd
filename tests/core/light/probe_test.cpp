/*
 * Checks ProbePoint, which reads a scene point from text and reports what a traveller at a given
 * speed sees of it: angles, Doppler factor, temperature, and the relativistic and classical
 * images, or else a reason for refusing the point. Tables of known values drive most tests. One
 * test instead searches for the direction whose image falls on the picture's corner and reads the
 * Doppler factor there. An image can exist without being drawn, and be drawn without lying in the
 * picture; the tests keep these three apart.
 */
#include "light/probe.h"

#include "recordingarea.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// x and y are given together or not at all: expectImage looks at x alone to decide whether the
// image should exist.
struct ImageCase {
    ProbeSight sight;
    std::optional<double> x, y; // centre-relative, when the image exists
};

// The row's tolerance serves R and the image positions; the angles, D and the searchlight have
// fixed tolerances in the test.
struct ProbeCase {
    const char* name;
    const char* point;
    double beta;
    double R, thetaDeg, thetaSeenDeg, doppler, searchlight;
    ImageCase relativistic, classical;
    double tolerance; // half a unit of the last digit of the values above
};

class ProbePointTest : public ::testing::TestWithParam<ProbeCase> {};

void expectImage(const ProbeImage& got, const ImageCase& want, double tolerance)
{
    EXPECT_EQ(got.sight, want.sight);
    EXPECT_EQ(got.drawn(), want.sight == ProbeSight::Drawn);
    // Existing is not the same as drawn: an image beyond 32000 has a position but is not drawn.
    // The ASSERT leaves this helper before an empty y or x can be read.
    ASSERT_EQ(got.exists, want.x.has_value());
    if (!want.x)
        return;
    // Relative for positions above 1, absolute below: at 5e-4 a position of 1e5 may be off by 50,
    // one near 0 by 5e-4.
    EXPECT_NEAR(got.x, *want.x, tolerance * std::max(1.0, std::abs(*want.x)));
    EXPECT_NEAR(got.y, *want.y, tolerance * std::max(1.0, std::abs(*want.y)));
    EXPECT_DOUBLE_EQ(got.pictureX, got.x + 300.0);
    EXPECT_DOUBLE_EQ(got.pictureY, got.y + 180.0);
}

TEST_P(ProbePointTest, GivesWhatTheTravellerSeesOfThePoint)
{
    const ProbeCase& c = GetParam();
    const Result<ProbeReport> result = ProbePoint(c.point, speed(c.beta), 5800.0);
    ASSERT_TRUE(result) << result.reason();
    const ProbeReport& r = *result;
    EXPECT_NEAR(r.R, c.R, c.tolerance * c.R);
    EXPECT_NEAR(r.thetaDeg, c.thetaDeg, 5e-3);
    EXPECT_NEAR(r.thetaSeenDeg, c.thetaSeenDeg, 5e-3);
    EXPECT_NEAR(r.doppler, c.doppler, 5e-5);
    EXPECT_NEAR(r.temperatureSeen, 5800.0 * c.doppler, 5800.0 * 5e-5);
    // The plain D⁴, neither levelled off nor held above a floor: 1.1547⁴ = 1.7778 beside the
    // traveller at 0.5.
    EXPECT_NEAR(r.searchlight, c.searchlight, 5e-4);
    {
        SCOPED_TRACE("relativistic");
        expectImage(r.relativistic, c.relativistic, c.tolerance);
    }
    {
        SCOPED_TRACE("classical");
        expectImage(r.classical, c.classical, c.tolerance);
    }
}

using S = ProbeSight;

// The rows follow from cos θ′ = (cos θ + β) / (1 + β cos θ), D = γ(1 + β cos θ) and an image 100 ·
// tan θ′ from the centre. For 3,4,12 at 0.6: cos θ = 12/13, D = 1.25 · 1.55385 = 1.94231, θ′ =
// 11.4212°, distance 20.202, shared 3 : 4 between x and y. The classical image is 100 · x / z = 25
// and 100 · y / z = 33.3333.
INSTANTIATE_TEST_SUITE_P(
    CheckValues, ProbePointTest,
    ::testing::Values(
        // 100 · tan 60° to the right; the classical image needs z > 0.
        ProbeCase{"beside at half light speed", "1,0,0", 0.5, 1, 90, 60, 1.1547, 1.7778,
                  {S::Drawn, 173.205, 0}, {S::BehindViewer, {}, {}}, 5e-6},
        // The z axis itself is refused, so a hair beside it.
        ProbeCase{"ahead at half light speed", "1e-9,0,1", 0.5, 1, 0, 0, 1.7321, 9.0,
                  {S::Drawn, 5.7735e-8, 0}, {S::Drawn, 1e-7, 0}, 5e-5},
        ProbeCase{"behind at half light speed", "0,-1e-9,-1", 0.5, 1, 180, 180, 0.5774, 0.1111,
                  {S::BehindViewer, {}, {}}, {S::BehindViewer, {}, {}}, 5e-5},
        ProbeCase{"beside at 0.95", "0,2,0", 0.95, 2, 90, 18.19, 3.2026, 105.194,
                  {S::Drawn, 0, 32.8684}, {S::BehindViewer, {}, {}}, 5e-6},
        // The projection's own example: R 13, t = 4 / 19.8.
        ProbeCase{"in front at 0.6", "3,4,12", 0.6, 13, 22.6199, 11.4212, 1.94231, 14.2322,
                  {S::Drawn, 12.1212, 16.1616}, {S::Drawn, 25, 33.3333}, 5e-6},
        // Seen at 90°: tan θ′ has no value.
        ProbeCase{"on the cone", "4,0,-3", 0.6, 5, 126.8699, 90, 0.8, 0.4096,
                  {S::OnCone, {}, {}}, {S::BehindViewer, {}, {}}, 5e-6},
        ProbeCase{"classical image beyond 32000", "10,0,0.01", 0.5, 10.000005, 89.9427, 59.9504,
                  1.15528, 1.7813, {S::Drawn, 172.859, 0}, {S::Beyond32000, 1e5, 0}, 5e-4},
        // No lower limit: far left of the picture is still handed to it.
        ProbeCase{"far left is still drawn", "-10,0,0.001", 0.5, 10, 89.9943, 59.995, 1.15476,
                  1.7781, {S::Drawn, -173.17, 0}, {S::Drawn, -1e6, 0}, 5e-4}),
    RowName());

struct PictureCase {
    const char* name;
    const char* point;
    double beta;
    bool relativisticInPicture, classicalInPicture;
};

class InThePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(InThePicture, IsSaidOfEachImageThatIsDrawn)
{
    const PictureCase& c = GetParam();
    const Result<ProbeReport> result = ProbePoint(c.point, speed(c.beta), 5800.0);
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result->relativistic.inPicture, c.relativisticInPicture);
    EXPECT_EQ(result->classical.inPicture, c.classicalInPicture);
    // The upper bounds are exclusive: columns run from 0 to 599 and rows from 0 to 359.
    for (const ProbeImage* image : {&result->relativistic, &result->classical})
        if (image->inPicture) {
            EXPECT_TRUE(image->drawn());
            EXPECT_GE(image->pictureX, 0.0);
            EXPECT_LT(image->pictureX, 600.0);
            EXPECT_GE(image->pictureY, 0.0);
            EXPECT_LT(image->pictureY, 360.0);
        }
}

// With z = 100 the classical image lands at the point's own x and y. So 299 gives picture x 599,
// still inside; y 180 gives 360, one row too far; y -180 gives 0, the first row.
INSTANTIATE_TEST_SUITE_P(
    Probe, InThePicture,
    ::testing::Values(
        // Drawn at picture x 2297.5: the line output takes it, far beyond the right edge.
        PictureCase{"far right at 0.05", "1,0,1e-13", 0.05, false, false},
        PictureCase{"in front at 0.6", "3,4,12", 0.6, true, true},
        // 173 pixels left of the centre; the classical image a million.
        PictureCase{"far left classically", "-10,0,0.001", 0.5, true, false},
        // The last column is 299 pixels right of the centre, the last row 179
        // below; the relativistic image lies nearer the centre.
        PictureCase{"on the last column", "299,0,100", 0.05, true, true},
        PictureCase{"past the last row", "1e-9,180,100", 0.05, true, false},
        PictureCase{"on the first row", "1e-9,-180,100", 0.05, true, true},
        PictureCase{"behind the viewer", "0,-1e-9,-1", 0.5, false, false}),
    RowName());

// The least Doppler factor in view is the corners': the scene direction whose
// relativistic image lands on a corner, found by halving the angle, probed.
struct CornerCase {
    const char* name;
    double beta;
    double doppler; // as the README gives it
};

class PictureCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(PictureCorner, SeesTheLeastDopplerFactorInView)
{
    const double corner = std::hypot(300.0, 180.0);
    // The point lies at angle θ from straight ahead, at a distance equal to corner, and sideways
    // in the ratio 300 : 180, so its image moves along the line from the centre to a corner as θ
    // changes.
    const auto probeAt = [&](double theta) {
        const std::string point = std::to_string(300 * std::sin(theta)) + ","
            + std::to_string(180 * std::sin(theta)) + "," + std::to_string(corner * std::cos(theta));
        return ProbePoint(point, speed(GetParam().beta), 5800.0);
    };
    // The search keeps nearer at an angle whose image is no farther out than the corner, and
    // farther at one whose image is beyond it or missing. It starts just off 0 because a point on
    // the z axis is refused.
    double nearer = 1e-3;
    double farther = 3.14159;
    for (int i = 0; i < 60; ++i) {
        const double theta = (nearer + farther) / 2;
        const Result<ProbeReport> r = probeAt(theta);
        ASSERT_TRUE(r);
        // The image runs off to infinity as θ′ nears 90° and has no position from there on, so a
        // missing image counts as beyond. Existence is tested first because x and y mean nothing
        // without it.
        const bool beyond = !r->relativistic.exists
            || std::hypot(r->relativistic.x, r->relativistic.y) > corner;
        (beyond ? farther : nearer) = theta;
    }
    const Result<ProbeReport> r = probeAt(nearer);
    ASSERT_TRUE(r);
    EXPECT_NEAR(std::hypot(r->relativistic.x, r->relativistic.y), corner, 1e-3);
    // The corner fixes θ′ whatever the speed: tan θ′ = 349.857 / 100, so cos θ′ = 0.2748. At 0.5,
    // D = 1 / (γ(1 - β cos θ′)) = 1 / (1.1547 · 0.8626) = 1.004.
    EXPECT_NEAR(r->doppler, GetParam().doppler, 5e-4);
}

INSTANTIATE_TEST_SUITE_P(Probe, PictureCorner,
                         ::testing::Values(CornerCase{"at 0.5", 0.5, 1.004},
                                           CornerCase{"at 0.8", 0.8, 0.769},
                                           CornerCase{"at 0.95", 0.95, 0.423}),
                         RowName());

struct RefusedCase {
    const char* name;
    const char* point;
    const char* reason; // part of the message
};

class RefusedPoints : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPoints, AreRefusedWithAClearMessage)
{
    const Result<ProbeReport> result = ProbePoint(GetParam().point, speed(0.5), 5800.0);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(GetParam().reason), std::string::npos) << result.reason();
    EXPECT_NE(result.reason().find(GetParam().point), std::string::npos) << result.reason();
}

// A malformed field is reported as such even when its number would also be out of range, as in
// -1e-400x. In the last row the numbers themselves fit a double, but their squares, 1e400, do not.
INSTANTIATE_TEST_SUITE_P(
    Probe, RefusedPoints,
    ::testing::Values(RefusedCase{"on the z axis", "0,0,5", "z axis"},
                      RefusedCase{"at the viewer", "0,-0,0", "z axis"},
                      RefusedCase{"two numbers", "1,2", "three numbers"},
                      RefusedCase{"four numbers", "1,2,3,4", "three numbers"},
                      RefusedCase{"an empty field", "1,,3", "three numbers"},
                      RefusedCase{"a trailing comma", "1,2,3,", "three numbers"},
                      RefusedCase{"a word", "1,2,east", "three numbers"},
                      RefusedCase{"not a number", "nan,1,1", "three numbers"},
                      RefusedCase{"beyond double", "1e400,0,1", ": 1e400 is out of range"},
                      RefusedCase{"below double", "1,-1e-400x,1", "three numbers"},
                      RefusedCase{"empty", "", "three numbers"},
                      RefusedCase{"too far for the projection", "1e200,1e200,1e200", "too far"}),
    RowName());

TEST(ProbePoint, TakesSpacesAroundTheNumbers)
{
    const Result<ProbeReport> result = ProbePoint(" 3, 4 ,12 ", speed(0.6), 5800.0);
    ASSERT_TRUE(result) << result.reason();
    EXPECT_DOUBLE_EQ(result->R, 13.0);
}

} // namespace
