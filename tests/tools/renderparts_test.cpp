#include "contactsheet.h"
#include "flightclock.h"
#include "progressbar.h"
#include "renderoptions.h"

#include "shared/sharedstate.h"
#include "rowname.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {


struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    double beta;
    double invGamma;
    int stepDx;
    int mode;
    int direction;
};

// Settings as read from a file: 0.5, 20 and 0 unless an option says otherwise.
class AcceptedOptions : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedOptions, SetWhatTheyNameAndKeepTheRest)
{
    const AcceptedCase& c = GetParam();
    std::vector<std::string> args{"scene.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParsedOptions parsed = ParseRenderOptions(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->scenePath, "scene.txt");

    SimulationSettings s;
    s.Beta = 0.5;
    s.StepDx = 20;
    s.DisplayMode = 0;
    ApplyRenderOptions(*parsed.options, s);
    EXPECT_EQ(s.Beta, c.beta); // exactly the dialog's value, position / 20
    EXPECT_NEAR(s.InvGamma, c.invGamma, 1e-9);
    EXPECT_EQ(s.StepDx, c.stepDx);
    EXPECT_EQ(s.DisplayMode, c.mode);
    EXPECT_EQ(parsed.options->direction, c.direction);
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, AcceptedOptions,
    ::testing::Values(
        AcceptedCase{"NothingGiven", {}, 0.5, 0.8660254038, 20, 0, 1},
        AcceptedCase{"SlowestBeta", {"--beta", "0.05"}, 1.0 / 20, 0.9987492178, 20, 0, 1},
        AcceptedCase{"FastestBeta", {"--beta=0.95"}, 19.0 / 20, 0.3122498999, 20, 0, 1},
        AcceptedCase{"BetaPointSix", {"--beta", "0.6"}, 12.0 / 20, 0.8, 20, 0, 1},
        AcceptedCase{"BetaWrittenLonger", {"--beta", "0.150"}, 3.0 / 20, 0.9886859967, 20, 0, 1},
        AcceptedCase{"StepZeroStandsStill", {"--step", "0"}, 0.5, 0.8660254038, 0, 0, 1},
        AcceptedCase{"LargestStep", {"--step=100"}, 0.5, 0.8660254038, 100, 0, 1},
        AcceptedCase{"BothImagesBackwards", {"--mode", "2", "--direction", "-1"}, 0.5,
                     0.8660254038, 20, 2, -1},
        AcceptedCase{"LastOfTwoValuesCounts", {"--beta", "0.9", "--step=40", "--beta=0.6"}, 12.0 / 20,
                     0.8, 40, 0, 1},
        AcceptedCase{"OptionsAfterTheScene", {"--direction=-1", "--mode", "1"}, 0.5, 0.8660254038,
                     20, 1, -1}),
    RowName());

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class RefusedOptions : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOptions, SayWhatIsWrong)
{
    const RefusedCase& c = GetParam();
    const ParsedOptions parsed = ParseRenderOptions(c.args);
    ASSERT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, RefusedOptions,
    ::testing::Values(
        RefusedCase{"AnimationWithoutAFile", {"scene.txt", "--format", "webm"}, "--format webm needs --out FILE"},
        RefusedCase{"NoScene", {"--format", "gif", "--out", "a.gif"}, "no scene file given"},
        RefusedCase{"JobsAbove256", {"scene.txt", "--jobs", "257"}, "--jobs 257: must be a whole number from 1 to 256"},
        RefusedCase{"FpsNotANumber", {"scene.txt", "--fps", "ten"}, "--fps ten:"},
        RefusedCase{"UnknownColour", {"scene.txt", "--colour", "sepia"},
                    "--colour sepia: must be plain, doppler or spectrum"},
        RefusedCase{"TemperatureTooCold", {"scene.txt", "--temperature", "999"},
                    "--temperature 999: must be a temperature from 1000 to 40000"},
        RefusedCase{"TemperatureTooHot", {"scene.txt", "--temperature=40000.5"}, "--temperature 40000.5:"},
        RefusedCase{"TemperatureNotANumber", {"scene.txt", "--temperature", "hot"}, "--temperature hot:"},
        RefusedCase{"SearchlightOnAndOff", {"scene.txt", "--no-searchlight", "--searchlight"},
                    "cannot be given with"},
        RefusedCase{"JsonWithoutAProbe", {"scene.txt", "--json"}, "--json goes with --probe"},
        RefusedCase{"ProbeWithAScene", {"scene.txt", "--probe", "1,2,3"}, "--probe reads no scene: scene.txt"},
        RefusedCase{"ProbeWithoutAPoint", {"--probe="}, "--probe : needs a point X,Y,Z"}),
    RowName());

struct LightCase {
    const char* name;
    std::vector<std::string> args;
    ColourMode mode;
    double temperature;
    bool searchlight;
    bool legend;
};

class LightOptionsTest : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightOptionsTest, ChooseTheColoursAndTheSearchlight)
{
    const LightCase& c = GetParam();
    std::vector<std::string> args{"scene.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParsedOptions parsed = ParseRenderOptions(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    const LightOptions light = LightOf(*parsed.options);
    EXPECT_EQ(light.mode, c.mode);
    EXPECT_EQ(light.temperature, c.temperature);
    EXPECT_EQ(light.searchlight, c.searchlight);
    EXPECT_EQ(parsed.options->legend, c.legend);
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, LightOptionsTest,
    ::testing::Values(
        LightCase{"PlainByDefault", {}, ColourMode::Plain, 5800, false, true},
        LightCase{"DopplerWithoutSearchlight", {"--colour", "doppler"}, ColourMode::Doppler, 5800, false, true},
        LightCase{"DopplerWithSearchlight", {"--colour=doppler", "--searchlight"}, ColourMode::Doppler, 5800, true, true},
        LightCase{"SpectrumWithSearchlight", {"--colour", "spectrum"}, ColourMode::Spectrum, 5800, true, true},
        LightCase{"SpectrumWithout", {"--colour", "spectrum", "--no-searchlight"}, ColourMode::Spectrum, 5800, false, true},
        LightCase{"AnotherTemperature", {"--colour", "spectrum", "--temperature", "3000.5"}, ColourMode::Spectrum, 3000.5, true, true},
        LightCase{"NoLegend", {"--colour", "doppler", "--no-legend"}, ColourMode::Doppler, 5800, false, false}),
    RowName());

TEST(RenderOptions, AProbeNeedsNoScene)
{
    const ParsedOptions parsed = ParseRenderOptions({"--probe", "-1,2,3", "--beta", "0.9", "--json"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->probe, "-1,2,3");
    EXPECT_TRUE(parsed.options->json);
    EXPECT_EQ(parsed.options->betaPosition, 18);
}

TEST(RenderOptions, AnimationsTakeEveryFrameRateUpTo60AndGifUpTo50)
{
    for (const char* format : {"mp4", "webm", "apng"}) {
        const ParsedOptions parsed =
            ParseRenderOptions({"scene.txt", "--format", format, "--out", "a", "--fps", "60"});
        ASSERT_TRUE(parsed.options) << format << ": " << parsed.error;
        EXPECT_EQ(parsed.options->fps, 60);
    }
    EXPECT_TRUE(ParseRenderOptions({"scene.txt", "--format", "gif", "--out", "a", "--fps", "50"}).options);
    EXPECT_FALSE(ParseRenderOptions({"scene.txt", "--format", "gif", "--out", "a", "--fps", "51"}).options);
    const ParsedOptions defaults = ParseRenderOptions({"scene.txt"});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->fps, 5);
    EXPECT_EQ(defaults.options->scale, 1);
    EXPECT_EQ(defaults.options->jobs, 0) << "every core";
    EXPECT_FALSE(defaults.options->quiet);
}

TEST(RenderOptions, FrameNamesSortInFlightOrder)
{
    std::vector<std::string> names;
    for (int frame = 1; frame <= kMaxFrames; ++frame)
        names.push_back(FrameFileName(frame, frame % 2 ? FrameFormat::Png : FrameFormat::Svg));
    EXPECT_EQ(names.front(), "frame_0001.png");
    EXPECT_EQ(names[9], "frame_0010.svg");
    EXPECT_EQ(names.back(), "frame_9999.png");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);
    // 9999 ticks at 60 frames a second need six digits.
    EXPECT_EQ(FrameFileName(7, FrameFormat::Png, 119988), "frame_000007.png");
    EXPECT_EQ(FrameFileName(119988, FrameFormat::Png, 119988), "frame_119988.png");
}

struct ClockCase {
    const char* name;
    int frame;
    int fps;
    FramePosition position;
};

class FlightClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FlightClock, PlacesEachFrameAtTheWindowsSpeed)
{
    const ClockCase& c = GetParam();
    EXPECT_EQ(PositionOfFrame(c.frame, c.fps), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, FlightClock,
    ::testing::Values(ClockCase{"FiveIsATickAFrame", 7, 5, {7, 0, 5}},
                      ClockCase{"TenFirstFrameHalfATick", 1, 10, {0, 5, 10}},
                      ClockCase{"TenSecondFrameOnTheTick", 2, 10, {1, 0, 10}},
                      ClockCase{"ThirtySixthOfATick", 1, 30, {0, 5, 30}},
                      ClockCase{"ThirtyOnTheTwentiethTick", 120, 30, {20, 0, 30}},
                      ClockCase{"SevenFallsBetween", 3, 7, {2, 1, 7}},
                      ClockCase{"OneAFrameEveryFiveTicks", 2, 1, {10, 0, 1}},
                      ClockCase{"TwoAFrameEveryTwoAndAHalf", 1, 2, {2, 1, 2}}),
    RowName());

TEST(RenderOptions, AFlightHoldsTheFramesThatFitItsTicks)
{
    EXPECT_EQ(FrameCount(50, 5), 50);
    EXPECT_EQ(FrameCount(50, 30), 300);
    EXPECT_EQ(FrameCount(3, 7), 4); // the fifth would fall after the last tick
    EXPECT_EQ(FrameCount(kMaxFrames, kMaxFps), 119988);
    EXPECT_EQ(FrameCount(4, 1), 0);
}

struct ProgressCase {
    const char* name;
    int done;
    int total;
    double seconds;
    const char* line;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsFramesRateAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    RenderOptions, Progress,
    ::testing::Values(
        ProgressCase{"NothingYet", 0, 250, 0.0, "[........................]   0/250 frames"},
        ProgressCase{"HalfWay", 125, 250, 5.0, "[############............] 125/250 frames  25.0 fps  0:05 left"},
        ProgressCase{"Done", 900, 900, 30.0, "[########################] 900/900 frames  30.0 fps  0:00 left"},
        ProgressCase{"SlowAndLong", 10, 9000, 20.0, "[........................]   10/9000 frames  0.5 fps  4:59:40 left"}),
    RowName());

int whitePixels(const QImage& image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return white;
}

TEST(ContactSheet, ShowsEveryFrameItWasLaidOutFor)
{
    QImage white(600, 360, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (int count : {1, 2, 3, 12, 50, 200}) {
        SCOPED_TRACE(count);
        ContactSheet sheet(count);
        for (int i = 1; i <= count; ++i)
            sheet.add(white, i);
        // Each frame is a white thumbnail, less the few pixels of its label.
        const int area = sheet.thumbnailSize().width() * sheet.thumbnailSize().height();
        const int lit = whitePixels(sheet.image());
        EXPECT_LE(lit, count * area);
        EXPECT_GE(lit, count * area * 9 / 10);
    }
}

TEST(ContactSheet, StaysBoundedForTheLongestFlight)
{
    const ContactSheet sheet(kMaxFrames);
    EXPECT_LE(sheet.image().width(), 5000);
    EXPECT_LE(sheet.image().height(), 5000);
    EXPECT_GE(sheet.columns() * ((kMaxFrames + sheet.columns() - 1) / sheet.columns()), kMaxFrames);
}

} // namespace
