/*
 * Feeds scene texts to ReadScene and checks the SceneModel it fills: pieces per segment, sample
 * points, their distance from the z axis and their direction away from it. The table from
 * sceneCases() drives one parameterised test, which first loads an earlier scene so that a refused
 * text can be shown to leave the model as it was. The tests after it compare end points exactly,
 * read twice into one model and look at the flag for a file that goes on past 99 segments. The
 * last test goes through ReadSceneFile with real paths in a temporary directory.
 */
#include "scene/scenereader.h"

#include "shared/sharedstate.h"
#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef __unix__
#include <sys/stat.h>
#endif

namespace {

// One expected sample. The radius is sqrt(x² + y²), and (dx, dy) is (x, y) scaled to length 100: x
// = -40.9090909 and y = -50 give radius 64.6030473 and dx = 100 * -40.9090909 / 64.6030473 =
// -63.3237790. A segment of n pieces has samples 0 to n, so index n is its far end.
struct SampleCheck {
    int segment;
    int sample;
    double x, y, z;
    double radius;
    double dx, dy;
};

// One text and what reading it must give. The size of divisions doubles as the expected segment
// count, so an accepted row has to list each segment, while samples may stay empty. reasonPart is
// searched for within the reason, which leaves the rest of the wording free.
struct SceneCase {
    std::string name;
    std::string text;
    bool ok;
    std::vector<int> divisions; // per segment read, when ok
    std::vector<SampleCheck> samples;
    std::string reasonPart; // a piece of the refusal's reason, when not ok
};

// Two segments of length 100, the second starting where the first ends. Each is cut into 100 / 10
// + 1 = 11 pieces.
constexpr const char* kExample = "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n";

// Joins the copies without a separator, so the text has to bring its own line end.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The rows fix the piece count as the whole part of length / 10, plus 1, at most 200: 9.99 gives
// 1, 10 gives 2, and 2000 would give 201 but gets 200. The cap does not rescue longer segments:
// 327669 makes 32766 + 1 = 32767, the largest signed 16-bit value, and is read, while 327670 makes
// 32768 and is refused. A sample on the axis has radius 0 and so no direction, hence the refusal;
// crossing the axis between samples is accepted.
std::vector<SceneCase> sceneCases()
{
    // Length 10, hence two pieces. The row with 150 copies ends in letters, which would be refused
    // if the reader went on past segment 99.
    const std::string segment = "10,0,0,10,0,10\r\n";
    return {
        {"two segment example", kExample, true, {11, 11},
         {{0, 0, -50, -50, 400, 70.7106781, -70.7106781, -70.7106781},
          {0, 1, -40.9090909, -50, 400, 64.6030473, -63.3237790, -77.3957299},
          {0, 11, 50, -50, 400, 70.7106781, 70.7106781, -70.7106781},
          {1, 11, 50, 50, 400, 70.7106781, 70.7106781, 70.7106781}},
         ""},
        {"length 0 gives one piece and two equal samples", "10,0,50,10,0,50", true, {1},
         {{0, 0, 10, 0, 50, 10, 100, 0}, {0, 1, 10, 0, 50, 10, 100, 0}}, ""},
        {"length 10 gives two pieces", "10,0,0,10,0,10", true, {2},
         {{0, 0, 10, 0, 0, 10, 100, 0}, {0, 1, 10, 0, 5, 10, 100, 0},
          {0, 2, 10, 0, 10, 10, 100, 0}},
         ""},
        {"length 9.99 gives one piece", "10,0,0,10,0,9.99", true, {1},
         {{0, 1, 10, 0, 9.99, 10, 100, 0}}, ""},
        {"length 1990 gives 200 pieces uncapped", "10,0,0,10,0,1990", true, {200},
         {{0, 1, 10, 0, 9.95, 10, 100, 0}, {0, 200, 10, 0, 1990, 10, 100, 0}}, ""},
        {"length 2000 is capped at 200 pieces of 10", "10,0,0,10,0,2000", true, {200},
         {{0, 1, 10, 0, 10, 10, 100, 0}, {0, 100, 10, 0, 1000, 10, 100, 0},
          {0, 200, 10, 0, 2000, 10, 100, 0}},
         ""},
        {"length 5000 gives 200 pieces of 25", "0,-10,0,0,-10,5000", true, {200},
         {{0, 1, 0, -10, 25, 10, 0, -100}, {0, 200, 0, -10, 5000, 10, 0, -100}}, ""},
        {"length 327669 is still read", "10,0,0,10,0,327669", true, {200},
         {{0, 200, 10, 0, 327669, 10, 100, 0}}, ""},
        {"length 327670 overflows the piece count", "10,0,0,10,0,327670", false, {}, {},
         "too long"},
        {"150 segments: 99 read and the rest never looked at",
         repeated(segment, 150) + "not a number at all", true, std::vector<int>(99, 2),
         {{98, 2, 10, 0, 10, 10, 100, 0}}, ""},
        {"13 numbers fail within the third segment",
         "10,0,0,10,0,10,20,0,0,20,0,10,30", false, {}, {}, "file ends within segment 3"},
        {"example and an empty line fails", std::string(kExample) + "\r\n", false, {}, {},
         "file ends within segment 3"},
        {"example without its last line end is read", "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400",
         true, {11, 11}, {}, ""},
        {"numbers spread over lines read alike", "10\r\n0,0\r\n10,0\r\n10\r\n", true, {2},
         {{0, 1, 10, 0, 5, 10, 100, 0}}, ""},
        {"empty file is an empty scene", "", true, {}, {}, ""},
        {"a lone line end is not empty", "\r\n", false, {}, {}, "file ends within segment 1"},
        {"empty fields read as 0", "10,,,10,0,10", true, {2}, {{0, 1, 10, 0, 5, 10, 100, 0}},
         ""},
        {"first sample on the axis", "0,0,100,10,10,100", false, {}, {}, "sample 0 of 0 to 2"},
        {"middle sample on the axis", "-5,0,100,5,0,100", false, {}, {}, "sample 1 of 0 to 2"},
        {"axis crossed between samples", "-10,0,100,10,0,100", true, {3},
         {{0, 0, -10, 0, 100, 10, -100, 0}, {0, 1, -3.3333333, 0, 100, 3.3333333, -100, 0},
          {0, 2, 3.3333333, 0, 100, 3.3333333, 100, 0}, {0, 3, 10, 0, 100, 10, 100, 0}},
         ""},
        {"letters", "10,0,0,ten,0,10", false, {}, {}, "segment 1, field 4: not a number"},
        {"beyond a double", "10,0,0,10,1e400,10", false, {}, {}, "segment 1, field 5: out of range"},
        {"1e200 coordinates overflow the radius", "1e200,1e200,100,1e200,1e200,200", false, {},
         {}, "too large"},
        {"1e200 differences overflow the length", "1e200,0,100,-1e200,0,100", false, {}, {},
         "too large"},
        {"a field longer than any number", std::string(5000, '1'), false, {}, {},
         "segment 1, field 1"},
    };
}

class SceneRead : public ::testing::TestWithParam<SceneCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SceneCase.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

// A scene from an earlier read: one segment from (20,0,0) to (20,0,10).
std::unique_ptr<SceneModel> earlierScene()
{
    auto scene = std::make_unique<SceneModel>();
    std::istringstream in("20,0,0,20,0,10");
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns the scene.
    EXPECT_TRUE(ReadScene(in, *scene).ok());
    return scene;
}

// Both outcomes start from a filled model, so a refused text has something to damage and an
// accepted one has something to replace.
TEST_P(SceneRead, FillsTheModelOrRefusesTheWholeFile)
{
    const SceneCase& c = GetParam();
    auto scene = earlierScene();
    std::istringstream in(c.text);
    const Status result = ReadScene(in, *scene);

    // Fatal, since the checks below fit just the outcome the row expects.
    ASSERT_EQ(result.ok(), c.ok) << result.reason();
    if (!c.ok) {
        EXPECT_NE(result.reason().find(c.reasonPart), std::string::npos) << result.reason();
        // The earlier scene must still be there: one segment of length 10, two pieces, and the
        // middle sample at (20, 0, 5).
        EXPECT_EQ(scene->SegmentCount, 1);
        EXPECT_EQ(scene->SegmentDivisions[0], 2);
        EXPECT_EQ(scene->ScenePoints[0][1].x, 20.0);
        EXPECT_EQ(scene->ScenePoints[0][1].z, 5.0);
        return;
    }
    EXPECT_TRUE(result.reason().empty());
    // Fatal, because the loops below index the model by the row's segments.
    ASSERT_EQ(scene->SegmentCount, static_cast<int>(c.divisions.size()));
    for (std::size_t s = 0; s < c.divisions.size(); ++s)
        EXPECT_EQ(scene->SegmentDivisions[s], c.divisions[s]) << "segment " << s;
    for (const SampleCheck& e : c.samples) {
        SCOPED_TRACE("segment " + std::to_string(e.segment) + " sample "
                     + std::to_string(e.sample));
        const Vec3& p = scene->ScenePoints[e.segment][e.sample];
        // The table gives rounded values to seven decimals, so 1e-6 leaves room for their
        // rounding.
        EXPECT_NEAR(p.x, e.x, 1e-6);
        EXPECT_NEAR(p.y, e.y, 1e-6);
        EXPECT_NEAR(p.z, e.z, 1e-6);
        EXPECT_NEAR(scene->PointRadius[e.segment][e.sample], e.radius, 1e-6);
        EXPECT_NEAR(scene->PointDirection[e.segment][e.sample].dx, e.dx, 1e-6);
        EXPECT_NEAR(scene->PointDirection[e.segment][e.sample].dy, e.dy, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SceneRead, ::testing::ValuesIn(sceneCases()), RowName());

// Compares without tolerance: a far end worked out as start plus n steps could miss the file's
// number by a rounding error. The length here is about 1238.4, so n is 124.
TEST(SceneRead, EndpointsAreTheFileNumbersExactly)
{
    auto scene = std::make_unique<SceneModel>();
    std::istringstream in("0.1,0.7,1234.567,-3.3,98.6,-0.001");
    ASSERT_TRUE(ReadScene(in, *scene).ok());
    const int n = scene->SegmentDivisions[0];
    const Vec3& first = scene->ScenePoints[0][0];
    const Vec3& last = scene->ScenePoints[0][n];
    EXPECT_EQ(first.x, 0.1);
    EXPECT_EQ(first.y, 0.7);
    EXPECT_EQ(first.z, 1234.567);
    EXPECT_EQ(last.x, -3.3);
    EXPECT_EQ(last.y, 98.6);
    EXPECT_EQ(last.z, -0.001);
}

// The last segment of the second text runs from x = -5 to 5 and puts its middle sample on the
// axis, so the refusal comes after two good segments. A reader that wrote into the model as it
// went would have changed rows 0 and 1 by then.
TEST(SceneRead, AFailedReadAfterASuccessfulOneLeavesTheOldSceneWhole)
{
    auto scene = std::make_unique<SceneModel>();
    std::istringstream good("1,1,0,1,1,3000\r\n2,2,0,2,2,50\r\n3,3,0,3,3,5\r\n");
    ASSERT_TRUE(ReadScene(good, *scene).ok());
    // A full copy taken before the second read, so that the comparison at the end covers the whole
    // model and not just a few chosen fields.
    const auto before = std::make_unique<SceneModel>(*scene);

    // Two complete segments that differ from the old ones, then one that fails late.
    std::istringstream bad("7,7,0,7,7,70\r\n8,8,0,8,8,80\r\n-5,0,100,5,0,100\r\n");
    EXPECT_FALSE(ReadScene(bad, *scene).ok());

    EXPECT_EQ(scene->SegmentCount, 3);
    EXPECT_TRUE(*scene == *before);
}

TEST(SceneRead, AShorterSceneReplacesTheFirstRowsOnly)
{
    auto scene = std::make_unique<SceneModel>();
    std::istringstream first("1,1,0,1,1,30\r\n2,2,0,2,2,50\r\n");
    ASSERT_TRUE(ReadScene(first, *scene).ok());
    const auto before = std::make_unique<SceneModel>(*scene);

    std::istringstream second("4,4,0,4,4,10\r\n");
    ASSERT_TRUE(ReadScene(second, *scene).ok());

    EXPECT_EQ(scene->SegmentCount, 1);
    EXPECT_EQ(scene->SegmentDivisions[0], 2);
    EXPECT_EQ(scene->ScenePoints[0][2].z, 10.0);
    // Stale rows are never used, but they are not disturbed either.
    EXPECT_EQ(scene->SegmentDivisions[1], before->SegmentDivisions[1]);
    // The old second segment has length 50 and so 6 pieces; index 6 is its last sample.
    EXPECT_EQ(scene->ScenePoints[1][6].z, before->ScenePoints[1][6].z);
}

// Only 99 segments are read: the reader says whether the file held more.
TEST(SceneRead, SaysWhetherTheFileGoesOnPastTheSegmentsRead)
{
    const std::string segment = "0,100,100,0,100,200\r\n";
    // The cut column is the expected flag. The line end that closes segment 99 does not count as
    // more, but a second one after it does, because it would begin a 100th segment.
    const struct {
        const char* name;
        std::string text;
        int segments;
        bool cut;
    } cases[] = {
        {"98 segments", [&] { std::string t; for (int i = 0; i < 98; ++i) t += segment; return t; }(), 98, false},
        {"99 segments", [&] { std::string t; for (int i = 0; i < 99; ++i) t += segment; return t; }(), 99, false},
        // Where a 100th segment would start: the file goes on.
        {"99 segments and a line end", [&] { std::string t; for (int i = 0; i < 99; ++i) t += segment; return t + "\r\n"; }(), 99, true},
        {"100 segments", [&] { std::string t; for (int i = 0; i < 100; ++i) t += segment; return t; }(), 99, true},
        {"99 segments and one number", [&] { std::string t; for (int i = 0; i < 99; ++i) t += segment; return t + "7"; }(), 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<SceneModel>();
        std::istringstream in(c.text);
        // Starts as the opposite of the expected answer, so a reader that never sets the flag
        // fails in each row.
        bool cut = !c.cut;
        ASSERT_TRUE(ReadScene(in, *model, &cut));
        EXPECT_EQ(model->SegmentCount, c.segments);
        EXPECT_EQ(cut, c.cut);
    }
}

// Reasons are compared whole here, not by a part as in the table, so a change of wording in
// ReadSceneFile has to be made here too.
TEST(SceneReadFile, ReadsAnOrdinaryFileAndNamesWhyOthersAreRefused)
{
    TempDir dir;
    auto scene = std::make_unique<SceneModel>();

    const auto good = dir.write("scene.txt", kExample);
    const Status read = ReadSceneFile(good.string(), *scene);
    EXPECT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(scene->SegmentCount, 2);

    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(ReadSceneFile(dir.file("folder").string(), *scene).reason(),
              "a directory, not a file");
    EXPECT_EQ(ReadSceneFile(dir.file("missing.txt").string(), *scene).reason(), "no such file");
#ifdef __unix__
    // Opening a FIFO would wait for a writer: the test would hang.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadSceneFile(dir.file("fifo").string(), *scene).reason(), "not an ordinary file");
#endif
    // Still the two segments of the good file: the refused paths have not touched the model.
    EXPECT_EQ(scene->SegmentCount, 2);
}

} // namespace
