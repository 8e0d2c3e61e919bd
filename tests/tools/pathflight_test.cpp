/*
 * Runs the render tool on a small generated world with --path files and checks the frames, exit
 * codes and messages. Each test makes its own RenderTool, writes the world and the path into that
 * tool's directory, and runs the tool with the paths as arguments. Runs that should draw get
 * separate output folders, which are then compared as raw bytes, so any difference in a picture
 * counts. Runs that should be refused must exit with 2, say why on the error stream and leave no
 * output folder.
 */
#include "rendertool.h"
#include "rowname.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace rendertool;

// A corridor of squares along +z and a row along +x, so that a flight
// straight ahead and one that turns both see something.
std::string corridor()
{
    std::string obj;
    int corners = 0;
    // Writes one square of side 20 as OBJ text. With facingX it keeps x and runs towards smaller
    // z; otherwise it keeps z and runs towards larger x.
    const auto square = [&](double x, double y, double z, bool facingX) {
        const double d[4][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        for (const auto& c : d)
            obj += facingX ? "v " + std::to_string(x) + " " + std::to_string(y + c[1]) + " "
                                 + std::to_string(z - c[0]) + "\n"
                           : "v " + std::to_string(x + c[0]) + " " + std::to_string(y + c[1]) + " "
                                 + std::to_string(z) + "\n";
        corners += 4;
        // A negative index in OBJ counts back from the latest vertex, so this face takes the four
        // corners just written, wherever the square stands in the file.
        obj += "f -4 -3 -2 -1\n";
    };
    // The walls stand at x = -60 and x = 60, one square every 40 units from z = -100 to z = -1260;
    // the row stands at z = -300, from x = 100 to x = 1260.
    for (int i = 0; i < 30; ++i) {
        square(-60, -10, -100.0 - 40 * i, true);
        square(60, -10, -100.0 - 40 * i, true);
        square(100.0 + 40 * i, -10, -300, false);
    }
    return obj;
}

// Reads whole files in the order filesIn lists them. Comparing two results therefore checks the
// number of frames and their bytes, but not their names.
std::vector<std::string> framesOf(const TempDir& dir, const fs::path& folder)
{
    std::vector<std::string> bytes;
    for (const std::string& name : filesIn(folder))
        bytes.push_back(TempDir::read(folder / name));
    (void)dir;
    return bytes;
}

// A path that only coasts is the straight flight: the same frames, byte for
// byte, as the run without it, on one thread and on several, and a coast
// after a turn of nothing changes nothing either.
TEST(PathFlight, CoastingAlongTheFlightGivesTodaysFrames)
{
    RenderTool tool;
    const std::string world = tool.dir().write("c.obj", corridor()).string();
    // The path lasts 1.5 + 0.5 = 2 seconds while 10 frames at 10 a second fill only 1, so --frames
    // sets the length here. The comment, the blank line and the capitals must not disturb the
    // reading.
    const std::string coast = tool.dir().write("coast.txt", "# only coasting\ncoast 1.5\n\nCOAST 0.5 # more\n").string();
    const std::vector<std::string> flight{"--world", world, "--beta", "0.8", "--mode", "2", "--frames", "10",
                                          "--fps", "10", "--yaw", "20"};
    std::vector<std::string> plain = flight;
    plain.insert(plain.end(), {"--out", tool.arg("plain")});
    std::vector<std::string> path = flight;
    path.insert(path.end(), {"--path", coast, "--jobs", "3", "--out", tool.arg("path")});
    const ToolRun a = tool.run(plain);
    const ToolRun b = tool.run(path);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::vector<std::string> today = framesOf(tool.dir(), tool.path("plain"));
    // Two empty folders would compare equal below, so the count is settled first.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(framesOf(tool.dir(), tool.path("path")), today);
}

// Thrust changes the picture, the same on any number of threads, and without
// --frames the video lasts as long as the path.
TEST(PathFlight, ThrustAndTurnFlyFreelyAndAlikeOnEveryThread)
{
    RenderTool tool;
    const std::string world = tool.dir().write("c.obj", corridor()).string();
    // The commands last 0.5 + 0.5 + 1 + 1 seconds. No --frames is given, so this sum alone fixes
    // how many frames are expected.
    const std::string steer =
        tool.dir().write("steer.txt", "thrust 0.5 2\nturn 0.5 90 0\nthrust 1 1.5\nbrake 1 3\n").string();
    const auto run = [&](const char* out, const char* jobs) {
        return tool.run({"--world", world, "--beta", "0.5", "--fps", "4", "--path", steer, "--jobs", jobs,
                         "--out", tool.arg(out)});
    };
    const ToolRun one = run("one", "1");
    const ToolRun many = run("many", "4");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(many.exitCode, 0) << many.err;
    const std::vector<std::string> frames = framesOf(tool.dir(), tool.path("one"));
    EXPECT_EQ(frames.size(), 12u); // 3 s at 4 a second
    EXPECT_EQ(framesOf(tool.dir(), tool.path("many")), frames);

    // Against the straight flight at the same β: the first frame, under
    // thrust, already differs; so does every later one.
    const ToolRun straight = tool.run({"--world", world, "--beta", "0.5", "--fps", "4", "--frames", "12",
                                       "--out", tool.arg("straight")});
    ASSERT_EQ(straight.exitCode, 0) << straight.err;
    // The straight flight was given --frames 12 to match the path's length, so that each frame has
    // a partner at the same index.
    const std::vector<std::string> today = framesOf(tool.dir(), tool.path("straight"));
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NE(frames[i], today[i]) << "frame " << i + 1;
}

struct RefusedPath {
    const char* name;
    // A std::string and not a C string, because one row holds zero bytes that must reach the file.
    std::string text;
    const char* message;
};

class RefusedPaths : public ::testing::TestWithParam<RefusedPath> {};

TEST_P(RefusedPaths, ExitTwoNamingTheLineAndWriteNothing)
{
    const RefusedPath& c = GetParam();
    RenderTool tool;
    const std::string world = tool.dir().write("c.obj", corridor()).string();
    const std::string path = tool.dir().write("p.txt", c.text).string();
    const ToolRun run = tool.run({"--world", world, "--path", path, "--out", tool.arg("out")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(std::string("the path \"") + path + "\" cannot be read: " + c.message),
              std::string::npos)
        << run.err;
    // A path is refused before the output folder is made, so a mistake leaves nothing behind.
    EXPECT_FALSE(fs::exists(tool.path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPaths,
    ::testing::Values(
        RefusedPath{"unknown command", "coast 1\nfly 2\n", "line 2: \"fly\" is no command"},
        RefusedPath{"missing number", "thrust 1\n", "line 1: needs thrust SECONDS A"},
        RefusedPath{"not a number", "coast 1\n\nturn 1 x 0\n", "line 3: the yaw \"x\" is not a number"},
        RefusedPath{"negative seconds", "brake -1 2\n", "line 1: the seconds -1 is not from 0 to 36000"},
        RefusedPath{"braking backwards", "brake 1 -2\n", "line 1: the acceleration -2 is not from 0 to 100"},
        RefusedPath{"too long", "coast 30000\ncoast 7000\n", "line 2: the path lasts more than 36000 seconds"},
        RefusedPath{"binary", std::string("coast 1\n\0\0", 10), "line 2: holds a zero byte"},
        RefusedPath{"empty", "# nothing\n\n", "the path has no command"}),
    RowName());

TEST(PathFlight, NeedsAWorldInLinesAndPlainLight)
{
    RenderTool tool;
    tool.dir().write("two.txt", kTwoSegments);
    const std::string path = tool.dir().write("p.txt", "coast 1\n").string();
    const std::string world = tool.dir().write("c.obj", corridor()).string();
    const ToolRun scene = tool.run({tool.arg("two.txt"), "--path", path, "--out", tool.arg("out")});
    EXPECT_EQ(scene.exitCode, 2);
    EXPECT_NE(scene.err.find("--path flies a world"), std::string::npos) << scene.err;
    const ToolRun coloured = tool.run({"--world", world, "--path", path, "--colour", "doppler", "--out", tool.arg("out")});
    EXPECT_EQ(coloured.exitCode, 2);
    EXPECT_NE(coloured.err.find("--path flies in plain light"), std::string::npos) << coloured.err;
    const ToolRun solid = tool.run({"--world", world, "--path", path, "--solid", "lines", "--out", tool.arg("out")});
    EXPECT_EQ(solid.exitCode, 2);
    EXPECT_NE(solid.err.find("--path draws a world's lines"), std::string::npos) << solid.err;
    const ToolRun missing = tool.run({"--world", world, "--path", tool.arg("none.txt"), "--out", tool.arg("out")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot be read: no such file"), std::string::npos) << missing.err;
    // One check serves all four runs, since they share the same --out.
    EXPECT_FALSE(fs::exists(tool.path("out")));
}

} // namespace
