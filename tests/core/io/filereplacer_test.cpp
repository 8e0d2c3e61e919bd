#include "io/filereplacer.h"
#include "io/paths.h"

#include "filesizelimit.h"
#include "filleddisk.h"
#include "heldfile.h"
#include "rowname.h"
#include "socketfile.h"
#include "tempdir.h"
#include "unprivilegedfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> namesIn(const TempDir& dir)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::system_error> failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::system_error& error) {
        return error;
    }
    return std::nullopt;
}

TEST(WriteFileReplacing, ReplacesAnExistingFileAndLeavesNothingElse)
{
    TempDir dir;
    const auto path = dir.write("Kestrun.ini", "0.3,45,1\r\n");
    WriteFileReplacing(path, "0.9,10,2\r\n");
    EXPECT_EQ(TempDir::read(path), "0.9,10,2\r\n");

    // A longer file replaced by a shorter one keeps nothing of the old tail.
    const std::string big(100'000, '7');
    WriteFileReplacing(path, big);
    EXPECT_EQ(TempDir::read(path), big);
    WriteFileReplacing(path, "0.5,20,0\r\n");
    EXPECT_EQ(TempDir::read(path), "0.5,20,0\r\n");

    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"Kestrun.ini"});
}

TEST(FileReplacer, ALibraryWritesTheTemporaryByNameAndNothingShowsUntilTheCommit)
{
    TempDir dir;
    const auto target = dir.write("flight.mp4", "old");
    {
        FileReplacer file(target);
        std::ofstream(file.temporaryPath(), std::ios::binary) << "new by name";
        EXPECT_EQ(TempDir::read(target), "old");
        file.commit();
    }
    EXPECT_EQ(TempDir::read(target), "new by name");
    {
        FileReplacer abandoned(target);
        abandoned.write("never seen");
    }
    EXPECT_EQ(TempDir::read(target), "new by name");
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"flight.mp4"}) << "an abandoned temporary was left";
}

// Room taken before the content is known: what is not written of it is
// given back, so that the file holds its content and nothing after it.
TEST(FileReplacer, RoomReservedAndNotWrittenIsGivenBack)
{
    TempDir dir;
    const auto target = dir.write("sheet.png", "old");
    {
        FileReplacer file(target);
        file.reserve(1'000'000);
        file.write("new");
        file.commit();
    }
    EXPECT_EQ(TempDir::read(target), "new");
    EXPECT_EQ(fs::file_size(target), 3u);
}

#ifdef __linux__
// Room that is not there fails the reservation itself, in the system's
// words, and leaves the old file and no temporary.
TEST(FileReplacer, RoomThatIsNotThereIsRefusedAtOnce)
{
    TempDir dir;
    struct Row {
        const char* name;
        std::function<fs::path()> place; // the folder written into; empty to skip
        int error;
    };
    std::optional<FileSizeLimit> limit;
    std::optional<FilledDisk> full;
    const std::vector<Row> rows{
        {"over the file-size limit",
         [&] {
             limit.emplace(4096);
             return dir.path();
         },
         EFBIG},
        {"on a full disk",
         [&]() -> fs::path {
             full.emplace(dir.file("full"));
             return full->mounted() ? dir.file("full") : fs::path();
         },
         ENOSPC},
    };
    for (const Row& row : rows) {
        const fs::path folder = row.place();
        if (folder.empty())
            continue; // no small disk can be mounted here
        const fs::path target = folder / "sheet.png";
        const std::optional<std::system_error> failure = failureOf([&] {
            FileReplacer file(target);
            file.reserve(1'000'000);
            ADD_FAILURE() << row.name << ": the room was reserved";
        });
        limit.reset();
        ASSERT_TRUE(failure) << row.name;
        EXPECT_EQ(failure->code().value(), row.error) << row.name << ": " << failure->what();
        EXPECT_FALSE(fs::exists(target)) << row.name;
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << row.name << ": a temporary was left";
    }
}
#endif

#ifdef _WIN32
bool setAttributes(const fs::path& path, DWORD attributes)
{
    return SetFileAttributesW(path.c_str(), attributes) != 0;
}
#endif

// As a user makes a file read-only: the read-only attribute on Windows, no
// write permission for anyone on Linux.
bool makeReadOnly(const fs::path& path)
{
#ifdef _WIN32
    return setAttributes(path, FILE_ATTRIBUTE_READONLY);
#else
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, ec);
    return !ec;
#endif
}

void makeWritable(const fs::path& path)
{
#ifdef _WIN32
    setAttributes(path, FILE_ATTRIBUTE_NORMAL);
#else
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, ec);
#endif
}

// The system's "access denied", in its own words.
#ifdef _WIN32
constexpr int kAccessDenied = ERROR_ACCESS_DENIED;
const char* const kAccessDeniedWords = nullptr; // in the system's language
#else
constexpr int kAccessDenied = EACCES;
const char* const kAccessDeniedWords = "Permission denied";
#endif

// True when this process may still create a file in the folder, as Windows
// lets it in a folder marked read-only.
bool canStillCreateIn(const fs::path& folder)
{
    const auto probe = folder / "probe";
    {
        std::ofstream out(probe);
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

struct FailedWrite {
    const char* name;
    // Spoils the save; false when this system cannot.
    std::function<bool(const TempDir&, const fs::path& target)> spoil;
    std::function<void(const TempDir&, const fs::path& target)> mend;
    const char* words = nullptr; // the system's words expected, where they are known
    // Spoiled by permissions, which root would pass: the save runs as an
    // ordinary user, and the row is skipped where it still goes through.
    bool byPermissions = false;
};

#ifdef __unix__
std::optional<FileSizeLimit> g_sizeLimit;
#endif

std::vector<FailedWrite> failedWrites()
{
    std::vector<FailedWrite> cases = {
        {"the target is a folder",
         [](const TempDir& d, const fs::path&) {
             fs::remove(d.file("Kestrun.ini"));
             fs::create_directory(d.file("Kestrun.ini"));
             d.write("Kestrun.ini/inside", "0.3,45,1\r\n");
             return true;
         },
         {},
         "it is a folder, not a file"},
        {"the folder does not exist",
         [](const TempDir& d, const fs::path&) {
             fs::remove_all(d.path());
             return true;
         },
         [](const TempDir& d, const fs::path& target) {
             fs::create_directories(d.path());
             d.write(target.filename().string(), "0.3,45,1\r\n");
         }},
#ifdef __unix__
        // Root too is held by it, and it is how a full disk looks to a writer.
        {"the file-size limit is smaller than the content",
         [](const TempDir&, const fs::path&) {
             g_sizeLimit.emplace(4);
             return true;
         },
         [](const TempDir&, const fs::path&) { g_sizeLimit.reset(); },
         "File too large"},
#endif
        // Root too: the file's own mark is what refuses it.
        {"the target is read-only",
         [](const TempDir&, const fs::path& target) { return makeReadOnly(target); },
         [](const TempDir&, const fs::path& target) { makeWritable(target); },
         kAccessDeniedWords},
#ifdef _WIN32
        {"another program holds the target open without sharing",
         [](const TempDir&, const fs::path& target) { return HeldFile::shared().hold(target); },
         [](const TempDir&, const fs::path&) { HeldFile::shared().release(); }},
#endif
        {"the folder is read-only",
         [](const TempDir& d, const fs::path&) {
#ifdef _WIN32
             // Windows has no read-only folders; a deny entry in the folder's
             // security would be one, which Wine does not enforce.
             setAttributes(d.path(), FILE_ATTRIBUTE_READONLY);
#else
             fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec
                                           | fs::perms::others_read | fs::perms::others_exec);
#endif
             return true;
         },
         [](const TempDir& d, const fs::path&) {
#ifdef _WIN32
             setAttributes(d.path(), FILE_ATTRIBUTE_NORMAL);
#else
             fs::permissions(d.path(), fs::perms::owner_all);
#endif
         },
         nullptr,
         true},
    };
    return cases;
}

class FailedWriteTest : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(FailedWriteTest, ReportsTheSystemsWordsAndKeepsTheOldFileWhole)
{
    const FailedWrite& c = GetParam();
    TempDir dir;
    const auto target = dir.write("Kestrun.ini", "0.3,45,1\r\n");
    const bool spoiled = c.spoil(dir, target);
    std::optional<UnprivilegedFiles> asUser;
    if (c.byPermissions)
        asUser.emplace();
    if (!spoiled || (c.byPermissions && canStillCreateIn(dir.path()))) {
        asUser.reset();
        if (c.mend)
            c.mend(dir, target);
        GTEST_SKIP() << "this system lets the save through anyway";
    }

    const auto failure = failureOf([&] { WriteFileReplacing(target, "0.9,10,2\r\n"); });
    asUser.reset();
    if (c.mend)
        c.mend(dir, target);

    ASSERT_TRUE(failure.has_value()) << "the save went through";
    const std::string what = failure->what();
    const std::string words = failure->code().message();
    EXPECT_FALSE(words.empty());
    EXPECT_EQ(words.find("error "), std::string::npos) << "no description: " << words;
    if (c.words != nullptr) {
        EXPECT_EQ(words, c.words);
    }
    ASSERT_GE(what.size(), words.size());
    EXPECT_EQ(what.substr(what.size() - words.size()), words) << what;
    EXPECT_NE(what.find("Kestrun.ini"), std::string::npos) << what;

    if (fs::is_regular_file(target))
        EXPECT_EQ(TempDir::read(target), "0.3,45,1\r\n");
    else
        EXPECT_EQ(TempDir::read(dir.file("Kestrun.ini/inside")), "0.3,45,1\r\n");
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"Kestrun.ini"}) << "a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Saves, FailedWriteTest, ::testing::ValuesIn(failedWrites()), RowName());

// ---- read-only files ---------------------------------------------------------

void expectAccessDenied(const std::optional<std::system_error>& failure, const fs::path& target)
{
    ASSERT_TRUE(failure.has_value()) << "the read-only file was replaced";
    EXPECT_EQ(failure->code().value(), kAccessDenied) << failure->what();
    EXPECT_EQ(std::string(failure->what()), "cannot replace " + PathToUtf8(target) + ": "
                                                 + failure->code().message());
}

#ifdef __unix__
// Whatever else the mode allows, a file no one may write is left alone,
// by the check before any work and by the save itself.
TEST(ReadOnly, AFileNoOneMayWriteIsNotReplacedWhateverElseItsModeAllows)
{
    TempDir dir;
    const auto target = dir.write("frame.png", "old");
    for (const mode_t mode : {0444, 0400, 0555, 0000}) {
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        expectAccessDenied(failureOf([&] { CheckReplaceable(target); }), target);
        expectAccessDenied(failureOf([&] { WriteFileReplacing(target, "new"); }), target);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(TempDir::read(target), "old") << std::oct << mode;
    }
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"frame.png"});
}
#endif

// Made read-only while the new content was being written: the commit refuses.
TEST(ReadOnly, AFileMadeReadOnlyDuringTheWriteIsNotReplaced)
{
    TempDir dir;
    const auto target = dir.write("flight.mp4", "old");
    std::optional<std::system_error> failure;
    {
        FileReplacer file(target);
        file.write("new");
        ASSERT_TRUE(makeReadOnly(target));
        failure = failureOf([&] { file.commit(); });
    }
    makeWritable(target);
    expectAccessDenied(failure, target);
    EXPECT_EQ(TempDir::read(target), "old");
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"flight.mp4"}) << "a temporary was left";
}

// ---- temporaries that an interrupt removes -------------------------------------

// A committed file gives up its place in the table of pending temporaries
// once: given up again when it is destroyed, the place would by then be the
// next writer's, whose temporary an interrupt would then leave behind (and
// whose half-written content a commit would then bring in).
TEST(PendingTemporaries, AFileCommittedBeforeAnotherStartsLeavesTheOthersTemporaryToBeRemoved)
{
    TempDir dir;
    const auto target = dir.write("sheet.png", "old");
    auto first = std::make_optional<FileReplacer>(dir.file("frame.png"));
    first->write("frame");
    first->commit();
    FileReplacer second(target);
    second.write("half a sheet");
    first.reset();

    RemovePendingTemporaries();
    EXPECT_TRUE(failureOf([&] { second.commit(); }).has_value())
        << "the interrupted sheet's temporary was not removed";
    EXPECT_EQ(TempDir::read(target), "old");
    EXPECT_EQ(namesIn(dir), (std::vector<fs::path>{"frame.png", "sheet.png"}));
}

#ifdef _WIN32
// Opening one would write to the device (NUL swallows it, COM1 may wait for
// the port): every spelling is refused before anything is created.
TEST(WindowsDevice, IsRefusedWhateverTheFolderAndNothingIsCreated)
{
    TempDir dir;
    for (const char* name : {"NUL", "nul.png", "COM1.mp4", "CON", "LPT1.svg"}) {
        const auto failure = failureOf([&] { WriteFileReplacing(dir.file(name), "frame"); });
        ASSERT_TRUE(failure.has_value()) << name;
        EXPECT_EQ(failure->code().message(), "it is a device, not a file") << name;
    }
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{});
}
#endif

#ifdef __unix__

// ---- what is not an ordinary file ------------------------------------------

struct NotAFile {
    const char* name;
    // Makes the node at the path; false when this system cannot.
    std::function<bool(const fs::path&)> make;
    const char* words;
    fs::file_type type;
};

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {};

// Neither replaced nor opened (a FIFO without a reader would block an open),
// and nothing is created beside it.
TEST_P(NotAFileTest, IsRefusedAndLeftAsItWas)
{
    const NotAFile& c = GetParam();
    TempDir dir;
    const fs::path node = dir.file("out");
    if (!c.make(node))
        GTEST_SKIP() << "this system cannot make one here";
    const std::vector<fs::path> before = namesIn(dir);

    for (const auto& write : std::vector<std::function<void()>>{
             [&] { WriteFileReplacing(node, "frame"); },
             [&] { CheckReplaceable(node); },
             [&] { FileReplacer file(node); }}) {
        const auto failure = failureOf(write);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->code().message(), c.words);
        EXPECT_EQ(std::string(failure->what()), "cannot replace " + node.native() + ": " + c.words);
    }
    EXPECT_EQ(fs::symlink_status(node).type(), c.type);
    EXPECT_EQ(namesIn(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, NotAFileTest,
    ::testing::Values(
        NotAFile{"FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; },
                 "it is a FIFO (named pipe), not a file", fs::file_type::fifo},
        NotAFile{"socket", MakeSocketFile, "it is a socket, not a file", fs::file_type::socket},
        // A null device of the test's own, never the system's.
        NotAFile{"character device",
                 [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
                 "it is a device, not a file", fs::file_type::character},
        NotAFile{"link to a FIFO",
                 [](const fs::path& p) {
                     return mkfifo((p.parent_path() / "fifo").c_str(), 0600) == 0
                         && symlink("fifo", p.c_str()) == 0;
                 },
                 "it is a FIFO (named pipe), not a file", fs::file_type::symlink}),
    RowName());

TEST(NotAFile, TheSystemsOwnDevicesAreSeenWithoutBeingTouched)
{
    // Only asked, never written: a fault here must not reach the device.
    EXPECT_FALSE(IsOrdinaryFile("/dev/null"));
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// ---- symbolic links ----------------------------------------------------------

// A link stays a link: the file it leads to is replaced, beside itself, so
// that a settings file or an output kept elsewhere through a link is updated.
TEST(SymbolicLink, TheFileItLeadsToIsReplacedAndTheLinkStays)
{
    TempDir dir;
    fs::create_directory(dir.file("elsewhere"));
    const auto real = dir.write("elsewhere/Kestrun.ini", "0.3,45,1\r\n");
    fs::create_symlink("elsewhere/Kestrun.ini", dir.file("Kestrun.ini"));
    fs::create_symlink(dir.file("Kestrun.ini"), dir.file("link-to-link.ini"));

    WriteFileReplacing(dir.file("Kestrun.ini"), "0.9,10,2\r\n");
    EXPECT_TRUE(fs::is_symlink(dir.file("Kestrun.ini")));
    EXPECT_EQ(TempDir::read(real), "0.9,10,2\r\n");

    WriteFileReplacing(dir.file("link-to-link.ini"), "0.5,20,0\r\n");
    EXPECT_TRUE(fs::is_symlink(dir.file("link-to-link.ini")));
    EXPECT_EQ(TempDir::read(real), "0.5,20,0\r\n");
    std::vector<fs::path> beside;
    for (const auto& entry : fs::directory_iterator(dir.file("elsewhere")))
        beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<fs::path>{"Kestrun.ini"});
}

TEST(SymbolicLink, ALinkToNothingMakesTheFileItNames)
{
    TempDir dir;
    fs::create_symlink("made.png", dir.file("out.png"));
    WriteFileReplacing(dir.file("out.png"), "png");
    EXPECT_TRUE(fs::is_symlink(dir.file("out.png")));
    EXPECT_EQ(TempDir::read(dir.file("made.png")), "png");
}

TEST(SymbolicLink, ALoopIsRefusedWithTheSystemsWords)
{
    TempDir dir;
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    const auto failure = failureOf([&] { WriteFileReplacing(dir.file("a"), "x"); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), std::make_error_code(std::errc::too_many_symbolic_link_levels));
    EXPECT_EQ(namesIn(dir), (std::vector<fs::path>{"a", "b"}));
}

// ---- permissions -------------------------------------------------------------

TEST(Permissions, AReplacedFileKeepsItsModeAndANewOneGetsTheUmasks)
{
    const mode_t mask = umask(022);
    TempDir dir;
    for (const mode_t mode : {0600, 0640, 0644, 0755}) {
        const auto path = dir.write("frame.png", "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        WriteFileReplacing(path, "new");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(TempDir::read(path), "new");
    }
    WriteFileReplacing(dir.file("new.png"), "new");
    struct stat st {};
    ASSERT_EQ(stat(dir.file("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    umask(mask);
}

// ---- interrupts --------------------------------------------------------------

class Interrupt : public ::testing::TestWithParam<int> {};

TEST_P(Interrupt, RemovesThePendingTemporariesAndEndsAsTheSignalWould)
{
    TempDir dir;
    const auto target = dir.write("flight.mp4", "old");
    const int signal = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveTemporariesOnInterrupt();
        FileReplacer animation(target);
        animation.write("half a flight");
        FileReplacer sheet(dir.file("sheet.png"));
        std::raise(signal);
        _exit(0); // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(TempDir::read(target), "old");
    EXPECT_EQ(namesIn(dir), std::vector<fs::path>{"flight.mp4"});
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupt, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& row) {
                             return row.param == SIGINT ? "SIGINT" : row.param == SIGTERM ? "SIGTERM" : "SIGHUP";
                         });

#endif

} // namespace
