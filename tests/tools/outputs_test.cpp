// What kestrun-render writes, and where it refuses to: the display's
// environment, nodes that are not files, links, permissions, full disks,
// outputs checked before drawing, frames of an earlier run, one run at a
// time in a frames folder.

#include "filleddisk.h"
#include "outputfiles.h"
#include "rendertool.h"
#include "rowname.h"
#include "socketfile.h"
#include "tempdir.h"

#include "io/filereplacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace rendertool;

const std::string kHelix = std::string(ORVANE_SHIPPED_SCENE_DIR) + "/helix.txt";

// --- the display's environment ------------------------------------------------

using Environment = std::vector<std::pair<std::string, std::string>>;

struct EnvironmentRow {
    const char* name;
    Environment environment;
};

// A probe, a coloured PNG frame with its legend (so fonts are needed) and an
// SVG: the same bytes whatever the environment names as display or platform.
struct Outputs {
    ToolRun probe;
    ToolRun png;
    ToolRun svg;
    std::string frame;
    std::string vector;
};

Outputs outputsUnder(const Environment& environment)
{
    RenderTool tool;
    Outputs o;
    o.probe = tool.run({"--probe", "0,2,0", "--beta", "0.95", "--json"}, 0, environment);
    o.png = tool.run({kHelix, "--frames", "2", "--colour", "spectrum", "--out", tool.arg("png"), "-q"}, 0,
                     environment);
    o.svg = tool.run({kHelix, "--frames", "2", "--colour", "doppler", "--format", "svg", "--out",
                      tool.arg("svg"), "-q"},
                     0, environment);
    o.frame = TempDir::read(tool.path("png") / "frame_0002.png");
    o.vector = TempDir::read(tool.path("svg") / "frame_0002.svg");
    return o;
}

class DisplayEnvironment : public ::testing::TestWithParam<EnvironmentRow> {};

TEST_P(DisplayEnvironment, ChangesNothingTheToolDoes)
{
    static const Outputs plain = outputsUnder({});
    ASSERT_EQ(plain.png.exitCode, 0) << plain.png.err;
    ASSERT_FALSE(plain.frame.empty());

    const Outputs o = outputsUnder(GetParam().environment);
    for (const ToolRun* run : {&o.probe, &o.png, &o.svg}) {
        EXPECT_EQ(run->exitCode, 0) << run->err;
        EXPECT_EQ(run->err, "");
    }
    EXPECT_EQ(o.probe.out, plain.probe.out);
    EXPECT_EQ(o.frame, plain.frame) << "the PNG frame differs";
    EXPECT_EQ(o.vector, plain.vector) << "the SVG frame differs";
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, DisplayEnvironment,
    ::testing::Values(
        EnvironmentRow{"PlatformThatDoesNotExist", {{"QT_QPA_PLATFORM", "nonsense"}}},
        EnvironmentRow{"DisplayThatIsNotThere", {{"DISPLAY", ":999"}}},
        EnvironmentRow{"X11PlatformWithoutItsDisplay", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":999"}}},
        EnvironmentRow{"WaylandWithoutItsServer",
                       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "orvane-none"}}}),
    RowName());

#ifndef _WIN32

// --- outputs that are not files -------------------------------------------------

struct NodeRow {
    const char* name;
    std::vector<std::string> args; // NODE: the node's path; DIR: the test's folder
    const char* node;              // where the node is made, in the test's folder
    bool socket;                   // a socket instead of a FIFO
    const char* message;
};

class NodeOutput : public ::testing::TestWithParam<NodeRow> {};

// Refused before anything is drawn, and the node is still what it was.
TEST_P(NodeOutput, IsRefusedAndNeverReplaced)
{
    const NodeRow& row = GetParam();
    RenderTool tool;
    fs::create_directories(tool.path("out"));
    const fs::path node = tool.path(row.node);
    const bool made = row.socket ? MakeSocketFile(node) : mkfifo(node.c_str(), 0600) == 0;
    if (!made)
        GTEST_SKIP() << "this system cannot make the node here";
    const fs::file_type type = fs::symlink_status(node).type();
    const std::set<std::string> before = filesIn(tool.path("out"));

    std::vector<std::string> args{kHelix, "--frames", "3"};
    for (std::string a : row.args) {
        if (a == "NODE")
            a = node.string();
        else if (a.rfind("DIR", 0) == 0)
            a = tool.dir().path().string() + a.substr(3);
        args.push_back(a);
    }
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_EQ(fs::symlink_status(node).type(), type);
    EXPECT_EQ(filesIn(tool.path("out")), before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, NodeOutput,
    ::testing::Values(
        NodeRow{"Mp4OntoAFifo", {"--format", "mp4", "--out", "NODE"}, "out/flight.mp4", false,
                "it is a FIFO (named pipe), not a file"},
        NodeRow{"GifOntoASocket", {"--format", "gif", "--out", "NODE"}, "out/flight.gif", true,
                "it is a socket, not a file"},
        NodeRow{"SheetOntoAFifo", {"--out", "DIR/out", "--sheet", "NODE"}, "sheet.png", false,
                "cannot write the contact sheet"},
        NodeRow{"FrameOntoAFifo", {"--out", "DIR/out"}, "out/frame_0001.png", false,
                "it is a FIFO (named pipe), not a file"}),
    RowName());

TEST(KestrunRender, TheSystemsNullDeviceIsRecognisedWithoutBeingTouched)
{
    // Only read: the node is looked at, and the tool is never pointed at it.
    ASSERT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_FALSE(fs::is_regular_file("/dev/null"));
}

// --- links and permissions ------------------------------------------------------

// Every output treats a link alike: the file it leads to is replaced and the
// link stays, with the replaced file's permissions.
TEST(KestrunRender, AnOutputBehindALinkIsReplacedThereAndKeepsItsMode)
{
    RenderTool tool;
    fs::create_directories(tool.path("kept"));
    for (const char* name : {"flight.gif", "sheet.png"}) {
        const fs::path real = tool.dir().write(std::string("kept/") + name, "old");
        ASSERT_EQ(chmod(real.c_str(), 0600), 0);
        fs::create_symlink(real, tool.path(name));
    }
    ASSERT_EQ(tool.run({kHelix, "--frames", "3", "--format", "gif", "--out", tool.arg("flight.gif"),
                        "--sheet", tool.arg("sheet.png"), "-q"})
                  .exitCode,
              0);
    for (const char* name : {"flight.gif", "sheet.png"}) {
        EXPECT_TRUE(fs::is_symlink(tool.path(name))) << name;
        const fs::path real = tool.path("kept") / name;
        EXPECT_NE(TempDir::read(real), "old") << name;
        struct stat st {};
        ASSERT_EQ(stat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(filesIn(tool.path("kept")), (std::set<std::string>{"flight.gif", "sheet.png"}));
}

TEST(KestrunRender, AReplacedFrameKeepsItsMode)
{
    RenderTool tool;
    fs::create_directories(tool.path("out"));
    const fs::path frame = tool.dir().write("out/frame_0001.png", "old");
    ASSERT_EQ(chmod(frame.c_str(), 0640), 0);
    ASSERT_EQ(tool.run({kHelix, "--frames", "1", "--out", tool.arg("out"), "-q"}).exitCode, 0);
    struct stat st {};
    ASSERT_EQ(stat(frame.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(TempDir::read(frame), "old");
}

// --- full disks -------------------------------------------------------------------

struct FullDiskRow {
    const char* name;
    std::vector<std::string> args;
    long fileSizeLimit;
};

class FullDisk : public ::testing::TestWithParam<FullDiskRow> {};

// A limit on the file size fails a write as a full disk does; the message
// gives the system's words and no half file or temporary is left.
TEST_P(FullDisk, GivesTheSystemsWordsAndLeavesNoHalfFile)
{
    const FullDiskRow& row = GetParam();
    RenderTool tool;
    std::vector<std::string> args{kHelix, "--frames", "3", "--out", tool.arg("out"), "--colour", "spectrum"};
    for (const std::string& a : row.args)
        args.push_back(a == "SHEET" ? tool.arg("sheet.png") : a);
    const ToolRun run = tool.run(args, row.fileSizeLimit);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(": File too large"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(tool.path("out")), std::set<std::string>{}) << "a half frame was left";
    EXPECT_FALSE(fs::exists(tool.path("sheet.png")));
    EXPECT_EQ(filesIn(tool.dir().path()), (std::set<std::string>{"kestrun-render", "out"}));
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, FullDisk,
    ::testing::Values(FullDiskRow{"PngFrame", {}, 2000}, FullDiskRow{"SvgFrame", {"--format", "svg"}, 500}),
    RowName());

// --- outputs checked before drawing -------------------------------------------

struct EarlyRow {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class CheckedBeforeDrawing : public ::testing::TestWithParam<EarlyRow> {};

// A run that would fail at its end fails at its start, with nothing written:
// a long flight shows it, as it would take many seconds to draw.
TEST_P(CheckedBeforeDrawing, AnUnwritableOutputEndsTheRunWithNothingWritten)
{
    const EarlyRow& row = GetParam();
    RenderTool tool;
    std::vector<std::string> args{kHelix, "--frames", "2000", "--scale", "4"};
    for (const std::string& a : row.args)
        args.push_back(a.rfind("DIR", 0) == 0 ? tool.dir().path().string() + a.substr(3) : a);
    const ToolRun run = tool.run(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(tool.path("out"))) << "a frames folder was made";
    EXPECT_FALSE(fs::exists(tool.path("flight.mp4")));
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, CheckedBeforeDrawing,
    ::testing::Values(
        EarlyRow{"SheetInAMissingFolderWithFrames",
                 {"--out", "DIR/out", "--sheet", "DIR/none/sheet.png"},
                 "cannot write the contact sheet \""},
        EarlyRow{"SheetInAMissingFolderWithAnAnimation",
                 {"--format", "mp4", "--out", "DIR/flight.mp4", "--sheet", "DIR/none/sheet.png"},
                 "No such file or directory"},
        EarlyRow{"SheetOntoAFolder", {"--out", "DIR/out", "--sheet", "DIR"}, "it is a folder, not a file"}),
    RowName());

#endif

// The message names the path that is wrong: the frame, not the folder it is in.
TEST(KestrunRender, AFrameThatIsAFolderIsNamed)
{
    RenderTool tool;
    fs::create_directories(tool.path("out/frame_0001.png"));
    const ToolRun run = tool.run({kHelix, "--frames", "3", "--out", tool.arg("out")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write \"" + (tool.path("out") / "frame_0001.png").string()
                           + "\": it is a folder, not a file"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(filesIn(tool.path("out")), std::set<std::string>{"frame_0001.png"});
}

#ifndef _WIN32
// A link into a missing folder: the system's "no such file" is about where
// the link leads, so the message names that too.
TEST(KestrunRender, ALinkThatLeadsNowhereIsNamedWithItsTarget)
{
    RenderTool tool;
    fs::create_directories(tool.path("out"));
    const fs::path target = tool.path("missing/frame.png");
    fs::create_symlink(target, tool.path("out/frame_0001.png"));
    fs::create_symlink("missing/sheet.png", tool.path("sheet.png"));
    struct Row {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Row> rows{
        {{"--out", tool.arg("out")},
         "cannot write \"" + (tool.path("out") / "frame_0001.png").string() + "\", a link to \""
             + target.string() + "\": No such file or directory"},
        {{"--out", tool.arg("frames"), "--sheet", tool.arg("sheet.png")},
         "cannot write the contact sheet \"" + tool.arg("sheet.png")
             + "\", a link to \"missing/sheet.png\": No such file or directory"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{kHelix, "--frames", "3"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ToolRun run = tool.run(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(row.named), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(tool.path("frames")));
}

#ifdef __linux__
// An output on a disk that is already full: a sheet's room, a video's
// first bytes, a frame's are asked for before the frames are drawn, so the
// run ends at once with the system's words and writes nothing, neither
// frames nor a video nor a temporary on that disk.
TEST(KestrunRender, AnOutputOnAFullDiskEndsTheRunBeforeDrawing)
{
    RenderTool tool;
    const FilledDisk full(tool.path("full"));
    if (!full.mounted())
        GTEST_SKIP() << full.why();
    const std::string sheet = tool.arg("full") + "/sheet.png";
    const std::string video = tool.arg("full") + "/flight.mp4";
    const std::string sheetFull = "cannot write the contact sheet \"" + sheet + "\": No space left on device";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--out", tool.arg("out"), "--sheet", sheet}, sheetFull},
        {{"--format", "mp4", "--out", tool.arg("flight.mp4"), "--sheet", sheet}, sheetFull},
        {{"--format", "mp4", "--out", video}, "cannot write \"" + video + "\": No space left on device"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{kHelix, "--frames", "200", "-q"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ToolRun run = tool.run(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(tool.path("out"))) << "frames were drawn";
        EXPECT_FALSE(fs::exists(tool.path("flight.mp4")));
        EXPECT_EQ(filesIn(tool.path("full")), std::set<std::string>{FilledDisk::kFiller});
    }
}
#endif
#endif

// --- frames of an earlier run -------------------------------------------------

TEST(KestrunRender, FramesOfAnEarlierLongerRunAreNamedAndLeftAlone)
{
    RenderTool tool;
    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();
    ASSERT_EQ(tool.run({scene, "--frames", "5", "--out", tool.arg("out"), "-q"}).exitCode, 0);
    tool.dir().write("out/frame_notes.png", "the user's own");
    tool.dir().write("out/frame_0009.svg", "another format's");

    const ToolRun again = tool.run({scene, "--frames", "3", "--out", tool.arg("out")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.err.find("note: 2 frames in \"" + tool.arg("out")
                             + "\" are not from this run (frame_0004.png to frame_0005.png)"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(filesIn(tool.path("out")),
              (std::set<std::string>{"frame_0001.png", "frame_0002.png", "frame_0003.png", "frame_0004.png",
                                     "frame_0005.png", "frame_notes.png", "frame_0009.svg"}));

    const ToolRun same = tool.run({scene, "--frames", "5", "--out", tool.arg("out")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.err, "") << "a run as long as the last has nothing to say";
    EXPECT_EQ(tool.run({scene, "--frames", "3", "--out", tool.arg("out"), "-q"}).err, "") << "quiet";
}

// --- temporaries of killed runs ---------------------------------------------------

struct StaleRow {
    const char* name;
    const char* madeFor;  // the target of a temporary no process holds, as a killed run leaves it
    const char* cleaned;  // the output cleaned for; "frames" for the PNG frames in the folder
    bool removed;
};

class StaleTemporaries : public ::testing::TestWithParam<StaleRow> {};

TEST_P(StaleTemporaries, OfTheOutputAreRemovedAndNoOthers)
{
    const StaleRow& row = GetParam();
    TempDir dir;
    fs::create_directories(dir.file("real"));
    fs::create_symlink("real/flight.gif", dir.file("link.gif"));
    // The core's own replacer names it: the tool knows its temporaries by that name.
    const FileReplacer left(dir.file(row.madeFor));
    const fs::path temporary = left.temporaryPath();
    ASSERT_TRUE(fs::exists(temporary));
    const std::vector<fs::path> removed = std::string(row.cleaned) == "frames"
        ? RemoveStaleFrameTemporaries(dir.path(), FrameFormat::Png)
        : RemoveStaleTemporaries(dir.file(row.cleaned));
    EXPECT_EQ(!fs::exists(temporary), row.removed);
    EXPECT_EQ(removed.size(), row.removed ? 1u : 0u);
    if (row.removed && removed.size() == 1) {
        EXPECT_EQ(removed.front().filename(), temporary.filename());
    }
}

const std::string kLongName = std::string(240, 'n') + ".gif";

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, StaleTemporaries,
    ::testing::Values(StaleRow{"TheOutputsOwn", "flight.mp4", "flight.mp4", true},
                      StaleRow{"AnotherOutputs", "other.mp4", "flight.mp4", false},
                      StaleRow{"OneOfANameCutShort", kLongName.c_str(), kLongName.c_str(), true},
                      StaleRow{"BesideTheFileALinkLeadsTo", "link.gif", "link.gif", true},
                      StaleRow{"OfAFrame", "frame_0003.png", "frames", true},
                      StaleRow{"OfAFrameOfAnotherFormat", "frame_0003.svg", "frames", false},
                      StaleRow{"OfAFileThatIsNoFrame", "notes.png", "frames", false}),
    RowName());

TEST(KestrunRender, ATemporaryOfALiveRunAndLookAlikesAreKept)
{
    TempDir dir;
    const fs::path target = dir.file("flight.mp4");
    const LockedOutput live(target); // a run writing it now
    std::set<std::string> kept{live.file().temporaryPath().filename().string()};
    for (const char* name : {".flight.mp4.0123ABCD.tmp", ".flight.mp4.0123abc.tmp", "flight.mp4.0123abcd.tmp",
                             ".flight.mp4.0123abcd.tmp.old", ".flight.mp4.0123abcd.temp"}) {
        dir.write(name, "not the replacer's");
        kept.insert(name);
    }
    fs::create_directory(dir.file(".flight.mp4.89abcdef.tmp"));
    kept.insert(".flight.mp4.89abcdef.tmp");
    EXPECT_EQ(RemoveStaleTemporaries(target), std::vector<fs::path>{});
    EXPECT_EQ(filesIn(dir.path()), kept);
}

#ifndef _WIN32
// --- one run at a time in a frames folder -----------------------------------------

struct FolderLockRow {
    const char* name;
    std::function<void(const TempDir&)> before; // what is at the lock's name, or holds it
    bool held;
    bool busy;
    const char* error; // part of the reason when neither
};

class FramesFolderLocks : public ::testing::TestWithParam<FolderLockRow> {};

TEST_P(FramesFolderLocks, AreTakenOnceAndLeaveNothingBehind)
{
    const FolderLockRow& row = GetParam();
    TempDir dir;
    std::optional<FramesFolderLock> other;
    if (row.before)
        row.before(dir);
    else
        other.emplace(dir.path());
    {
        const FramesFolderLock lock(dir.path());
        EXPECT_EQ(lock.held(), row.held);
        EXPECT_EQ(lock.busy(), row.busy);
        if (row.held) {
            EXPECT_EQ(TempDir::read(dir.file(kFramesLockName)), std::to_string(getpid()) + "\n");
        }
        if (row.busy) {
            EXPECT_EQ(lock.holder(), static_cast<long>(getpid()));
        }
        if (!row.held && !row.busy) {
            EXPECT_NE(lock.error().find(row.error), std::string::npos) << lock.error();
        }
    }
    if (row.held) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(kFramesLockName))));
    } else {
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.file(kFramesLockName)))) << "what was there stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, FramesFolderLocks,
    ::testing::Values(
        FolderLockRow{"InAFolderNoRunHolds", [](const TempDir&) {}, true, false, ""},
        // The file stays after SIGKILL, but its lock ended with the process.
        FolderLockRow{"LeftByAKilledRun", [](const TempDir& d) { d.write(kFramesLockName, "999999\n"); }, true,
                      false, ""},
        FolderLockRow{"HeldByAnotherRun", nullptr, false, true, ""},
        FolderLockRow{"ThatIsAFolder", [](const TempDir& d) { fs::create_directory(d.file(kFramesLockName)); },
                      false, false, "\".kestrun-render.lock\" in it: Is a directory"},
        FolderLockRow{"ThatIsALink",
                      [](const TempDir& d) { fs::create_symlink("elsewhere", d.file(kFramesLockName)); }, false,
                      false, "\".kestrun-render.lock\" in it: Too many levels of symbolic links"}),
    RowName());

// Every file in the folder with a hash of its bytes, which a failure shows
// more briefly than the bytes.
std::map<std::string, std::size_t> contentsOf(const fs::path& folder)
{
    std::map<std::string, std::size_t> files;
    for (const std::string& name : filesIn(folder))
        files[name] = std::hash<std::string>{}(TempDir::read(folder / name));
    return files;
}

// A second run into the folder of a live run, with a sheet, refuses at once,
// names the other run and leaves the folder as that run writes it. The first
// run is stopped (SIGSTOP) meanwhile, so that nothing it does changes the
// folder under the check.
TEST(KestrunRender, ASecondRunIntoAFramesFolderALiveRunHoldsIsRefused)
{
    RenderTool tool;
    const std::string out = tool.arg("out");
    const std::string scene = tool.dir().write("two.txt", kTwoSegments).string();
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(QString::fromStdString(tool.arg("kestrun-render")),
                {QString::fromStdString(kHelix), QStringLiteral("--frames"), QStringLiteral("30000"),
                 QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("-q"), QStringLiteral("--out"),
                 QString::fromStdString(out)});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Its first frame is there once it holds the folder, however long a
    // loaded machine takes to start the tool.
    const fs::path firstFrame = tool.path("out") / "frame_00001.png";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!fs::exists(firstFrame) && std::chrono::steady_clock::now() < giveUp
           && first.state() == QProcess::Running)
        first.waitForFinished(50);
    ASSERT_TRUE(fs::exists(firstFrame)) << "the first run wrote no frame";
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    const std::map<std::string, std::size_t> written = contentsOf(tool.path("out"));

    const ToolRun second = tool.run({scene, "--frames", "3", "--out", out, "--sheet", tool.arg("sheet.png")});
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("the output folder \"" + out + "\" is taken by another run of kestrun-render (process "
                              + std::to_string(first.processId()) + ")"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(contentsOf(tool.path("out")), written) << "the second run wrote into the first's folder";
    EXPECT_FALSE(fs::exists(tool.path("sheet.png")));

    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    first.kill(); // SIGKILL: its lock file stays, its lock does not
    ASSERT_TRUE(first.waitForFinished(20000));
    const ToolRun next = tool.run({scene, "--frames", "3", "--out", out, "-q"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_FALSE(fs::exists(tool.path("out") / kFramesLockName)) << "the run that took the folder leaves no lock";
}
#endif

#ifndef _WIN32
// A run killed outright (SIGKILL) cannot remove its temporary; the next run
// of the tool does, and says so, while a temporary a live run is writing
// stays where it is.
TEST(KestrunRender, ATemporaryAKilledRunLeftIsRemovedByTheNextRun)
{
    RenderTool tool;
    fs::create_directories(tool.path("out"));
    const std::string out = tool.arg("out/flight.mp4");
    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    killed.setProcessEnvironment(env);
    killed.start(QString::fromStdString(tool.arg("kestrun-render")),
                 {QString::fromStdString(kHelix), QStringLiteral("--fps"), QStringLiteral("60"),
                  QStringLiteral("--frames"), QStringLiteral("30000"), QStringLiteral("--jobs"),
                  QStringLiteral("1"), QStringLiteral("--out"), QString::fromStdString(out)});
    ASSERT_TRUE(killed.waitForStarted(10000));
    // Waits until the animation's temporary is there, however long a loaded
    // machine takes to start the tool.
    std::set<std::string> writing;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (writing.empty() && std::chrono::steady_clock::now() < giveUp && killed.state() == QProcess::Running) {
        killed.waitForFinished(50);
        writing = filesIn(tool.path("out"));
    }
    ASSERT_EQ(writing.size(), 1u) << "no temporary appeared";
    ASSERT_EQ(writing.begin()->rfind(".flight.mp4.", 0), 0u) << *writing.begin();

    const ToolRun beside = tool.run({kHelix, "--frames", "2", "--out", out});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_EQ(beside.err, "") << "the live run's temporary is not stale";
    EXPECT_EQ(filesIn(tool.path("out")), (std::set<std::string>{*writing.begin(), "flight.mp4"}));

    killed.kill(); // SIGKILL: no handler runs
    ASSERT_TRUE(killed.waitForFinished(20000));
    EXPECT_EQ(filesIn(tool.path("out")), (std::set<std::string>{*writing.begin(), "flight.mp4"}))
        << "a killed run leaves its temporary";

    const ToolRun next = tool.run({kHelix, "--frames", "2", "--out", out});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("note: removed \"" + (tool.path("out") / *writing.begin()).string()
                            + "\", left by a run that was ended before it finished"),
              std::string::npos)
        << next.err;
    EXPECT_EQ(filesIn(tool.path("out")), std::set<std::string>{"flight.mp4"});
}
#endif

} // namespace
