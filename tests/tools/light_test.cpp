// kestrun-render's light: what a coloured flight shows, its legend, and the
// probe of one point.

#include "legendpicture.h"
#include "light/legend.h"
#include "light/lightscale.h"
#include "shared/picturesize.h"
#include "rendertool.h"
#include "rowname.h"
#include "tempdir.h"

#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace rendertool;

// Runs the tool as a separate process and judges it by its exit code, its two output streams and
// the files it writes. The flight tests reduce a PNG frame to counts of blue and red pixels in
// rings around the centre of view. The legend tests compare PNG and SVG frames with a Legend
// computed here by MakeLegend from the same settings, so sizes, positions and colours come from
// that object and not from constants. The probe tests compare printed text and JSON with known
// values, and refusals with their messages. Tests run the tool through their own RenderTool and
// share only constants.
const fs::path kLattice = fs::path(ORVANE_SHIPPED_SCENE_DIR) / "lattice.txt";

// The lattice at 0.9, half way down its middle column: layers ahead and behind.
QImage latticeFrame(const std::string& colour, const std::vector<std::string>& more = {})
{
    // An EXPECT is used for the exit code because gtest's ASSERT macros need a function that
    // returns void. If the run fails, the image is null, region() then loops over nothing, and the
    // pixel counts of the caller fail.
    RenderTool tool;
    std::vector<std::string> args{kLattice.string(), "--beta", "0.9", "--step", "20",
                                  "--frames", "64", "--every", "64", "--colour", colour,
                                  "--out", tool.arg("out")};
    args.insert(args.end(), more.begin(), more.end());
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return QImage(QString::fromStdString((tool.path("out") / "frame_0064.png").string()))
        .convertToFormat(QImage::Format_RGB32);
}

// The lit pixels within a ring around the centre of view (of a frame drawn
// without its legend).
struct Region {
    int pixels = 0;
    // A pixel adds to bluish or to reddish but never to both, as each needs a lead of more than 30
    // over the other channel. One with blue 131 and red 100 is bluish; with blue 130 it is
    // neither, yet still counts in pixels.
    int bluish = 0;  // blue well above red
    int reddish = 0; // red well above blue
    int brightest = 0;
};

Region region(const QImage& frame, double inner, double outer)
{
    Region r;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const double d = std::hypot(x - kPictureCentreX, y - kPictureCentreY);
            const QRgb p = frame.pixel(x, y);
            const int brightest = std::max({qRed(p), qGreen(p), qBlue(p)});
            // The ring includes its inner radius and excludes its outer one, so rings that meet
            // share no pixel. Pixels whose strongest channel is under 40 are left out as
            // background, which keeps them from diluting the shares the tests check.
            if (d < inner || d >= outer || brightest < 40)
                continue;
            ++r.pixels;
            r.bluish += qBlue(p) > qRed(p) + 30;
            r.reddish += qRed(p) > qBlue(p) + 30;
            r.brightest = std::max(r.brightest, brightest);
        }
    }
    return r;
}

// Within 60 pixels of the centre the lattice ahead is seen at D 2 to 4.4; at
// 230 pixels and beyond the layers behind, at D 0.5 to 0.8.
TEST(ColouredFlight, ShowsBlueAheadAndRedBehind)
{
    const QImage frame = latticeFrame("doppler", {"--legend=none"});
    const Region ahead = region(frame, 0, 60);
    // An outer radius of 1000 means no outer limit: the corners of a 600 by 360 picture are about
    // 350 pixels from its centre. At 230 the ring is already past the top and bottom edges, so it
    // takes in only the left and right sides.
    const Region behind = region(frame, 230, 1000);
    // A blank frame would satisfy the checks for zero reddish and zero bluish pixels, so both
    // regions must first hold enough lit pixels.
    ASSERT_GT(ahead.pixels, 500);
    ASSERT_GT(behind.pixels, 500);
    // The product comes before the division because this is integer arithmetic: 501 * 9 / 10 is
    // 450, while 9 / 10 alone would be 0.
    EXPECT_GT(ahead.bluish, ahead.pixels * 9 / 10);
    EXPECT_EQ(ahead.reddish, 0);
    EXPECT_GT(behind.reddish, behind.pixels * 6 / 10);
    EXPECT_EQ(behind.bluish, 0);
}

TEST(ColouredFlight, ShowsTheSearchlightInTheBrightness)
{
    const QImage lit = latticeFrame("spectrum", {"--legend=none"});
    const QImage unlit = latticeFrame("spectrum", {"--legend=none", "--no-searchlight"});
    const Region ahead = region(lit, 0, 60);
    const Region behind = region(lit, 230, 1000);
    // Same ring and same arguments but for --no-searchlight, so the gap between under 150 and at
    // least 240 comes from the searchlight alone.
    const Region behindUnlit = region(unlit, 230, 1000);
    EXPECT_GE(ahead.brightest, 250);
    EXPECT_LT(behind.brightest, 150);
    EXPECT_GE(behindUnlit.brightest, 240);
    // Hot ahead, cool behind.
    EXPECT_GT(ahead.bluish, ahead.pixels / 2);
    // Red is counted in the unlit frame: dimming narrows the lead of red over blue, which has to
    // exceed 30, and pushes pixels below the threshold of 40.
    EXPECT_GT(behindUnlit.reddish, behindUnlit.pixels / 2);
}

// --- The legend --------------------------------------------------------------

struct LegendCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<LegendPlace> place; // nothing: no legend
    const char* lang = "en_US.UTF-8";
    const char* title = "Seen temperature";
};

class LegendInFrames : public ::testing::TestWithParam<LegendCase> {};

QImage frameIn(const RenderTool& tool, const std::string& folder)
{
    return QImage(QString::fromStdString((tool.path(folder) / "frame_0001.png").string()))
        .convertToFormat(QImage::Format_RGB32);
}

TEST_P(LegendInFrames, ExplainsColouredPicturesOnlyAndHidesNothingBelowThem)
{
    const LegendCase& c = GetParam();
    RenderTool tool;
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value counts as unset.
    // Emptying the first two lets the row's LANG decide whatever the machine's own locale is.
    const std::vector<std::pair<std::string, std::string>> language{
        {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", c.lang}};
    const fs::path scene = tool.dir().write("two.txt", kTwoSegments);
    const auto runInto = [&](const std::string& out, std::vector<std::string> more) {
        std::vector<std::string> args{scene.string(), "--beta", "0.5", "--frames", "1", "--out", tool.arg(out)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), more.begin(), more.end());
        const ToolRun run = tool.run(args, 0, language);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    };
    runInto("png", {});
    runInto("svg", {"--format", "svg"});
    runInto("bare", {"--legend=none"});

    const QImage frame = frameIn(tool, "png");
    const QImage bare = frameIn(tool, "bare");
    const std::string svg = TempDir::read(tool.path("svg") / "frame_0001.svg");
    // Checked in both directions: a row with a place must have the group, and a row without one
    // must not.
    EXPECT_EQ(svg.find("<g class=\"legend\">") != std::string::npos, c.place.has_value());
    // With no legend expected, the picture must equal the one drawn with --legend=none, size
    // included. The return is needed too, as the code below dereferences c.place.
    if (!c.place) {
        EXPECT_EQ(frame, bare);
        return;
    }
    // These settings have to stay in step with the --beta 0.5 given in runInto, and InvGamma has
    // to be set along with Beta.
    SimulationSettings half;
    half.Beta = 0.5;
    half.InvGamma = InvGammaOf(half.Beta);
    const std::optional<Legend> legend =
        MakeLegend({ColourMode::Spectrum, kDefaultTemperature, true}, half, *c.place);
    // Fatal on a mismatch, because the pixel reads below use positions that are only valid in a
    // frame of this size.
    ASSERT_EQ(frame.size(), QSize(legend->frame.width, legend->frame.height));
    EXPECT_NE(svg.find("height=\"" + std::to_string(legend->frame.height) + "\" viewBox=\"0 0 600 "
                       + std::to_string(legend->frame.height) + "\""),
              std::string::npos);
    if (*c.place == LegendPlace::Below) {
        EXPECT_EQ(frame.copy(0, 0, 600, 360), bare) << "the picture above the strip is whole";
    } else {
        // Translucent over the black of the picture: the box's colour, dimmed.
        const QRgb box = frame.pixel(legend->boxX + 2, legend->boxY + 2);
        // Over black only the box's own share is left, colour * opacity / 255: a channel of 200 at
        // opacity 204 would show as 160. The margin of 1 allows for rounding.
        EXPECT_NEAR(qRed(box), legend->boxColour.r * legend->boxOpacity / 255, 1);
        // An opaque box would show its full colour and fail here.
        EXPECT_GT(legend->boxColour.r, qRed(box) + 4);
    }
    // The bar holds the scale's colours, and the title names the light and the speed.
    const int column = legend->barWidth / 3;
    // The bar has one colour for each pixel column. A third of the way along, a mirrored bar would
    // show a different column; in the middle it would not.
    const Rgb expected = legend->bar[static_cast<std::size_t>(column)];
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(frame.pixel(legend->barX + column, legend->barY + 2) & 0xffffff,
              qRgb(expected.r, expected.g, expected.b) & 0xffffff);
    EXPECT_NE(svg.find("β 0.50"), std::string::npos);
    EXPECT_NE(svg.find(c.title), std::string::npos) << svg.substr(svg.find("<g class"));
}

// The longest titles the light can have (top speed, the hottest glow, the
// searchlight on) stay inside their box in the legend's own font, in either
// language and in either place.
TEST(LegendTitle, FitsItsBoxInEitherLanguage)
{
    SimulationSettings top;
    top.Beta = 0.99;
    top.InvGamma = InvGammaOf(top.Beta);
    for (const LegendLanguage language : {LegendLanguage::Japanese, LegendLanguage::English})
        for (const ColourMode mode : {ColourMode::Doppler, ColourMode::Spectrum})
            for (const bool searchlight : {false, true})
                for (const LegendPlace place : {LegendPlace::Over, LegendPlace::Below}) {
                    const std::optional<Legend> legend =
                        MakeLegend({mode, 40000.0, searchlight}, top, place, language);
                    ASSERT_TRUE(legend);
                    SCOPED_TRACE(legend->title);
                    const QFontMetricsF metrics(LegendFont(*legend));
                    const double padding = legend->titleX - legend->boxX;
                    // The title starts one padding inside the box and must leave as much free on
                    // the right: a box 200 wide with a padding of 10 has room for 180.
                    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(legend->title)),
                              legend->boxWidth - 2 * padding);
                }
}

// Rows without --legend expect the strip below, so they also pin the default place. Asking for a
// colour is not enough for a legend: mode 1 has none even with spectrum.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, LegendInFrames,
    ::testing::Values(LegendCase{"SpectrumBelow", {"--colour", "spectrum"}, LegendPlace::Below},
                      LegendCase{"SpectrumBothBelow", {"--colour", "spectrum", "--mode", "2"}, LegendPlace::Below},
                      LegendCase{"InJapanese", {"--colour", "spectrum"}, LegendPlace::Below, "ja_JP.UTF-8", "見える温度"},
                      LegendCase{"OverThePicture", {"--colour", "spectrum", "--legend", "over"}, LegendPlace::Over},
                      LegendCase{"TurnedOff", {"--colour", "spectrum", "--legend=none"}, std::nullopt},
                      LegendCase{"ClassicalHasNoColours", {"--colour", "spectrum", "--mode", "1"}, std::nullopt},
                      LegendCase{"Plain", {}, std::nullopt}),
    RowName());

// --- The probe ---------------------------------------------------------------

struct ProbeRunCase {
    const char* name;
    const char* point;
    const char* beta;
    double thetaSeenDeg, doppler; // the check values, to their last digit
    // For the seen angle only; the Doppler factor has its own fixed margin.
    double tolerance;
    bool relativisticDrawn, classicalDrawn;
};

class ProbeRuns : public ::testing::TestWithParam<ProbeRunCase> {};

TEST_P(ProbeRuns, PrintTheCheckValuesAsLinesAndAsJson)
{
    const ProbeRunCase& c = GetParam();
    RenderTool tool;
    const ToolRun lines = tool.run({"--probe", c.point, "--beta", c.beta, "--temperature", "6000"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(lines.err, "");
    // The newline put before the output lets the first line match as well, and the one before each
    // name ties it to the start of a line.
    for (const char* name : {"R: ", "theta_deg: ", "theta_seen_deg: ", "doppler: ",
                             "temperature_seen: ", "searchlight: ", "relativistic: ", "classical: "})
        EXPECT_NE(("\n" + lines.out).find(std::string("\n") + name), std::string::npos) << name;

    const ToolRun json = tool.run({"--probe", c.point, "--beta", c.beta, "--temperature", "6000",
                                   "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonObject o = doc.object();
    EXPECT_NEAR(o["theta_seen_deg"].toDouble(), c.thetaSeenDeg, c.tolerance);
    EXPECT_NEAR(o["doppler"].toDouble(), c.doppler, 5e-5);
    // The expected factor is rounded to four decimals, so it can be off by 5e-5; times 6000 that
    // is 0.3 degrees of temperature.
    EXPECT_NEAR(o["temperature_seen"].toDouble(), 6000 * c.doppler, 6000 * 5e-5);
    // The searchlight is the fourth power of the factor, which makes the relative rounding error
    // four times as large. At 0.5774 that is about 3.5e-4, within the 1e-3 allowed.
    EXPECT_NEAR(o["searchlight"].toDouble(), std::pow(c.doppler, 4), 1e-3 * std::pow(c.doppler, 4));
    EXPECT_EQ(o["relativistic"]["drawn"].toBool(), c.relativisticDrawn);
    EXPECT_EQ(o["classical"]["drawn"].toBool(), c.classicalDrawn);
    for (const char* key : {"R", "theta_deg"})
        EXPECT_TRUE(o[key].isDouble()) << key;
    // A missing key reads as false through toBool, which would pass for an image not drawn, so the
    // keys themselves are checked.
    for (const char* image : {"relativistic", "classical"})
        for (const char* key : {"x", "y", "drawn"})
            EXPECT_TRUE(o[image].toObject().contains(key)) << image << " " << key;
}

// At speed 0.5, gamma is 1.1547. A point straight beside has that as its Doppler factor and is
// seen at acos(0.5), 60 degrees; ahead it is 1.1547 * 1.5 = 1.7321, behind 1.1547 * 0.5 = 0.5774.
// The 1e-9 keeps those two points off the z axis, where the probe refuses them. The 0.95 row gives
// its angle to two decimals, hence the wider tolerance.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, ProbeRuns,
    ::testing::Values(
        ProbeRunCase{"BesideAtHalfLightSpeed", "1,0,0", "0.5", 60, 1.1547, 5e-5, true, false},
        ProbeRunCase{"AheadAtHalfLightSpeed", "1e-9,0,1", "0.5", 0, 1.7321, 5e-5, true, true},
        ProbeRunCase{"BehindAtHalfLightSpeed", "0,1e-9,-1", "0.5", 180, 0.5774, 5e-5, false, false},
        ProbeRunCase{"BesideAt0_95", "0,-3,0", "0.95", 18.19, 3.2026, 5e-3, true, false},
        ProbeRunCase{"ANegativeX", "-3,4,12", "0.6", 11.4212, 1.94231, 5e-5, true, true}),
    RowName());

TEST(ProbeRuns, PrintsPlainLines)
{
    RenderTool tool;
    const ToolRun run = tool.run({"--probe", "3,4,12", "--beta", "0.6"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Pins the exact text, rounding included. R is sqrt(9 + 16 + 144) = 13, and the classical x is
    // 100 * 3 / 12 = 25, drawn at 300 + 25 in the picture. No temperature is given, so the seen
    // one shows the default: 11265.4 / 1.94231 is 5800.
    EXPECT_EQ(run.out, "R: 13\n"
                       "theta_deg: 22.6199\n"
                       "theta_seen_deg: 11.4212\n"
                       "doppler: 1.94231\n"
                       "temperature_seen: 11265.4\n"
                       "searchlight: 14.2322\n"
                       "relativistic: x 12.1212, y 16.1616, picture 312.121, 196.162, drawn, in the picture\n"
                       "classical: x 25, y 33.3333, picture 325, 213.333, drawn, in the picture\n");
}

struct RefusedProbeCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class RefusedProbes : public ::testing::TestWithParam<RefusedProbeCase> {};

TEST_P(RefusedProbes, SayWhyAndExitWithTwo)
{
    RenderTool tool;
    const ToolRun run = tool.run(GetParam().args);
    // A refused probe ends with 2, unlike the 1 of a run whose output cannot be written, and
    // prints nothing on standard output that could be taken for a result.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The test creates none of the files these rows name. Only the nowhere.ply row expects a reading
// error; the others must be refused for their arguments before a file is opened.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, RefusedProbes,
    ::testing::Values(
        RefusedProbeCase{"OnTheZAxis", {"--probe", "0,0,5"}, "\"0,0,5\" lies on the z axis"},
        RefusedProbeCase{"OnTheZAxisAsJson", {"--probe", "0,0,-5", "--json"}, "lies on the z axis"},
        RefusedProbeCase{"TwoNumbers", {"--probe", "1,2"}, "is not three numbers X,Y,Z"},
        RefusedProbeCase{"Words", {"--probe", "x,y,z"}, "is not three numbers X,Y,Z"},
        RefusedProbeCase{"WithAScene", {"--probe", "1,2,3", "scene.txt"}, "--probe reads no scene"},
        RefusedProbeCase{"AWorldNotShaded", {"--probe", "1,2,3", "--world", "w.obj"}, "give --solid shaded"},
        RefusedProbeCase{"ShadedWithoutAWorld", {"--probe", "1,2,3", "--solid", "shaded"}, "give --world FILE"},
        RefusedProbeCase{"AWorldOfSegments", {"--probe", "1,2,3", "--world", "s.txt", "--solid", "shaded"},
                         "--probe names a model's faces: s.txt has none"},
        RefusedProbeCase{"AWorldThatCannotBeRead", {"--probe", "1,2,3", "--world", "nowhere.ply", "--solid", "shaded"},
                         "the world \"nowhere.ply\" cannot be read"}),
    RowName());

} // namespace
