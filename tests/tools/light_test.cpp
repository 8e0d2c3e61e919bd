// kestrun-render's light: what a coloured flight shows, its legend, and the
// probe of one point.

#include "light/legend.h"
#include "light/lightscale.h"
#include "shared/picturesize.h"
#include "rendertool.h"
#include "rowname.h"
#include "tempdir.h"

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

const fs::path kLattice = fs::path(ORVANE_SHIPPED_SCENE_DIR) / "lattice.txt";

// The lattice at 0.9, half way down its middle column: layers ahead and behind.
QImage latticeFrame(const std::string& colour, const std::vector<std::string>& more = {})
{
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

// The lit pixels within a ring around the centre of view, outside the legend.
struct Region {
    int pixels = 0;
    int bluish = 0;  // blue well above red
    int reddish = 0; // red well above blue
    int brightest = 0;
};

Region region(const QImage& frame, double inner, double outer)
{
    SimulationSettings settings;
    settings.Beta = 0.9;
    settings.InvGamma = InvGammaOf(settings.Beta);
    const std::optional<Legend> legend =
        MakeLegend({ColourMode::Doppler, kDefaultTemperature, false}, settings);
    Region r;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (x >= legend->boxX && y >= legend->boxY)
                continue;
            const double d = std::hypot(x - kPictureCentreX, y - kPictureCentreY);
            const QRgb p = frame.pixel(x, y);
            const int brightest = std::max({qRed(p), qGreen(p), qBlue(p)});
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
    const QImage frame = latticeFrame("doppler", {"--no-legend"});
    const Region ahead = region(frame, 0, 60);
    const Region behind = region(frame, 230, 1000);
    ASSERT_GT(ahead.pixels, 500);
    ASSERT_GT(behind.pixels, 500);
    EXPECT_GT(ahead.bluish, ahead.pixels * 9 / 10);
    EXPECT_EQ(ahead.reddish, 0);
    EXPECT_GT(behind.reddish, behind.pixels * 6 / 10);
    EXPECT_EQ(behind.bluish, 0);
}

TEST(ColouredFlight, ShowsTheSearchlightInTheBrightness)
{
    const QImage lit = latticeFrame("spectrum", {"--no-legend"});
    const QImage unlit = latticeFrame("spectrum", {"--no-legend", "--no-searchlight"});
    const Region ahead = region(lit, 0, 60);
    const Region behind = region(lit, 230, 1000);
    const Region behindUnlit = region(unlit, 230, 1000);
    EXPECT_GE(ahead.brightest, 250);
    EXPECT_LT(behind.brightest, 150);
    EXPECT_GE(behindUnlit.brightest, 240);
    // Hot ahead, cool behind.
    EXPECT_GT(ahead.bluish, ahead.pixels / 2);
    EXPECT_GT(behindUnlit.reddish, behindUnlit.pixels / 2);
}

// --- The legend --------------------------------------------------------------

struct LegendCase {
    const char* name;
    std::vector<std::string> args;
    bool shown;
};

class LegendInFrames : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LegendInFrames, LiesInTheCornerOfColouredPicturesOnly)
{
    const LegendCase& c = GetParam();
    RenderTool tool;
    const fs::path scene = tool.dir().write("two.txt", kTwoSegments);
    std::vector<std::string> args{scene.string(), "--beta", "0.5", "--frames", "1",
                                  "--out", tool.arg("png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(tool.run(args).exitCode, 0);
    args[args.size() - c.args.size() - 1] = tool.arg("svg");
    args.insert(args.end(), {"--format", "svg"});
    ASSERT_EQ(tool.run(args).exitCode, 0);

    const QImage frame(QString::fromStdString((tool.path("png") / "frame_0001.png").string()));
    const std::string svg = TempDir::read(tool.path("svg") / "frame_0001.svg");
    SimulationSettings half;
    half.Beta = 0.5;
    half.InvGamma = InvGammaOf(half.Beta);
    const std::optional<Legend> legend =
        MakeLegend({ColourMode::Spectrum, kDefaultTemperature, true}, half);
    const QRgb box = frame.pixel(legend->boxX + 2, legend->boxY + 2);
    EXPECT_EQ(box == qRgb(legend->boxColour.r, legend->boxColour.g, legend->boxColour.b), c.shown);
    EXPECT_EQ(svg.find("<g class=\"legend\">") != std::string::npos, c.shown);
    if (!c.shown)
        return;
    // The bar holds the scale's colours, and the title names the speed.
    const int column = legend->barWidth / 3;
    const Rgb expected = legend->bar[static_cast<std::size_t>(column)];
    EXPECT_EQ(frame.pixel(legend->barX + column, legend->barY + 2) & 0xffffff,
              qRgb(expected.r, expected.g, expected.b) & 0xffffff);
    EXPECT_NE(svg.find("β 0.50"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, LegendInFrames,
    ::testing::Values(LegendCase{"Spectrum", {"--colour", "spectrum"}, true},
                      LegendCase{"SpectrumBoth", {"--colour", "spectrum", "--mode", "2"}, true},
                      LegendCase{"TurnedOff", {"--colour", "spectrum", "--no-legend"}, false},
                      LegendCase{"ClassicalHasNoColours", {"--colour", "spectrum", "--mode", "1"}, false},
                      LegendCase{"Plain", {}, false}),
    RowName());

// --- The probe ---------------------------------------------------------------

struct ProbeRunCase {
    const char* name;
    const char* point;
    const char* beta;
    double thetaSeenDeg, doppler; // the check values, to their last digit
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
    EXPECT_NEAR(o["temperature_seen"].toDouble(), 6000 * c.doppler, 6000 * 5e-5);
    EXPECT_NEAR(o["searchlight"].toDouble(), std::pow(c.doppler, 4), 1e-3 * std::pow(c.doppler, 4));
    EXPECT_EQ(o["relativistic"]["drawn"].toBool(), c.relativisticDrawn);
    EXPECT_EQ(o["classical"]["drawn"].toBool(), c.classicalDrawn);
    for (const char* key : {"R", "theta_deg"})
        EXPECT_TRUE(o[key].isDouble()) << key;
    for (const char* image : {"relativistic", "classical"})
        for (const char* key : {"x", "y", "drawn"})
            EXPECT_TRUE(o[image].toObject().contains(key)) << image << " " << key;
}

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
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, RefusedProbes,
    ::testing::Values(
        RefusedProbeCase{"OnTheZAxis", {"--probe", "0,0,5"}, "\"0,0,5\" lies on the z axis"},
        RefusedProbeCase{"OnTheZAxisAsJson", {"--probe", "0,0,-5", "--json"}, "lies on the z axis"},
        RefusedProbeCase{"TwoNumbers", {"--probe", "1,2"}, "is not three numbers X,Y,Z"},
        RefusedProbeCase{"Words", {"--probe", "x,y,z"}, "is not three numbers X,Y,Z"},
        RefusedProbeCase{"WithAScene", {"--probe", "1,2,3", "scene.txt"}, "--probe reads no scene"}),
    RowName());

} // namespace
