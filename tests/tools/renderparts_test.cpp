/*
 * Checks the parts of the render tool as plain functions and classes, without running the program:
 * reading the options, naming the frame files, placing frames in time, the progress line and the
 * contact sheet. Most of the checks are tables, where each row carries a name, its input and the
 * expected result. Option tests pass a list of arguments to ParseRenderOptions, which gives back
 * either options or an error text; further functions then turn the options into settings, light or
 * notes. The contact sheet is tested on real images by counting white pixels.
 */
#include "contactsheet.h"
#include "flightclock.h"
#include "progressbar.h"
#include "renderoptions.h"

#include "shared/picturesize.h"
#include "shared/sharedstate.h"
#include "rowname.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The options as given after a scene file.
ParsedOptions parseAfterAScene(const std::vector<std::string>& options)
{
    // The scene comes first, so the rows that use this helper list only the options they are
    // about.
    std::vector<std::string> args{"scene.txt"};
    args.insert(args.end(), options.begin(), options.end());
    return ParseRenderOptions(args);
}

struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    // The expected settings after the options were applied. The rows write beta as a position over
    // 20, since the comparison is exact: 0.6 must become 12.0 / 20 to the last bit.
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
    const ParsedOptions parsed = parseAfterAScene(c.args);
    // An error leaves no options, so the test must stop here before reading through them.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->scenePath, "scene.txt");

    // These stand for settings read from a file. InvGamma is not set here, yet each row expects it
    // to fit the resulting Beta.
    SimulationSettings s;
    s.Beta = 0.5;
    s.StepDx = 20;
    s.DisplayMode = DisplayMode::Relativistic;
    ApplyRenderOptions(*parsed.options, s);
    EXPECT_EQ(s.Beta, c.beta); // exactly the dialog's value, position / 20
    // InvGamma is sqrt(1 - beta * beta), written in the rows to ten digits: 0.8 for a beta of 0.6
    // and 0.8660254038 for 0.5. Hence a tolerance instead of an exact comparison.
    EXPECT_NEAR(s.InvGamma, c.invGamma, 1e-9);
    EXPECT_EQ(s.StepDx, c.stepDx);
    EXPECT_EQ(DisplayModeIndex(s.DisplayMode), c.mode);
    // The direction is read from the options, not from the settings.
    EXPECT_EQ(parsed.options->direction, c.direction);
}

// The rows cover both ways to give a value, "--beta 0.6" and "--beta=0.6", and both ends of the
// range, 0.05 and 0.95. A value may start with a dash, as in "--direction -1". When an option is
// repeated the last one counts, whichever way each was written: 0.9 and then 0.6 gives 0.6.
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
    // The whole argument list, scene included, because some rows are about a missing scene or a
    // probe that takes none.
    std::vector<std::string> args;
    // Only a part of the error needs to match, so a row may stop after the words that matter to
    // it.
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

// Limits that depend on two options are checked on the product: 2000 seconds at 60 frames a second
// would be 120000 frames, above 100000, and 0.1 seconds at 2 gives 0.2, less than one. 0.4 seconds
// at 10 is 4 frames, so --every 5 is too much. "--probe=" has an empty value and "--probe" at the
// end has none, which are told apart. "--out=" must not take the next option as its value, and in
// "-qx" only the unknown letter is named.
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
        RefusedCase{"ProbeWithoutAPoint", {"--probe="}, "--probe : needs a point X,Y,Z"},
        RefusedCase{"ProbeAtTheEnd", {"--probe"}, "--probe needs a value X,Y,Z"},
        RefusedCase{"SwitchWithAValue", {"scene.txt", "--json=yes"}, "--json takes no value"},
        RefusedCase{"FormatContradictsTheExtension", {"scene.txt", "--format", "mp4", "--out", "a.gif"},
                    "--format mp4 contradicts --out a.gif, which names a GIF file"},
        RefusedCase{"FramesIntoAnAnimationsName", {"scene.txt", "--format", "png", "--out", "a.webm"},
                    "--format png writes a folder of frame files, and --out a.webm names a WebM file"},
        RefusedCase{"FrameFilesIntoAPngName", {"scene.txt", "--format=svg", "--out=a.PNG"},
                    "--format svg writes a folder of frame files, and --out a.PNG names an animated PNG file"},
        RefusedCase{"AnAnimationIntoAFolder", {"scene.txt", "--format", "gif", "--out", "frames/"},
                    "--format gif writes one file, and --out frames/ names a folder"},
        RefusedCase{"SvgIsAFolderOfFrames", {"scene.txt", "--out", "frame.svg"},
                    "SVG frames are written into a folder"},
        RefusedCase{"FramesAndSeconds", {"scene.txt", "--frames", "10", "--seconds", "2"}, "give one"},
        RefusedCase{"NoSeconds", {"scene.txt", "--seconds", "0"}, "--seconds 0: must be a number of seconds above 0"},
        RefusedCase{"LessThanAFrame", {"scene.txt", "--seconds", "0.1", "--fps", "2"},
                    "--seconds 0.1 at --fps 2 is less than one frame"},
        RefusedCase{"MoreThanTheLongestFlight", {"scene.txt", "--seconds", "2000", "--fps", "60"},
                    "--seconds 2000 at --fps 60 is more than 100000 frames"},
        RefusedCase{"FramesAboveTheLongestFlight", {"scene.txt", "--frames", "100001"},
                    "--frames 100001: must be a whole number from 1 to 100000"},
        RefusedCase{"EveryBeyondTheFramesAtTenFps", {"scene.txt", "--seconds", "0.4", "--fps", "10", "--every", "5"},
                    "--every 5 is more than the 4 frames of the flight"},
        RefusedCase{"ADashedSceneBeforeTheEnd", {"-scene.txt"}, "unknown option -scene.txt"},
        RefusedCase{"LegendSideways", {"scene.txt", "--legend", "beside"}, "--legend beside: must be below, over or none"},
        RefusedCase{"ALongOptionWithOneDash", {"scene.txt", "-beta", "0.9"},
                    "unknown option -beta (long options take two dashes: --beta)"},
        RefusedCase{"AnUnknownSwitchAmongShortOnes", {"scene.txt", "-qx"}, "unknown option -x"},
        RefusedCase{"TemperatureBeyondADouble", {"scene.txt", "--temperature", "1e400"},
                    "--temperature 1e400: out of range (must be a temperature from 1000 to 40000 kelvin)"},
        RefusedCase{"FramesBeyondAWholeNumber", {"scene.txt", "--frames", "99999999999"},
                    "--frames 99999999999: out of range (must be a whole number from 1 to 100000)"},
        RefusedCase{"EmptyValueBeforeAnotherOption", {"scene.txt", "--out=", "--json"},
                    "--out : needs a file or folder name"},
        RefusedCase{"MarkAtTheEnd", {"--probe", "--"}, "--probe needs a value X,Y,Z"},
        RefusedCase{"UnknownSolid", {"w.obj", "--solid", "glass"}, "--solid glass: must be none, lines or shaded"},
        RefusedCase{"NoSamples", {"w.obj", "--solid", "shaded", "--samples", "0"},
                    "--samples 0: must be a whole number from 1 to 64"},
        RefusedCase{"ShadedAsVectors", {"w.obj", "--solid", "shaded", "--format", "svg"},
                    "--solid shaded draws pixels: give another --format than svg"}),
    RowName());

struct LightCase {
    const char* name;
    std::vector<std::string> args;
    ColourMode mode;
    double temperature;
    bool searchlight;
    // No value means that no legend is drawn.
    std::optional<LegendPlace> legend;
};

class LightOptionsTest : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightOptionsTest, ChooseTheColoursAndTheSearchlight)
{
    const LightCase& c = GetParam();
    const ParsedOptions parsed = parseAfterAScene(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The searchlight depends on the colour mode as well as on its own switches, so the test looks
    // at the light worked out from the options and not at the switches.
    const LightOptions light = LightOf(*parsed.options);
    EXPECT_EQ(light.mode, c.mode);
    EXPECT_EQ(light.temperature, c.temperature);
    EXPECT_EQ(light.searchlight, c.searchlight);
    EXPECT_EQ(parsed.options->legend, c.legend);
}

// Without a switch the searchlight is off in plain and Doppler colours and on in the spectrum;
// --searchlight and --no-searchlight override that. The temperature is 5800 unless given.
// --no-legend has the same effect as --legend=none, and a later --legend=below brings the legend
// back.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, LightOptionsTest,
    ::testing::Values(
        LightCase{"PlainByDefault", {}, ColourMode::Plain, 5800, false, LegendPlace::Below},
        LightCase{"DopplerWithoutSearchlight", {"--colour", "doppler"}, ColourMode::Doppler, 5800, false, LegendPlace::Below},
        LightCase{"DopplerWithSearchlight", {"--colour=doppler", "--searchlight"}, ColourMode::Doppler, 5800, true, LegendPlace::Below},
        LightCase{"SpectrumWithSearchlight", {"--colour", "spectrum"}, ColourMode::Spectrum, 5800, true, LegendPlace::Below},
        LightCase{"SpectrumWithout", {"--colour", "spectrum", "--no-searchlight"}, ColourMode::Spectrum, 5800, false, LegendPlace::Below},
        LightCase{"AnotherTemperature", {"--colour", "spectrum", "--temperature", "3000.5"}, ColourMode::Spectrum, 3000.5, true, LegendPlace::Below},
        LightCase{"NoLegend", {"--colour", "doppler", "--legend=none"}, ColourMode::Doppler, 5800, false, std::nullopt},
        LightCase{"LegendOverThePicture", {"--colour", "doppler", "--legend", "over"}, ColourMode::Doppler, 5800, false, LegendPlace::Over},
        LightCase{"LegendBelowAfterNone", {"--colour", "doppler", "--legend=none", "--legend=below"}, ColourMode::Doppler, 5800, false, LegendPlace::Below},
        LightCase{"NoLegendInTheOldSpelling", {"--colour", "doppler", "--no-legend"}, ColourMode::Doppler, 5800, false, std::nullopt}),
    RowName());

// A point such as -1,2,3 starts like an option. It is accepted as the next argument, after an
// equals sign, and after "--".
TEST(RenderOptions, AProbeNeedsNoSceneAndTakesANegativePointHoweverWritten)
{
    // In the third list --json follows "-- -1,2,3" and still counts as an option: a "--" directly
    // after --probe only introduces its value and does not end the options.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--probe", "-1,2,3", "--beta", "0.9", "--json"},
          {"--beta", "0.9", "--json", "--probe", "--", "-1,2,3"},
          {"--beta", "0.9", "--probe", "--", "-1,2,3", "--json"},
          {"--probe=-1,2,3", "--beta=0.9", "--json"}}) {
        const ParsedOptions parsed = ParseRenderOptions(args);
        ASSERT_TRUE(parsed.options) << args.back() << ": " << parsed.error;
        EXPECT_EQ(parsed.options->probe, "-1,2,3");
        EXPECT_TRUE(parsed.options->json);
        // The speed is kept as a position in steps of 0.05, so 0.9 is 0.9 * 20 = 18.
        EXPECT_EQ(parsed.options->betaPosition, 18);
    }
}

TEST(RenderOptions, ShortSwitchesGoTogether)
{
    // One dash may carry several letters: -qh is read as -q and -h.
    const ParsedOptions parsed = ParseRenderOptions({"scene.txt", "-qh"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->quiet);
    EXPECT_TRUE(parsed.options->help);
}

TEST(RenderOptions, AWorldsMoveIsReadAsTheProbesPoint)
{
    // Spaces and tabs around the numbers are skipped, and the three numbers keep their order and
    // sign.
    for (const char* move : {"40,-30,200", "40, -30, 200", " 40 ,-30,\t200 "}) {
        const ParsedOptions parsed = ParseRenderOptions({"--world", "w.obj", "--world-move", move});
        ASSERT_TRUE(parsed.options) << move << ": " << parsed.error;
        EXPECT_EQ(parsed.options->placement.move, (Vec3{40, -30, 200})) << move;
    }
}

TEST(RenderOptions, TwoDashesEndTheOptions)
{
    // The -1 belongs to --direction although it starts with a dash. The "--" after it is not a
    // value, so it ends the options, and -scene.txt is taken as the scene instead of being refused
    // as an unknown option.
    const ParsedOptions parsed = ParseRenderOptions({"--direction", "-1", "--", "-scene.txt"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->scenePath, "-scene.txt");
    EXPECT_EQ(parsed.options->direction, -1);
}

struct ExtensionCase {
    const char* name;
    std::vector<std::string> args;
    FrameFormat format;
};

class FormatOfTheOutput : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FormatOfTheOutput, FollowsItsExtensionUnlessGiven)
{
    const ParsedOptions parsed = parseAfterAScene(GetParam().args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->format, GetParam().format);
}

// Capitals in the extension make no difference, and a dot in a directory name, as in dir.v2/, is
// not taken for one. An unknown extension such as .v2 means a folder of PNG frames. The name
// flight.png means a single animated PNG, while no --out at all gives separate PNG frames. A
// --format given for a name without an extension decides alone.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, FormatOfTheOutput,
    ::testing::Values(ExtensionCase{"Mp4", {"--out", "flight.mp4"}, FrameFormat::Mp4},
                      ExtensionCase{"WebmInCapitals", {"--out", "dir.v2/FLIGHT.WEBM"}, FrameFormat::Webm},
                      ExtensionCase{"Gif", {"--out=a.gif"}, FrameFormat::Gif},
                      ExtensionCase{"PngIsAnAnimatedPng", {"--out", "flight.png"}, FrameFormat::Apng},
                      ExtensionCase{"Apng", {"--out", "flight.apng"}, FrameFormat::Apng},
                      ExtensionCase{"ApngGivenForPng", {"--format", "apng", "--out", "flight.png"}, FrameFormat::Apng},
                      ExtensionCase{"FolderWithADot", {"--out", "frames.v2"}, FrameFormat::Png},
                      ExtensionCase{"FolderForSvg", {"--format", "svg", "--out", "frames/"}, FrameFormat::Svg},
                      ExtensionCase{"NoOut", {}, FrameFormat::Png},
                      ExtensionCase{"AnimationWithoutExtension", {"--format", "gif", "--out", "flight"}, FrameFormat::Gif}),
    RowName());

struct NoteCase {
    const char* name;
    std::vector<std::string> args;
    // The index of the display mode, given apart from the arguments because the notes function
    // takes it as a parameter of its own.
    int displayMode;
    std::vector<std::string> notes;
};

class UnusedOptions : public ::testing::TestWithParam<NoteCase> {};

TEST_P(UnusedOptions, AreNamedWithWhatTheyLack)
{
    const NoteCase& c = GetParam();
    const ParsedOptions parsed = ParseRenderOptions(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The whole list is compared, so a note too many, one missing or a changed order fails.
    EXPECT_EQ(UnusedOptionNotes(*parsed.options, static_cast<DisplayMode>(c.displayMode)), c.notes);
}

// The notes use the spelling that was given, so --no-legend and --legend=none are named
// differently though they do the same. Their order need not be that of the command line: --samples
// comes first in its row but is noted second. With the probe, --beta gets no note, because the
// probe uses the speed.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, UnusedOptions,
    ::testing::Values(
        NoteCase{"NoneWhenEachCounts", {"s.txt", "--colour", "spectrum", "--temperature", "3000", "--no-searchlight"}, 2, {}},
        NoteCase{"SearchlightInPlainColour", {"s.txt", "--searchlight", "--legend=none"}, 0,
                 {"--searchlight changes nothing without --colour doppler or spectrum",
                  "--legend changes nothing without --colour doppler or spectrum"}},
        NoteCase{"OldLegendSpellingInPlainColour", {"s.txt", "--no-legend"}, 0,
                 {"--no-legend changes nothing without --colour doppler or spectrum"}},
        NoteCase{"TemperatureWithDoppler", {"s.txt", "--colour", "doppler", "--temperature", "3000"}, 0,
                 {"--temperature changes nothing without --colour spectrum"}},
        NoteCase{"ColourOfTheClassicalImage", {"s.txt", "--colour", "doppler", "--searchlight"}, 1,
                 {"--colour changes nothing in --mode 1: the classical image is not coloured",
                  "--searchlight changes nothing in --mode 1: the classical image is not coloured"}},
        NoteCase{"ShadingOptionsWithoutShading", {"w.obj", "--solid", "lines", "--samples", "8", "--no-solid-edges"}, 0,
                 {"--no-solid-edges changes nothing without --solid shaded",
                  "--samples changes nothing without --solid shaded"}},
        NoteCase{"RenderOptionsWithTheProbe", {"--probe", "1,2,3", "--fps", "30", "--beta", "0.5", "--colour", "doppler"}, 0,
                 {"--fps changes nothing with --probe, which draws nothing",
                  "--colour changes nothing with --probe, which draws nothing"}}),
    RowName());

TEST(RenderOptions, AnimationsTakeEveryFrameRateUpTo60AndGifUpTo50)
{
    // The frame rate limit depends on the format, so the same 60 that these three accept is beyond
    // what GIF takes.
    for (const char* format : {"mp4", "webm", "apng"}) {
        const ParsedOptions parsed =
            ParseRenderOptions({"scene.txt", "--format", format, "--out", "a", "--fps", "60"});
        ASSERT_TRUE(parsed.options) << format << ": " << parsed.error;
        EXPECT_EQ(parsed.options->fps, 60);
    }
    // GIF stores the time of each frame in hundredths of a second; 50 frames a second is 2
    // hundredths each. The pair 50 and 51 pins the limit from both sides.
    EXPECT_TRUE(ParseRenderOptions({"scene.txt", "--format", "gif", "--out", "a", "--fps", "50"}).options);
    EXPECT_FALSE(ParseRenderOptions({"scene.txt", "--format", "gif", "--out", "a", "--fps", "51"}).options);
    // The values in force when only a scene is given. A change to one of them changes what every
    // short command line draws.
    const ParsedOptions defaults = ParseRenderOptions({"scene.txt"});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->fps, 5);
    EXPECT_EQ(defaults.options->scale, 1);
    EXPECT_EQ(defaults.options->jobs, 0) << "every core";
    EXPECT_FALSE(defaults.options->quiet);
}

// Programs that list a folder by name must show the frames in flight order. That holds because the
// numbers are padded with zeros to one width, taken from the length of the flight.
TEST(RenderOptions, FrameNamesSortInFlightOrder)
{
    std::vector<std::string> names;
    for (int frame = 1; frame <= 9999; ++frame)
        names.push_back(FrameFileName(frame, frame % 2 ? FrameFormat::Png : FrameFormat::Svg, 9999));
    EXPECT_EQ(names.front(), "frame_0001.png");
    // Index 9 holds frame 10, since frames are counted from 1.
    EXPECT_EQ(names[9], "frame_0010.svg");
    EXPECT_EQ(names.back(), "frame_9999.png");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);
    // The longest flight needs six digits.
    EXPECT_EQ(FrameFileName(7, FrameFormat::Png, kMaxFrames), "frame_000007.png");
    EXPECT_EQ(FrameFileName(kMaxFrames, FrameFormat::Png, kMaxFrames), "frame_100000.png");
}

struct ClockCase {
    const char* name;
    int frame;
    int fps;
    // Whole ticks, then the rest as a numerator over a denominator. Keeping whole numbers means no
    // rounding error builds up over a long flight.
    FramePosition position;
};

class FlightClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FlightClock, PlacesEachFrameAtTheWindowsSpeed)
{
    const ClockCase& c = GetParam();
    EXPECT_EQ(PositionOfFrame(c.frame, c.fps), c.position);
}

// There are 5 ticks a second, so frame n lies at n * 5 / fps ticks. Frame 3 at 7 frames a second
// is at 15 / 7, which is 2 ticks and 1/7. The fraction is not reduced: frame 1 at 30 is 5/30, not
// 1/6, and a whole tick still carries the rate as its denominator.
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

struct LengthCase {
    const char* name;
    std::vector<std::string> args;
    int frames;
};

class FlightLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FlightLength, IsCountedInFramesOrGivenInSeconds)
{
    const ParsedOptions parsed = parseAfterAScene(GetParam().args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->frames, GetParam().frames);
}

// Without a length the flight lasts 10 seconds, so the number of frames follows the rate: 50 at
// the default 5 and 300 at 30. --frames is taken as it stands at any rate. --seconds is multiplied
// by the rate, wherever --fps stands: 0.3 * 7 = 2.1 gives 2 frames.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, FlightLength,
    ::testing::Values(LengthCase{"TenSecondsByDefault", {}, 50},
                      LengthCase{"TenSecondsAtThirty", {"--fps", "30"}, 300},
                      LengthCase{"FramesAreFramesAtAnyRate", {"--frames", "10", "--fps", "30"}, 10},
                      LengthCase{"SecondsTimesTheRate", {"--seconds", "2.5", "--fps", "30"}, 75},
                      LengthCase{"SecondsRoundedToAFrame", {"--fps", "7", "--seconds", "0.3"}, 2},
                      LengthCase{"TheLongestFlight", {"--frames", "100000", "--fps", "60"}, 100000}),
    RowName());

struct ProgressCase {
    const char* name;
    int done;
    int total;
    double seconds;
    const char* line;
    // Most flights are drawn once, so the rows leave these two out unless they are about a second
    // pass.
    int pass = 1;
    int passes = 1;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsFramesRateAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds, c.pass, c.passes), c.line);
}

// The bar has 24 places and fills over all passes together. In the last row one pass of 600 and
// 300 more are done, 900 of 1200, so 18 places are filled; 900 frames in 15 seconds are 60 a
// second, and the 300 left take 5 seconds. The slow row has 8990 frames left at 0.5 a second,
// 17980 seconds or 4:59:40. At 0 seconds no rate can be worked out, so neither rate nor time left
// appears.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, Progress,
    ::testing::Values(
        ProgressCase{"NothingYet", 0, 250, 0.0, "[........................]   0/250 frames"},
        ProgressCase{"HalfWay", 125, 250, 5.0, "[############............] 125/250 frames  25.0 fps  0:05 left"},
        ProgressCase{"Done", 900, 900, 30.0, "[########################] 900/900 frames  30.0 fps  0:00 left"},
        ProgressCase{"SlowAndLong", 10, 9000, 20.0, "[........................]   10/9000 frames  0.5 fps  4:59:40 left"},
        // A GIF's flight, drawn for its palette and again for its frames.
        ProgressCase{"FirstOfTwoPassesDone", 600, 600, 10.0,
                     "[############............] 600/600 frames (pass 1 of 2)  60.0 fps  0:10 left", 1, 2},
        ProgressCase{"HalfWayThroughTheSecond", 300, 600, 15.0,
                     "[##################......] 300/600 frames (pass 2 of 2)  60.0 fps  0:05 left", 2, 2}),
    RowName());

// Counts only pixels that are exactly white, so grey from a smoothed label or edge does not count.
int whitePixels(const QImage& image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return white;
}

TEST(ContactSheet, ShowsTheFramesItTakes)
{
    // A white picture stays white when it is made smaller, so the white area of the sheet tells
    // how much of it is covered by frames.
    QImage white(kPictureSize.width, kPictureSize.height, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (int count : {1, 2, 3, 12, 50, 200}) {
        SCOPED_TRACE(count);
        ContactSheet sheet(count);
        int taken = 0;
        for (int i = 1; i <= count; ++i) {
            // takes() decides which frames belong on the sheet, and only those are added. Frames
            // are asked for in order, starting at 1.
            if (sheet.takes(i)) {
                sheet.add(white, i);
                ++taken;
            }
        }
        // A short flight is shown whole; a longer one is cut to the largest number of thumbnails.
        EXPECT_EQ(taken, std::min(count, ContactSheet::kMaxThumbnails));
        // Each frame is a white thumbnail, less the few pixels of its label.
        const int area = sheet.thumbnailSize().width() * sheet.thumbnailSize().height();
        const int lit = whitePixels(sheet.image());
        // White outside the thumbnails would break the upper bound, and a thumbnail that is
        // missing, overlapped or drawn too small would break the lower one. The tenth in between
        // leaves room for the labels.
        EXPECT_LE(lit, taken * area);
        EXPECT_GE(lit, taken * area * 9 / 10);
    }
}

TEST(ContactSheet, OfALongFlightTakesEvenlySpacedFramesFromFirstToLast)
{
    // The shortest count, 101, is where few frames are left out and rounding shows most; the last
    // is the longest flight the options allow.
    for (int count : {101, 900, kMaxFrames}) {
        SCOPED_TRACE(count);
        // The sheet is const and no picture is added: which frames it takes and how large it is
        // follow from the count alone.
        const ContactSheet sheet(count);
        std::vector<int> taken;
        for (int i = 1; i <= count; ++i)
            if (sheet.takes(i))
                taken.push_back(i);
        ASSERT_EQ(static_cast<int>(taken.size()), ContactSheet::kMaxThumbnails);
        EXPECT_EQ(taken.front(), 1);
        EXPECT_EQ(taken.back(), count);
        // The ideal distance between two taken frames, with the first and last frame fixed: n
        // thumbnails have n - 1 gaps between them. Frames are whole numbers, so a real step may
        // differ from it by up to one.
        const double gap = (count - 1.0) / (ContactSheet::kMaxThumbnails - 1);
        for (std::size_t k = 1; k < taken.size(); ++k)
            EXPECT_NEAR(taken[k] - taken[k - 1], gap, 1.0) << "after frame " << taken[k - 1];
        EXPECT_GE(sheet.thumbnailSize().width(), 120) << "large enough for its label";
        // The sheet must stay within 1300 pixels each way even for the longest flight, while its
        // thumbnails keep a readable width.
        EXPECT_LE(sheet.image().width(), 1300);
        EXPECT_LE(sheet.image().height(), 1300);
    }
}

} // namespace
