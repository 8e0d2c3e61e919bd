/*
 * Runs the render tool on small scenes in a temporary folder and checks its exit code, its
 * messages and the files it leaves. Frames are compared with a flight ticked inside the test with
 * the same settings: PNG files with its raster picture, SVG files with its recorded lines after
 * the text is parsed back. The flight carries its state from tick to tick, so its settings come
 * before the first tick and skipped frames are ticked too. Success is exit code 0, refused options
 * or scenes give 2, and output that cannot be written gives 1.
 */
#include "framearea.h"
#include "rasterpicture.h"
#include "renderoptions.h"
#include "render/frametick.h"
#include "scene/scenereader.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "rendertool.h"
#include "tempdir.h"
#include "rowname.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace rendertool;


// Encodes in memory with Qt's PNG writer, so that a frame on disk can be compared byte for byte.
// The buffer has to be open for writing before save is called.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The string's length is used, not a terminator, so the zero bytes inside a PNG survive.
QByteArray bytesOf(const fs::path& file)
{
    return QByteArray::fromStdString(TempDir::read(file));
}

// --- PNG frames --------------------------------------------------------------

struct PngCase {
    const char* name;
    const char* beta;
    int mode;
    int direction;
    int scale;
    const char* colour = "plain"; // drawn without the legend, which has tests of its own
};

// Gets the colour settings by way of the tool's own option parser, so the test's flight and the
// tool start from the same values. An ASSERT cannot be used in a function that returns a value, so
// a failed parse is recorded and default options are returned.
LightOptions lightOf(const std::string& colour)
{
    const ParsedOptions parsed = ParseRenderOptions({"scene.txt", "--colour", colour});
    EXPECT_TRUE(parsed.options) << parsed.error;
    return parsed.options ? LightOf(*parsed.options) : LightOptions{};
}

class PngFrames : public ::testing::TestWithParam<PngCase> {};

// Covers one whole row: the tool writes frames 2, 4 and 6, then a flight in the test draws the
// same ticks for comparison.
TEST_P(PngFrames, AreTheWindowsPicturesOfTheSameTicks)
{
    const PngCase& c = GetParam();
    RenderTool tool;
    const fs::path scene = tool.dir().write("two.txt", kTwoSegments);
    std::vector<std::string> args{scene.string(), "--beta", c.beta, "--step", "20", "--mode",
                                  std::to_string(c.mode), "--direction", std::to_string(c.direction),
                                  "--frames", "6", "--every", "2", "--scale", std::to_string(c.scale),
                                  "--colour", c.colour, "--out", tool.arg("out")};
    if (std::string(c.colour) != "plain")
        args.push_back("--legend=none");
    const ToolRun run = tool.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(filesIn(tool.path("out")),
              (std::set<std::string>{"frame_0002.png", "frame_0004.png", "frame_0006.png"}));

    // The speed is converted from the very text given to the tool, so the two cannot drift apart
    // in a row.
    WindowFlight flight(scene, std::stod(c.beta), 20, c.mode, c.direction);
    if (std::string(c.colour) != "plain")
        flight.colour(lightOf(c.colour));
    RasterPicture picture(c.scale); // the window's drawing area on a screen of that density
    // The odd frames are ticked as well, because frame 4 is the fourth tick of the flight and not
    // the second one compared. Only the drawing is skipped over, not the movement.
    for (int frame = 1; frame <= 6; ++frame) {
        flight.tick(picture);
        if (frame % 2 != 0)
            continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The three fixed zeros fit numbers of one digit only, so a row of ten frames or more
        // would need real padding.
        const fs::path file = tool.path("out") / ("frame_000" + std::to_string(frame) + ".png");
        const QByteArray written = bytesOf(file);
        // Equal bytes pin the encoding. The decoding below shows in addition that the file is a
        // readable picture of the right size, 1800 by 1080 at scale 3.
        EXPECT_EQ(written, pngOf(PixelImage(picture)));
        const QImage read = QImage::fromData(written, "PNG");
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.size(), QSize(600 * c.scale, 360 * c.scale));
        // QImage's comparison also looks at the pixel format, and a decoded PNG may come in
        // another one, so it is converted first.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), PixelImage(picture));
    }
}

INSTANTIATE_TEST_SUITE_P(KestrunRender, PngFrames,
                         ::testing::Values(PngCase{"RelativisticForwards", "0.5", 0, 1, 1},
                                           PngCase{"ClassicalBackwards", "0.5", 1, -1, 1},
                                           PngCase{"BothAtTopSpeed", "0.95", 2, 1, 1},
                                           PngCase{"RelativisticAtScaleTwo", "0.5", 0, 1, 2},
                                           PngCase{"BothAtScaleThree", "0.95", 2, -1, 3},
                                           PngCase{"DopplerColours", "0.8", 0, 1, 1, "doppler"},
                                           PngCase{"SpectrumUnderYellow", "0.95", 2, 1, 2, "spectrum"}),
                         RowName());

// --- SVG frames --------------------------------------------------------------

struct Line {
    // Written as "#rrggbb" in lower case, the form that hexColor and parseSvg both give.
    std::string color;
    float x1, y1, x2, y2;
    // Coordinates are compared exactly, without a tolerance. A coordinate that could not be read
    // is NaN, which equals nothing, so it fails the comparison.
    friend bool operator==(const Line&, const Line&) = default;
    // GoogleTest prints lines through this when two lists differ.
    friend std::ostream& operator<<(std::ostream& os, const Line& l)
    {
        return os << l.color << " (" << l.x1 << ", " << l.y1 << ") - (" << l.x2 << ", " << l.y2 << ")";
    }
};

// Eight characters hold the hash, six digits and the terminating zero. Yellow, 255, 255, 0,
// becomes "#ffff00".
std::string hexColor(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Takes the place of a screen for a flight and keeps each line with the colour that was set when
// it was drawn. Order is kept, since the tests compare the sequence as well as the lines.
class LineRecorder : public DrawingArea {
public:
    void setForeColor(Rgb color) override { m_color = hexColor(color); }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        lines.push_back({m_color, x1, y1, x2, y2});
    }
    // Emptying the list here leaves just what was drawn since the last clear.
    void clear() override { lines.clear(); }
    void refresh() override {}

    std::vector<Line> lines;

private:
    // Carried from one setForeColor to the next, and empty before the first.
    std::string m_color;
};

// std::from_chars ignores the locale, so a point is always the decimal separator. On text that is
// no number, or one out of range, it leaves v alone and the NaN is returned.
float floatOf(const QString& text)
{
    const std::string s = text.toStdString();
    float v = std::nanf("");
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The counts tell how the lines were grouped into elements, which the flat list no longer shows.
struct SvgContent {
    int polylines = 0;
    int singleLines = 0;
    std::vector<Line> lines; // in document order, polylines taken apart
};

// Turns the drawing back into the lines a LineRecorder would hold. An element spelled differently
// from the pattern is passed over, so it shows up in the tests as a missing line or a wrong count.
SvgContent parseSvg(const QString& svg)
{
    // Groups 1 and 2 belong to a polyline and groups 3 to 7 to a single line. A change in the
    // order of the attributes written by the tool needs the same change here.
    static const QRegularExpression element(QStringLiteral(
        R"re(<polyline stroke="(#[0-9a-f]{6})" points="([^"]*)"/>|<line stroke="(#[0-9a-f]{6})" x1="([^"]*)" y1="([^"]*)" x2="([^"]*)" y2="([^"]*)"/>)re"));
    SvgContent content;
    for (auto it = element.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A group of the alternative that did not match has length zero, so the first colour tells
        // the two kinds apart.
        if (m.capturedLength(1) > 0) {
            ++content.polylines;
            const QStringList points = m.captured(2).split(QLatin1Char(' '));
            // Neighbouring points make the lines: three points "0,0 10,0 10,5" give (0, 0) - (10,
            // 0) and (10, 0) - (10, 5). A lone point gives none.
            for (qsizetype i = 0; i + 1 < points.size(); ++i) {
                const QStringList a = points[i].split(QLatin1Char(','));
                const QStringList b = points[i + 1].split(QLatin1Char(','));
                content.lines.push_back({m.captured(1).toStdString(), floatOf(a[0]), floatOf(a[1]),
                                         floatOf(b[0]), floatOf(b[1])});
            }
        } else {
            ++content.singleLines;
            content.lines.push_back({m.captured(3).toStdString(), floatOf(m.captured(4)),
                                     floatOf(m.captured(5)), floatOf(m.captured(6)),
                                     floatOf(m.captured(7))});
        }
    }
    return content;
}

// The two counts are for the single frame that each row draws.
struct SvgCase {
    const char* name;
    const char* scene;
    int mode;
    int polylines;   // white: one per segment, split where lines are missing
    int singleLines; // yellow: one per segment
    int scale = 1;
    const char* lineWidth = "1"; // one device pixel
    const char* colour = "plain";
};

class SvgFrames : public ::testing::TestWithParam<SvgCase> {};

// Checks the page, then the grouping into elements, then each line against one tick of the same
// flight.
TEST_P(SvgFrames, HoldExactlyTheLinesTheCoreEmits)
{
    const SvgCase& c = GetParam();
    RenderTool tool;
    const fs::path scene = tool.dir().write("scene.txt", c.scene);
    const ToolRun run = tool.run({scene.string(), "--beta", "0.5", "--step", "20", "--mode",
                                  std::to_string(c.mode), "--frames", "1", "--format", "svg",
                                  "--scale", std::to_string(c.scale), "--colour", c.colour,
                                  "--legend=none", "--out", tool.arg("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QString svg = QString::fromStdString(TempDir::read(tool.path("out") / "frame_0001.svg"));
    // Only the outer size grows with the scale. The viewBox stays at 600 by 360, so the
    // coordinates can be compared with the core's without dividing them.
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"%1\" height=\"%2\" viewBox=\"0 0 600 360\" overflow=\"hidden\"")
                                 .arg(600 * c.scale)
                                 .arg(360 * c.scale)));
    EXPECT_TRUE(svg.contains(QStringLiteral(" stroke-width=\"%1\" ").arg(QString::fromUtf8(c.lineWidth))));
    EXPECT_TRUE(svg.contains(QStringLiteral("<rect width=\"600\" height=\"360\" fill=\"#000000\"/>")));

    WindowFlight flight(scene, 0.5, 20, c.mode, 1);
    if (std::string(c.colour) != "plain")
        flight.colour(lightOf(c.colour));
    LineRecorder core;
    flight.tick(core);
    const SvgContent content = parseSvg(svg);
    EXPECT_EQ(content.polylines, c.polylines);
    EXPECT_EQ(content.singleLines, c.singleLines);
    // Without this, two empty lists would compare equal and the test would pass on a blank frame.
    ASSERT_FALSE(core.lines.empty());
    EXPECT_EQ(content.lines, core.lines);
}

// The mode decides which counts are nonzero. For two segments, mode 0 gives 2 polylines, mode 1
// gives 2 single lines and mode 2 gives both.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, SvgFrames,
    ::testing::Values(
        // The two segments meet, yet each keeps its own polyline.
        SvgCase{"JoinedSegmentsRelativistic", kTwoSegments, 0, 2, 0},
        SvgCase{"JoinedSegmentsBoth", kTwoSegments, 2, 2, 2},
        SvgCase{"JoinedSegmentsClassical", kTwoSegments, 1, 0, 2},
        // Behind the viewer, the middle of this segment is not seen.
        SvgCase{"SegmentWithItsMiddleUnseen", "-300,10,-20,300,10,-20\r\n", 0, 2, 0},
        // The same lines on a larger page, one device pixel wide.
        SvgCase{"BothAtScaleThree", kTwoSegments, 2, 2, 2, 3, "0.33333334"},
        // Each segment lies in one band of colour, under the yellow image.
        SvgCase{"DopplerUnderYellow", kTwoSegments, 2, 2, 2, 1, "1", "doppler"},
        // From behind to ahead, a new polyline in each band of the spectrum:
        // 101 pieces, the first 21 behind the cone, the rest seen from 5116 K
        // to 9621 K in 16 bands.
        SvgCase{"SpectrumAlongASegment", "200,0,-300,200,0,700\r\n", 0, 16, 0, 1, "1", "spectrum"}),
    RowName());

// The camera is given twice, as text for the tool and as numbers for the flight in the test. The
// two agree except where a row checks how the tool brings an angle into range.
struct TurnedCase {
    const char* name;
    const char* yaw;
    const char* pitch;
    const char* zoom;
    CameraView view;
};

class TurnedSvgFrames : public ::testing::TestWithParam<TurnedCase> {};

// The lines of a turned view are the core's through that camera, and not the
// straight view's.
TEST_P(TurnedSvgFrames, HoldTheLinesTheCoreDrawsThroughTheCamera)
{
    const TurnedCase& c = GetParam();
    RenderTool tool;
    const fs::path scene = tool.dir().write("scene.txt", "-30,10,40,30,10,40\r\n10,-20,-30,10,20,90\r\n");
    const ToolRun run = tool.run({scene.string(), "--beta", "0.8", "--step", "20", "--mode", "2",
                                  "--frames", "1", "--format", "svg", "--yaw", c.yaw, "--pitch",
                                  c.pitch, "--zoom", c.zoom, "--out", tool.arg("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const SvgContent content =
        parseSvg(QString::fromStdString(TempDir::read(tool.path("out") / "frame_0001.svg")));

    // The camera has to be turned before the tick, which draws at once.
    WindowFlight turned(scene, 0.8, 20, 2, 1);
    turned.turn(c.view);
    LineRecorder core;
    turned.tick(core);
    // A second flight without a turn guards against a camera that is ignored on both sides, which
    // the first comparison alone would not notice.
    WindowFlight straight(scene, 0.8, 20, 2, 1);
    LineRecorder ahead;
    straight.tick(ahead);
    ASSERT_FALSE(core.lines.empty());
    EXPECT_EQ(content.lines, core.lines);
    EXPECT_NE(content.lines, ahead.lines);
}

// In the last row a yaw of 200 must look the same as 200 - 360 = -160.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, TurnedSvgFrames,
    ::testing::Values(TurnedCase{"TurnedRight", "40", "0", "1", {40, 0, 1}},
                      TurnedCase{"RaisedAndZoomed", "0", "25", "2.5", {0, 25, 2.5}},
                      TurnedCase{"LookingBack", "-160", "-10", "1", {-160, -10, 1}},
                      TurnedCase{"YawPastHalfATurn", "200", "0", "1", {-160, 0, 1}}),
    RowName());

// --- Errors --------------------------------------------------------------------

struct OptionCase {
    const char* name;
    std::vector<std::string> args; // after the scene
    // Only a part of the error text, looked for anywhere in it.
    const char* message;
};

class BadOptions : public ::testing::TestWithParam<OptionCase> {};

// Bad options must be found before any output is made, so the test also looks for the absence of
// the folder.
TEST_P(BadOptions, PrintUsageAndExitWithTwo)
{
    const OptionCase& c = GetParam();
    RenderTool tool;
    // Scene and output are good here, which leaves the row's own arguments as the only thing to
    // complain about.
    std::vector<std::string> args{tool.dir().write("two.txt", kTwoSegments).string(), "--out",
                                  tool.arg("out")};
    // They come last, so a row may give an option a second time. The row with "--out a.gif" relies
    // on this: its message names that file and not the folder given first.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("usage: kestrun-render SCENE [options]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(tool.path("out")));
}

// Messages name option and value with a space between, even for the "--beta=0" spelling. Where
// lengths are given in seconds the frames are the product: 0.4 s at 10 a second is 4 frames, too
// few for every fifth, and 0.2 s at 2 a second is 0.4 of a frame.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, BadOptions,
    ::testing::Values(
        OptionCase{"BetaOffTheGrid", {"--beta", "0.33"}, "--beta 0.33: must be one of"},
        OptionCase{"BetaOfOne", {"--beta", "1"}, "--beta 1:"},
        OptionCase{"BetaOfZero", {"--beta=0"}, "--beta 0:"},
        OptionCase{"BetaNotANumber", {"--beta", "fast"}, "--beta fast:"},
        OptionCase{"StepNotAMultipleOfFive", {"--step", "7"}, "--step 7: must be a multiple of 5"},
        OptionCase{"StepAbove100", {"--step", "105"}, "--step 105:"},
        OptionCase{"StepNegative", {"--step", "-5"}, "--step -5:"},
        OptionCase{"StepWithAFraction", {"--step", "20.0"}, "--step 20.0:"},
        OptionCase{"ModeThree", {"--mode", "3"}, "--mode 3: must be 0, 1 or 2"},
        OptionCase{"DirectionZero", {"--direction", "0"}, "--direction 0: must be 1 or -1"},
        OptionCase{"NoFrames", {"--frames", "0"}, "--frames 0:"},
        OptionCase{"TooManyFrames", {"--frames", "100001"}, "--frames 100001:"},
        OptionCase{"EveryZero", {"--every", "0"}, "--every 0:"},
        OptionCase{"EveryBeyondTheFrames", {"--frames", "5", "--every", "6"}, "no frame would be written"},
        OptionCase{"UnknownFormat", {"--format", "jpg"}, "--format jpg: must be png, svg, mp4"},
        OptionCase{"AnimationEveryOtherFrame", {"--format", "mp4", "--every", "2"}, "an animation holds every frame"},
        OptionCase{"GifFasterThanItPlays", {"--format", "gif", "--fps", "51"}, "a GIF plays at most 50 frames a second"},
        OptionCase{"TooShortForOneFrame", {"--seconds", "0.2", "--fps", "2"}, "less than one frame"},
        OptionCase{"EveryBeyondTheFramesOfSeconds", {"--seconds", "0.4", "--fps", "10", "--every", "5"}, "more than the 4 frames"},
        OptionCase{"FormatContradictsTheFile", {"--format", "mp4", "--out", "a.gif"}, "contradicts --out a.gif"},
        OptionCase{"FpsZero", {"--fps", "0"}, "--fps 0: must be a whole number from 1 to 60"},
        OptionCase{"FpsAbove60", {"--fps", "61"}, "--fps 61:"},
        OptionCase{"ScaleZero", {"--scale", "0"}, "--scale 0: must be a whole number from 1 to 8"},
        OptionCase{"ScaleNine", {"--scale=9"}, "--scale 9:"},
        OptionCase{"JobsZero", {"--jobs", "0"}, "--jobs 0: must be a whole number from 1 to 256"},
        OptionCase{"QuietWithAValue", {"--quiet=yes"}, "kestrun-render: --quiet takes no value\n"},
        OptionCase{"EmptyOut", {"--out="}, "--out : needs a file or folder name"},
        OptionCase{"UnknownOption", {"--speed", "0.5"}, "unknown option --speed"},
        OptionCase{"PitchBeyondStraightUp", {"--pitch", "91"}, "--pitch 91: must be degrees from -90 to 90"},
        OptionCase{"YawNotANumber", {"--yaw", "left"}, "--yaw left: must be a number of degrees"},
        OptionCase{"YawInfinite", {"--yaw", "inf"}, "--yaw inf:"},
        OptionCase{"ZoomBelowOne", {"--zoom", "0.5"}, "--zoom 0.5: must be a number from 1 to 8"},
        OptionCase{"ZoomAboveEight", {"--zoom", "8.5"}, "--zoom 8.5:"},
        OptionCase{"UnknownShortOption", {"-x"}, "unknown option -x"},
        OptionCase{"MissingValue", {"--frames"}, "kestrun-render: --frames needs a value N\n"},
        OptionCase{"LastOfTwoValuesIsBad", {"--beta", "0.5", "--beta", "2"}, "--beta 2:"},
        OptionCase{"TwoScenes", {"other.txt"}, "more than one scene given"}),
    RowName());

// The options given are good, so the missing scene is the sole cause of the error.
TEST(KestrunRender, WithoutAScenePrintsUsageAndExitsWithTwo)
{
    RenderTool tool;
    const ToolRun run = tool.run({"--frames", "3"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no scene file given"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: kestrun-render SCENE [options]"), std::string::npos) << run.err;
}

// Help that was asked for is a success: it goes to standard output with exit code 0, while the
// same usage text after an error goes to standard error with 2.
TEST(KestrunRender, HelpPrintsUsageOnStandardOutput)
{
    RenderTool tool;
    const ToolRun run = tool.run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("usage: kestrun-render SCENE [options]"), std::string::npos);
    // The space at the end of each text makes sure the placeholder ends there and is not the start
    // of a longer word.
    for (const char* option : {"--beta B ", "--format F ", "--fps F ", "--scale K ", "--jobs N ", "-q, --quiet "})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_NE(run.out.find("--no-legend "), std::string::npos) << "the old spelling is still named";
    EXPECT_NE(run.out.find("old spelling of --legend none"), std::string::npos);
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Every option's description starts in one column, the longest name's included.
    std::set<std::size_t> columns;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start, so this keeps the lines
        // that begin with an indented option.
        if (line.rfind("  -", 0) != 0)
            continue;
        // The search starts behind the indent of two spaces. In "  --fps F    text" the gap is
        // found at 9 and the description at 13. A name followed by a single space has no such gap
        // and fails the assertion.
        const std::size_t gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << line;
        columns.insert(line.find_first_not_of(' ', gap));
    }
    // One is also the proof that option lines were found, as an empty set would have size 0.
    EXPECT_EQ(columns.size(), 1u) << run.out;
}

// The files are counted too, so that silence cannot come from a run that did nothing.
TEST(KestrunRender, QuietWritesTheFramesAndPrintsNothing)
{
    RenderTool tool;
    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();
    const ToolRun run = tool.run({scene, "--frames", "3", "--quiet", "--out", tool.arg("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(filesIn(tool.path("out")).size(), 3u);
}

struct SceneCase {
    const char* name;
    std::optional<std::string> text; // nothing: the file does not exist
};

class RefusedScenes : public ::testing::TestWithParam<SceneCase> {};

// The expected reason is not written down in the rows but taken from the scene reader, called here
// on the same file.
TEST_P(RefusedScenes, AreRefusedWithTheReadersReasonAndExitTwo)
{
    const SceneCase& c = GetParam();
    RenderTool tool;
    const fs::path scene = c.text ? tool.dir().write("scene.txt", *c.text) : tool.path("none.txt");
    auto model = std::make_unique<SceneModel>();
    const Status expected = ReadSceneFile(scene.string(), *model);
    // A row whose scene can be read stops here, before an empty reason could be searched for.
    ASSERT_FALSE(expected.ok());

    const ToolRun run = tool.run({scene.string(), "--frames", "3", "--out", tool.arg("out")});
    EXPECT_EQ(run.exitCode, 2);
    // The colon in front and the line end behind require the reason to be complete and to close
    // the message.
    EXPECT_NE(run.err.find(": " + expected.reason() + "\n"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(tool.path("out")));
}

// The axis is where x and y are both 0. The first row starts on it, while the second only crosses
// it halfway between -5 and 5. The third has five numbers where a segment takes six.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, RefusedScenes,
    ::testing::Values(SceneCase{"SampleOnTheZAxis", "0,0,100,10,10,100\r\n"},
                      SceneCase{"MiddleSampleOnTheZAxis", "-5,0,100,5,0,100\r\n"},
                      SceneCase{"FileEndsWithinASegment", "1,2,3,4,5\r\n"},
                      SceneCase{"NotANumber", "1,2,x,4,5,6\r\n"},
                      SceneCase{"NoSuchFile", std::nullopt}),
    RowName());

struct OutputCase {
    const char* name;
    std::vector<std::string> args; // "FILE" stands for an ordinary file in the tool's folder
    const char* message;
};

class UnwritableOutput : public ::testing::TestWithParam<OutputCase> {};

// The command line is correct here, so the exit code is 1 instead of 2 and no usage text is
// printed.
TEST_P(UnwritableOutput, IsAClearErrorWithExitOne)
{
    const OutputCase& c = GetParam();
    RenderTool tool;
    // A file in the place of a folder stops the tool whatever rights the user running the tests
    // has, which a write-protected folder would not.
    const fs::path file = tool.dir().write("somefile", "not a folder");
    std::vector<std::string> args{tool.dir().write("two.txt", kTwoSegments).string(), "--frames", "2"};
    for (std::string a : c.args) {
        // The four letters are replaced and the rest kept, so "FILE/sub" becomes a path under the
        // ordinary file. For "FILE" alone, substr(4) is the empty end of the string.
        if (a.rfind("FILE", 0) == 0)
            a = file.string() + a.substr(4);
        args.push_back(a);
    }
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, UnwritableOutput,
    ::testing::Values(
        OutputCase{"FolderUnderAFile", {"--out", "FILE/sub"}, "cannot write into the output folder"},
        OutputCase{"FolderIsAFile", {"--out", "FILE"}, "cannot write into the output folder"},
        OutputCase{"SheetUnderAFile", {"--sheet", "FILE/sheet.png"}, "cannot write the contact sheet"}),
    RowName());

// --- Settings beside the tool ---------------------------------------------------

struct SettingsCase {
    // A row pairs a run that leaves values open with one that states speed, step and mode in full.
    const char* name;
    std::optional<std::string> settingsFile;
    std::vector<std::string> options;
    std::vector<std::string> sameAs; // the same flight with every value given
};

class SettingsBesideTheTool : public ::testing::TestWithParam<SettingsCase> {};

// Both runs draw the same three frames into different folders, and the frames must be equal byte
// for byte.
TEST_P(SettingsBesideTheTool, GiveTheValuesTheOptionsLeaveOpenAndAreNeverWritten)
{
    const SettingsCase& c = GetParam();
    RenderTool tool;
    // Written before the first run and still there for the second. That does no harm, since the
    // second run gives all three values as options.
    if (c.settingsFile)
        tool.dir().write("Kestrun.ini", *c.settingsFile);
    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();

    std::vector<std::string> args{scene, "--frames", "3", "--out", tool.arg("from-file")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(tool.run(args).exitCode, 0);
    std::vector<std::string> explicitArgs{scene, "--frames", "3", "--out", tool.arg("explicit")};
    explicitArgs.insert(explicitArgs.end(), c.sameAs.begin(), c.sameAs.end());
    ASSERT_EQ(tool.run(explicitArgs).exitCode, 0);

    for (const char* frame : {"frame_0001.png", "frame_0002.png", "frame_0003.png"})
        EXPECT_EQ(bytesOf(tool.path("from-file") / frame), bytesOf(tool.path("explicit") / frame))
            << frame;
    // The content must be what the test wrote, even when options overruled it or its values were
    // moved to the grid. Without a file, none may have been made.
    if (c.settingsFile)
        EXPECT_EQ(TempDir::read(tool.path("Kestrun.ini")), *c.settingsFile);
    else
        EXPECT_FALSE(fs::exists(tool.path("Kestrun.ini")));
}

// The file holds speed, step and mode in this order. Values between the steps are moved: 0.37 is
// used as 0.35 and 37 as 35. In the last row only the step of 100 still comes from the file, as
// the options give the other two.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, SettingsBesideTheTool,
    ::testing::Values(
        SettingsCase{"NoFileGivesTheDefaults", std::nullopt, {}, {"--beta", "0.5", "--step", "20", "--mode", "0"}},
        SettingsCase{"FileGivesAllThree", "0.95,100,2\r\n", {}, {"--beta", "0.95", "--step", "100", "--mode", "2"}},
        SettingsCase{"FileValuesOnTheGrid", "0.37,37,1\r\n", {}, {"--beta", "0.35", "--step", "35", "--mode", "1"}},
        SettingsCase{"OptionsOverTheFile", "0.95,100,2\r\n", {"--mode", "0", "--beta", "0.3"},
                     {"--beta", "0.3", "--step", "100", "--mode", "0"}}),
    RowName());

// --- Contact sheet and progress ---------------------------------------------------

TEST(KestrunRender, WritesAContactSheetAndNoProgressBarIntoAPipe)
{
    RenderTool tool;
    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();
    // Of 40 frames every tenth is written, which makes the four files counted below: 10, 20, 30
    // and 40.
    const ToolRun run = tool.run({scene, "--beta", "0.5", "--step", "20", "--frames", "40",
                                  "--every", "10", "--out", tool.arg("out"), "--sheet",
                                  tool.arg("sheet.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "stderr is a pipe here: no progress bar";
    EXPECT_EQ(filesIn(tool.path("out")).size(), 4u);

    const QImage sheet(QString::fromStdString(tool.arg("sheet.png")));
    ASSERT_FALSE(sheet.isNull());
    // Four frames of 600 x 360 in two rows of two, shrunk but not below a third.
    EXPECT_GE(sheet.width(), 2 * 200);
    // The upper bounds show that the frames were shrunk: the sheet is at least 400 by 240 and
    // stays below the 1200 by 720 of four full frames.
    EXPECT_LT(sheet.width(), 2 * 600);
    EXPECT_GE(sheet.height(), 2 * 120);
    EXPECT_LT(sheet.height(), 2 * 360);
}

} // namespace
