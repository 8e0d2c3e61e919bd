/*
 * Checks that loading settings copes with damaged, unreadable or odd files, and that saving them
 * survives a kill. A table of functions makes each bad file in a fresh folder, and one shared
 * helper loads it over values that are not the defaults. Another test cuts a good line at every
 * byte and compares what is left with a table indexed by length. The last one forks children that
 * save a large file, kills them at random moments and requires the target to hold exactly the old
 * or the new content.
 */
#include "io/filereplacer.h"
#include "io/paths.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"

#include "heldfile.h"
#include "rowname.h"
#include "tempdir.h"
#include "unprivilegedfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __unix__
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct Expected {
    double beta;
    int step;
    int mode;
};

void expectSettings(const SimulationSettings& s, const Expected& e)
{
    EXPECT_DOUBLE_EQ(s.Beta, e.beta);
    EXPECT_EQ(s.StepDx, e.step);
    EXPECT_EQ(DisplayModeIndex(s.DisplayMode), e.mode);
}

// The three values set first differ from what the bad files should give, so a load that returned
// without touching the settings would fail the checks instead of passing by luck.
SimulationSettings loaded(const std::filesystem::path& path)
{
    SimulationSettings s;
    s.Beta = 0.9; // what an earlier read might have left
    s.StepDx = 75;
    s.DisplayMode = DisplayMode::Both;
    LoadSettings(s, path.string());
    return s;
}

struct BadSettingsFile {
    std::string name;
    // Makes Kestrun.ini in the folder; false when the platform cannot.
    std::function<bool(const TempDir&)> make;
    Expected expected;
};


std::vector<BadSettingsFile> badSettingsFiles()
{
    std::vector<BadSettingsFile> cases = {
        {"bytes that are never a number",
         [](const TempDir& d) {
             // Setting the top bit puts each byte in 0x80 to 0xFF, so no digit, comma or line end
             // can arise by chance. The two bytes set afterwards are then the only separators: a
             // field of 100 bytes, then one of 799 up to the line end. The fixed seed keeps the
             // content the same in each run.
             std::mt19937 random(7);
             std::string garbage(4000, '\0');
             for (char& c : garbage)
                 c = static_cast<char>(0x80 | (random() & 0x7F));
             garbage[100] = ',';
             garbage[900] = '\n';
             d.write("Kestrun.ini", garbage);
             return true;
         },
         {0.5, 20, 0}},
        {"UTF-16 with a byte-order mark",
         [](const TempDir& d) {
             std::string text = "\xFF\xFE";
             // The braces append two chars, the second a zero byte, which gives little-endian
             // UTF-16 for ASCII text.
             for (char c : std::string("0.3,45,1\r\n"))
                 text += {c, '\0'};
             d.write("Kestrun.ini", text);
             return true;
         },
         {0.5, 20, 0}},
        {"an endless field after a good one",
         [](const TempDir& d) {
             // The good first field is not kept: 0.5 is expected and not 0.3. This differs from a
             // line that is merely cut short, where the fields already complete still count.
             d.write("Kestrun.ini", "0.3," + std::string(100'000, '4'));
             return true;
         },
         {0.5, 20, 0}},
    };
#ifdef _WIN32
    // A settings file that Explorer does not show counts as missing.
    const std::pair<const char*, DWORD> marks[] = {
        {"a file marked hidden", FILE_ATTRIBUTE_HIDDEN},
        {"a file marked system", FILE_ATTRIBUTE_SYSTEM},
        {"a file marked hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
    };
    for (const auto& [name, attributes] : marks) {
        // The capture copies the value under its own name, since a structured binding cannot be
        // captured directly before C++20 and the function runs long after this loop. The file is
        // written first and marked afterwards; if marking fails, the case is skipped.
        cases.push_back({name,
                         [attributes = attributes](const TempDir& d) {
                             const auto path = d.write("Kestrun.ini", "0.3,45,1\r\n");
                             return SetFileAttributesW(path.c_str(), attributes) != 0;
                         },
                         {0.5, 20, 0}});
    }
    cases.push_back({"a file another program holds open without sharing",
                     [](const TempDir& d) {
                         // The hold lasts beyond this function, until the test releases it after
                         // loading.
                         return HeldFile::shared().hold(d.write("Kestrun.ini", "0.3,45,1\r\n"));
                     },
                     {0.5, 20, 0}});
#endif
#ifdef __unix__
    cases.push_back({"a FIFO, which would wait for a writer if it were opened",
                     [](const TempDir& d) {
                         return mkfifo(d.file("Kestrun.ini").c_str(), 0600) == 0;
                     },
                     {0.5, 20, 0}});
    cases.push_back({"a link to itself",
                     [](const TempDir& d) {
                         // A relative target is looked up from the link's own folder, so the link
                         // leads back to itself and opening it fails with too many levels of
                         // links.
                         std::filesystem::create_symlink("Kestrun.ini", d.file("Kestrun.ini"));
                         return true;
                     },
                     {0.5, 20, 0}});
    cases.push_back({"a link to nothing",
                     [](const TempDir& d) {
                         // The link itself exists but its target does not, so looking at the name
                         // and opening the file give different answers.
                         std::filesystem::create_symlink("gone.ini", d.file("Kestrun.ini"));
                         return true;
                     },
                     {0.5, 20, 0}});
#endif
    return cases;
}

class BadSettingsFileTest : public ::testing::TestWithParam<BadSettingsFile> {};

TEST_P(BadSettingsFileTest, GivesTheDefaultsWithoutFailing)
{
    TempDir dir;
    if (!GetParam().make(dir))
        GTEST_SKIP() << "this system cannot make such a file";
    const SimulationSettings s = loaded(dir.file("Kestrun.ini"));
    // Released as soon as the load is done, so that the hold does not reach into the next case.
    HeldFile::shared().release();
    expectSettings(s, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFileTest, ::testing::ValuesIn(badSettingsFiles()),
                         RowName());

#ifdef __unix__
TEST(BadSettingsFile, ANotReadableFileGivesTheDefaults)
{
    TempDir dir;
    const auto path = dir.write("Kestrun.ini", "0.3,45,1\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const UnprivilegedFiles asUser; // root reads a file whatever its mode
    // Without this the test could run with rights that ignore the file mode, and the load would
    // then give 0.3 and 45. The guard is declared after the folder and so ends before it.
    ASSERT_TRUE(UnprivilegedFiles::ordinaryUser());
    expectSettings(loaded(path), {0.5, 20, 0});
}
#endif

// Every way a save that stopped part-way can leave the file: each cut of the
// line reads as the rules say, with the defaults for what is missing.
TEST(BadSettingsFile, AFileCutShortAnywhereReadsWhatIsLeft)
{
    const std::string whole = "0.35,45,2\r\n";
    // Indexed by the number of bytes kept. A missing step gives the default 20, but a step that is
    // present and too small gives 0, as the cut after "0.35,4" shows.
    const Expected afterCut[] = {
        {0.5, 20, 0},  // nothing
        {0.5, 20, 0},  // "0": not above 0
        {0.5, 20, 0},  // "0."
        {0.3, 20, 0},  // "0.3"
        {0.35, 20, 0}, // "0.35"
        {0.35, 20, 0}, // "0.35,"
        {0.35, 0, 0},  // "0.35,4": below 5
        {0.35, 45, 0}, // "0.35,45"
        {0.35, 45, 0}, // "0.35,45,"
        {0.35, 45, 2}, // "0.35,45,2"
        {0.35, 45, 2}, // "0.35,45,2\r"
        {0.35, 45, 2}, // the whole line
    };
    // The line has 11 bytes, so there are 12 cuts from nothing to the whole; a changed line
    // without a changed table stops here instead of reading past the end.
    ASSERT_EQ(std::size(afterCut), whole.size() + 1);
    TempDir dir;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        // The checks sit in a helper that is the same for each cut, so only this trace tells which
        // length failed.
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        const auto path = dir.write("Kestrun.ini", whole.substr(0, length));
        expectSettings(loaded(path), afterCut[length]);
    }
}

#ifdef __unix__
// Opening at the end makes tellg give the size. If the file cannot be opened tellg gives -1, which
// is raised to 0, so a missing file reads as empty and matches neither content in the test below.
std::string wholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Kills a process that is saving a large file at moments spread over the
// save; the target must be the old content or the new, whole, every time.
TEST(SettingsSave, AKillDuringTheSaveNeverLeavesATornFile)
{
    TempDir dir;
    const auto target = dir.file("Kestrun.ini");
    const std::string oldContent = "0.3,45,1\r\n";
    const std::string newContent(8u << 20, '5');
    WriteFileReplacing(target, oldContent);

    const auto saveInChild = [&] {
        const pid_t child = fork();
        if (child == 0) {
            WriteFileReplacing(target, newContent);
            // Leaves without running exit handlers or flushing the output buffers copied from the
            // parent, so the child cannot act as a second test run.
            _exit(0);
        }
        return child;
    };

    // How long a whole save takes from the fork, to spread the kills over it.
    const auto started = std::chrono::steady_clock::now();
    const pid_t probe = saveInChild();
    ASSERT_GT(probe, 0);
    int status = 0;
    waitpid(probe, &status, 0);
    const auto saveTime = std::chrono::steady_clock::now() - started;
    // Proves that an undisturbed save works; otherwise a save that does nothing would keep the old
    // content in each round.
    ASSERT_EQ(wholeFile(target), newContent);

    std::mt19937 random(42);
    // The range is twice the measured time, so kills fall before, during and after the save: if it
    // took 10 ms, the moments run from 0 to 20,000 microseconds.
    std::uniform_int_distribution<long long> moment(0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());
    int keptOld = 0;
    int tookNew = 0;
    int cutTemporaries = 0;
    // Runs at least 40 rounds, then goes on up to 200 only while no kill has hit a half-written
    // temporary.
    for (int round = 0; round < 200 && (round < 40 || cutTemporaries == 0); ++round) {
        // Puts the old content back, so that finding the new one can only come from this round's
        // child.
        WriteFileReplacing(target, oldContent);
        const pid_t child = saveInChild();
        // A failed fork gives -1, and kill with -1 would signal every process this user may
        // signal.
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(child, SIGKILL);
        // Until this wait the child's number cannot be reused, even if it had already finished, so
        // the kill cannot hit another process. Afterwards nothing writes to the folder any more.
        waitpid(child, &status, 0);

        const std::string content = wholeFile(target);
        ASSERT_TRUE(content == oldContent || content == newContent)
            << "round " << round << ": a torn file of " << content.size() << " bytes";
        ++(content == oldContent ? keptOld : tookNew);
        // SIGKILL leaves the temporary behind: nothing can remove it then.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path() == target)
                continue;
            // A leftover of full size was killed between writing and replacing, so it is removed
            // but does not count as cut. Removing leftovers keeps a later round from counting them
            // again.
            if (entry.file_size() < newContent.size())
                ++cutTemporaries;
            std::filesystem::remove(entry.path());
        }
    }
    // Without a kill in the middle of a write the rounds above would prove little, so that counts
    // as a failure.
    EXPECT_GT(cutTemporaries, 0) << "no kill landed while the temporary was being written";
    std::printf("%d kills kept the old file, %d found the new one, %d cut the temporary\n",
                keptOld, tookNew, cutTemporaries);
    RecordProperty("keptOld", keptOld);
    RecordProperty("tookNew", tookNew);
    RecordProperty("cutTemporaries", cutTemporaries);
}
#endif

} // namespace
