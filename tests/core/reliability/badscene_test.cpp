/*
 * Gives unusual files and endless streams to the scene reading code and checks that each is either
 * read to the expected segment count or refused with the earlier scene unchanged. The file cases
 * come from a table of functions that yield a path; the test loads a good scene first, then the
 * odd file on a second thread, and compares the shared state afterwards. The stream cases call
 * ReadScene directly on a buffer that repeats a pattern, and also limit how many bytes may be
 * drawn. A file held through HeldFile::shared() stays held until the test body releases it.
 */
#include "io/filereplacer.h"
#include "io/paths.h"
#include "scene/loadscene.h"
#include "scene/scenereader.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "ui/uitext.h"

#include "fakes.h"
#include "heldfile.h"
#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#ifdef __unix__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The user chooses a file that is gone by the time it is opened.
class RemovingChooser : public FileChooser {
public:
    explicit RemovingChooser(std::filesystem::path path) : m_path(std::move(path)) {}
    std::optional<std::string> chooseFile() override
    {
        // The file goes before the path is returned, so the load that asked the chooser gets a
        // name with nothing behind it.
        std::filesystem::remove(m_path);
        return m_path.string();
    }

private:
    std::filesystem::path m_path;
};

// One row of the test table. The file is made by a function because the table is built when the
// tests are registered, before any test has its folder. Rows that leave out the last two fields
// expect a refusal.
struct BadSceneFile {
    std::string name;
    // Makes the file in the folder and gives the path the user chooses, or
    // nothing when the platform has no such thing.
    std::function<std::optional<std::filesystem::path>(const TempDir&)> make;
    bool removedAfterChoosing = false;
    int segmentsRead = -1; // -1: refused; otherwise read, with this many segments
};

// Works for ASCII only: after the two mark bytes each character becomes itself and a zero byte,
// the little-endian order, so "10" gives FF FE 31 00 30 00.
std::string utf16WithByteOrderMark(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        // Appended as a char, because a string literal holding only a zero would count as empty
        // and add nothing.
        out += '\0';
    }
    return out;
}

// The seed is fixed and the standard defines the numbers mt19937 gives, so each run gets the same
// bytes and a failure can be repeated.
std::string binaryGarbage(std::size_t size)
{
    std::mt19937 random(20240611);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random() & 0xFF);
    return out;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::vector<BadSceneFile> badSceneFiles()
{
    using Path = std::optional<std::filesystem::path>;
    std::vector<BadSceneFile> cases = {
        {"a directory",
         [](const TempDir& d) -> Path {
             std::filesystem::create_directory(d.file("scene"));
             return d.file("scene");
         }},
        {"removed between choosing and opening",
         [](const TempDir& d) -> Path { return d.write("scene.txt", "10,0,0,10,0,10\r\n"); }, true},
        {"one enormous number of ten million digits",
         [](const TempDir& d) -> Path { return d.write("scene.txt", std::string(10'000'000, '7')); }},
        {"one enormous line of 200000 segments reads the first 99",
         [](const TempDir& d) -> Path {
             // Fifteen characters times 200,000 make 3,000,000 bytes without a line end. The row
             // expects 99 segments and no message, so the surplus is not an error.
             return d.write("scene.txt", repeated("10,0,0,10,0,10,", 200'000));
         },
         false, 99},
        {"ten million commas are empty fields, so the first sample lies on the axis",
         [](const TempDir& d) -> Path { return d.write("scene.txt", std::string(10'000'000, ',')); }},
        {"a megabyte of binary garbage",
         [](const TempDir& d) -> Path { return d.write("scene.txt", binaryGarbage(1 << 20)); }},
        {"UTF-16 with a byte-order mark",
         [](const TempDir& d) -> Path {
             return d.write("scene.txt", utf16WithByteOrderMark("10,0,0,10,0,10\r\n"));
         }},
        {"UTF-8 with a byte-order mark",
         [](const TempDir& d) -> Path { return d.write("scene.txt", "\xEF\xBB\xBF" "10,0,0,10,0,10\r\n"); }},
    };
    cases.push_back({"a path far past 260 characters opens whole",
                     [](const TempDir& d) -> Path {
                         std::filesystem::path folder = d.path();
                         // Each level adds a separator, 40 letters and a digit. Eight levels add 8
                         // x 42 = 336 characters, which passes 260 whatever the length of the
                         // test's own folder.
                         for (int level = 0; level < 8; ++level) {
                             folder /= std::string(40, 'd') + std::to_string(level);
                             std::filesystem::create_directory(SystemFilePath(folder));
                         }
                         const auto file = folder / "scene.txt";
                         WriteFileReplacing(file, "10,0,0,10,0,10\r\n");
                         return file;
                     },
                     false, 1});
#ifdef _WIN32
    // Windows opens a device for these names in any folder: COM1 may wait
    // for the port, NUL reads as empty, CON as the console.
    for (const char* device : {"CON", "NUL", "COM1", "LPT1", "AUX", "nul.txt", "Com1.scene.txt"}) {
        cases.push_back({std::string("the device name ") + device,
                         [device](const TempDir& d) -> Path { return d.file(device); }});
    }
    cases.push_back({"the device CON without a folder",
                     [](const TempDir&) -> Path { return std::filesystem::path("CON"); }});
    cases.push_back({"the port in the device space",
                     [](const TempDir&) -> Path { return std::filesystem::path("\\\\.\\COM1"); }});
    cases.push_back({"a file another program holds open without sharing",
                     [](const TempDir& d) -> Path {
                         const auto file = d.write("scene.txt", "10,0,0,10,0,10\r\n");
                         // The shared holder keeps the file open after this function returns, as
                         // the load needs. If the hold fails, the empty result makes the test
                         // skip.
                         if (!HeldFile::shared().hold(file))
                             return std::nullopt;
                         return file;
                     }});
#endif
#ifdef __unix__
    cases.push_back({"a FIFO, which would wait for a writer if it were opened",
                     [](const TempDir& d) -> Path {
                         if (mkfifo(d.file("fifo").c_str(), 0600) != 0)
                             return std::nullopt;
                         return d.file("fifo");
                     }});
    cases.push_back({"the endless device /dev/zero", [](const TempDir&) -> Path {
                         struct stat info {};
                         // The row runs only where the path is a character device; elsewhere the
                         // test is skipped.
                         if (stat("/dev/zero", &info) != 0 || !S_ISCHR(info.st_mode))
                             return std::nullopt;
                         return std::filesystem::path("/dev/zero");
                     }});
#endif
    return cases;
}

class BadSceneFileTest : public ::testing::TestWithParam<BadSceneFile> {};

// Lets a reader that blocks on a FIFO's open go on, so that the test ends.
void unblockFifo(const std::filesystem::path& path)
{
#ifdef __unix__
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        // Opening the write end lets a reader waiting in open go on, and the close then gives it
        // the end of the file. O_NONBLOCK keeps this call from waiting in turn: without a reader
        // it fails at once and fd is negative.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
#else
    (void)path;
#endif
}

// Both loads share the state, the timer and the message list, so the final checks cover the first
// load too: a message shown by it would also make them fail.
TEST_P(BadSceneFileTest, IsRefusedWithTheMessageAndTheSceneInMemoryStaysWhole)
{
    const BadSceneFile& c = GetParam();
    TempDir dir;
    auto state = std::make_unique<SharedState>();
    FakeTimer timer(true);
    RecordingMessages messages;

    // An earlier scene, with the flight running backwards.
    ScriptedChooser first(dir.write("earlier.txt", "1,1,0,1,1,3000\r\n-2,2,0,-2,2,50\r\n").string());
    LoadSceneFile(*state, timer, first, messages);
    ASSERT_TRUE(state->playback.SceneLoaded);
    // Checked after the second load in both outcomes: neither a read nor a refusal may change the
    // direction.
    state->playback.Direction = -1;
    // This has to be a copy, since the second load works on state->scene itself.
    const auto before = std::make_unique<SceneModel>(state->scene);

    const std::optional<std::filesystem::path> path = c.make(dir);
    if (!path)
        GTEST_SKIP() << "this system has no such file";
    std::unique_ptr<FileChooser> chooser;
    if (c.removedAfterChoosing)
        chooser = std::make_unique<RemovingChooser>(*path);
    else
        chooser = std::make_unique<ScriptedChooser>(path->string());

    // A load that hangs can only be noticed from another thread. The lambda refers to locals of
    // this test, so both paths below wait for it to finish before the test returns.
    auto load = std::async(std::launch::async,
                           [&] { LoadSceneFile(*state, timer, *chooser, messages); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        unblockFifo(*path);
        load.wait();
        // FAIL returns from the test, so the hold has to end before it.
        HeldFile::shared().release();
        FAIL() << "the open waited for the file";
    }
    // The holder is shared between cases; without this the hold would last beyond the early return
    // below.
    HeldFile::shared().release();

    EXPECT_EQ(state->playback.Direction, -1);
    if (c.segmentsRead >= 0) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(state->playback.SceneLoaded);
        EXPECT_TRUE(timer.enabled());
        EXPECT_EQ(state->scene.SegmentCount, c.segmentsRead);
        return;
    }
    EXPECT_EQ(messages.shown, std::vector<std::string>{kSceneReadFailedMessage});
    // A refusal leaves nothing loaded for playback and the timer stopped, yet the model still
    // holds the earlier segments.
    EXPECT_FALSE(state->playback.SceneLoaded);
    EXPECT_FALSE(timer.enabled());
    EXPECT_TRUE(state->scene == *before) << "the earlier scene was disturbed";
}

INSTANTIATE_TEST_SUITE_P(Files, BadSceneFileTest, ::testing::ValuesIn(badSceneFiles()),
                         RowName());

// Serves a pattern over and over, like a device that never ends, and counts
// what it served. It gives up after 64 MiB, so that a reader that does not
// stop by itself still lets the test end.
class EndlessStream : public std::streambuf {
public:
    static constexpr std::size_t kGiveUp = 64u << 20;

    explicit EndlessStream(const std::string& pattern)
        : m_chunk(repeated(pattern, std::max<std::size_t>(1, 1024 / pattern.size())))
    {
    }

    std::size_t served() const { return m_served; }

protected:
    int_type underflow() override
    {
        if (m_served >= kGiveUp)
            return traits_type::eof();
        // Counts whole chunks handed over, not characters the reader took, so for the patterns
        // below it grows in steps of 1024.
        m_served += m_chunk.size();
        // The chunk ends on a whole pattern, so starting again at its beginning continues the
        // sequence without a seam.
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::string m_chunk;
    std::size_t m_served = 0;
};

struct EndlessCase {
    std::string name;
    std::string pattern;
    int segmentsRead; // -1: refused
    std::size_t mostBytes; // the read must stop within this many bytes
};

// The byte limits leave room for whole chunks: 99 lines of 16 bytes are 1584 bytes, which two
// chunks cover, and the limit is four. The NUL pattern is built with a length because the literal
// "\0" would convert to an empty string.
const EndlessCase kEndless[] = {
    {"digits end at the field bound", "1", -1, 8 << 10},
    {"blanks end at the field bound", " ", -1, 8 << 10},
    {"NUL bytes end at the field bound", std::string(1, '\0'), -1, 8 << 10},
    {"commas are empty fields on the axis", ",", -1, 2 << 10},
    {"line ends are empty fields on the axis", "\r\n", -1, 2 << 10},
    {"segments end at the 99th", "10,0,0,10,0,10\r\n", 99, 4 << 10},
};

class EndlessSceneStream : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessSceneStream, EndsByTheFieldBoundOrTheSegmentLimit)
{
    const EndlessCase& c = GetParam();
    auto scene = std::make_unique<SceneModel>();
    std::istringstream earlier("20,0,0,20,0,10");
    ASSERT_TRUE(ReadScene(earlier, *scene).ok());
    const auto before = std::make_unique<SceneModel>(*scene);

    EndlessStream endless(c.pattern);
    std::istream in(&endless);
    const Status result = ReadScene(in, *scene);

    // Checked for both outcomes, since a right answer after reading far too much is still a
    // failure. A reader that never stops by itself reaches 64 MiB and fails here.
    EXPECT_LE(endless.served(), c.mostBytes);
    if (c.segmentsRead >= 0) {
        EXPECT_TRUE(result.ok()) << result.reason();
        EXPECT_EQ(scene->SegmentCount, c.segmentsRead);
    } else {
        EXPECT_FALSE(result.ok());
        // ReadScene gets the filled scene directly, so this shows that a refused read leaves no
        // partial result in it.
        EXPECT_TRUE(*scene == *before);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, EndlessSceneStream, ::testing::ValuesIn(kEndless),
                         RowName());

} // namespace
