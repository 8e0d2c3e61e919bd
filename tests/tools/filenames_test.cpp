// File names that are not UTF-8: on Linux a name is the user's bytes, which
// the tool reads and writes unchanged and shows escaped in its messages.

#include "rendertool.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program, so it stands here and outside the
// namespace, where it has to name the C library's variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace rendertool;

const std::string kHelix = std::string(ORVANE_SHIPPED_SCENE_DIR) + "/helix.txt";

// Reads in binary so no byte is changed on the way. A file that cannot be opened gives an empty
// string, because the iterator on a failed stream already equals the end iterator.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// QProcess takes its arguments as text, which cannot hold such bytes: the
// tool is started with them as they are, and waited for to its end.
ToolRun runWithBytes(const TempDir& dir, std::vector<std::string> args)
{
    // The executable goes in front because posix_spawn below takes its path from argv()[0]. The
    // arguments of the test follow "--jobs 2".
    args.insert(args.begin(), {KESTRUN_RENDER_EXECUTABLE, "--jobs", "2"});
    ExecArguments argv(std::move(args));
    std::vector<char*> env;
    // The 16 characters compared include the equals sign, so only this exact variable is left out.
    // The pointers are borrowed from environ, not copied, so the environment must stay as it is
    // until the tool is started.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
            env.push_back(*e);
    // posix_spawn finds the end of the list by this null pointer.
    env.push_back(nullptr);

    // Files rather than pipes take the output, so the tool cannot block on a full pipe while
    // waitpid waits for it. They lie in dir itself, outside the "names" folder whose contents the
    // tests list.
    const fs::path out = dir.file("stdout.txt");
    const fs::path err = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties what an earlier run left, as when one test runs the tool twice in the same
    // folder.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // The result is an error number, with zero for success, and errno is not used. The path is
    // taken as it is, without a search through PATH.
    const int spawned = posix_spawn(&pid, argv.argv()[0], &actions, nullptr, argv.argv(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    // WEXITSTATUS has a meaning only after a normal exit. A tool ended by a signal gives the same
    // untouched ToolRun as one that never started, with neither output file read.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return run;
    run.exitCode = WEXITSTATUS(status);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// The names in a folder as readdir gives them, byte for byte.
std::set<std::string> namesIn(const fs::path& folder)
{
    // A set, since directory_iterator promises no order and the tests compare whole folders.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

// "caf" and the Latin-1 e acute: what a name from an older system looks like.
const std::string kCafe = "caf\xE9";
// The doubled backslash makes this four plain characters, \xE9, in place of the one byte.
const std::string kCafeShown = "caf\\xE9";

TEST(NonUtf8Names, ASceneAndItsOutputKeepTheirBytesAndAreShownEscaped)
{
    TempDir dir;
    const fs::path names = dir.file("names");
    fs::create_directory(names);
    fs::copy_file(kHelix, names / (kCafe + ".txt"));
    const std::string out = names.native() + "/" + kCafe + ".gif";

    const ToolRun run = runWithBytes(dir, {names.native() + "/" + kCafe + ".txt", "--frames", "2", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Comparing the whole folder proves both that the bytes are kept and that no second,
    // re-encoded name was made beside them.
    EXPECT_EQ(namesIn(names), (std::set<std::string>{kCafe + ".txt", kCafe + ".gif"}));
    EXPECT_GT(fs::file_size(out), 0u);
    EXPECT_NE(run.out.find(kCafeShown + ".gif written"), std::string::npos) << run.out;
    // The escaped name cannot match here, as a backslash follows its "caf" where kCafe has the raw
    // byte.
    EXPECT_EQ(run.out.find(kCafe), std::string::npos) << "the raw byte is not in the message";
}

TEST(NonUtf8Names, AWorldIsReadAndAFramesFolderMadeUnderTheirOwnBytes)
{
    TempDir dir;
    const fs::path names = dir.file("names");
    fs::create_directory(names);
    dir.write("names/" + kCafe + ".txt", kTwoSegments);
    // One stem serves twice: with .txt it is the world file, and without an extension it is the
    // folder for the frames.
    const std::string frames = names.native() + "/" + kCafe;

    const ToolRun run = runWithBytes(dir, {"--world", frames + ".txt", "--frames", "2", "--out", frames});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(namesIn(names), (std::set<std::string>{kCafe + ".txt", kCafe}));
    EXPECT_EQ(namesIn(frames), (std::set<std::string>{"frame_0001.png", "frame_0002.png"}));
    EXPECT_NE(run.out.find("2 frames written to " + names.native() + "/" + kCafeShown + "\n"),
              std::string::npos)
        << run.out;
}

TEST(NonUtf8Names, AMessageNamingAMissingFileShowsItEscaped)
{
    TempDir dir;
    // The raw name goes in and the escaped one is expected in the message. Both runs name an input
    // that was not created, so each must end with 2 and leave no "out" behind.
    const ToolRun scene = runWithBytes(dir, {dir.file("missing-" + kCafe + ".txt").native(), "--out",
                                             dir.file("out").native()});
    EXPECT_EQ(scene.exitCode, 2);
    EXPECT_NE(scene.err.find("the scene \"" + dir.file("missing-" + kCafeShown + ".txt").native()
                             + "\" cannot be read: no such file"),
              std::string::npos)
        << scene.err;

    const ToolRun world = runWithBytes(dir, {"--world", dir.file(kCafe + ".obj").native(), "--out",
                                             dir.file("out").native()});
    EXPECT_EQ(world.exitCode, 2);
    EXPECT_NE(world.err.find("the world \"" + dir.file(kCafeShown + ".obj").native() + "\" cannot be read"),
              std::string::npos)
        << world.err;
    EXPECT_EQ(scene.err.find(kCafe), std::string::npos) << "the raw byte is not in the message";
    EXPECT_EQ(world.err.find(kCafe), std::string::npos) << "the raw byte is not in the message";
    EXPECT_FALSE(fs::exists(dir.file("out")));
}

} // namespace
#endif
