/*
 * Checks how the three settings, beta, step and display mode, travel between SimulationSettings
 * and a one-line text file. LoadSettings is run on a table of file contents and on unreadable
 * input, FormatSettingsLine and SaveSettings on values that must read back unchanged. Failed saves
 * are provoked with SpoiledSave, which has to be alive while the save runs and gone before the
 * file is examined. The last test follows such a failure up to the message and status of
 * SaveSettingsAtUnload.
 */
#include "settings/settingsfile.h"

#include "fakes.h"
#include "filesizelimit.h"
#include "io/fieldreader.h"
#include "io/refusaltext.h"
#include "shared/sharedstate.h"
#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <optional>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// One file content and the settings it must yield. Beta snaps down to twentieths and the step down
// to fives, so 0.37 becomes 0.35 and 7.5 becomes 5, but a tiny positive beta is raised to 0.05.
// Beta outside the open range 0 to 1 becomes 0.5, a step below 0 or above 100 becomes 20, and a
// mode other than 0, 1 or 2 becomes 0. An empty step field counts as 0, while a missing one gives
// 20.
struct ReadCase {
    const char* name;
    const char* content; // nullptr: no file at all
    double beta;
    int step;
    int mode;
};

// Loads into settings prefilled with values that no row expects, so a field the reader leaves
// alone shows up as a failure instead of passing as a default.
SimulationSettings loadFrom(const TempDir& dir, const ReadCase& c)
{
    const auto path = dir.file("Kestrun.ini");
    // A null content leaves the path without a file, which differs from writing an empty one.
    if (c.content != nullptr)
        dir.write("Kestrun.ini", c.content);
    SimulationSettings s;
    s.Beta = 0.123; // anything the reader must overwrite
    s.StepDx = 77;
    s.DisplayMode = static_cast<DisplayMode>(9);
    LoadSettings(s, path.string());
    return s;
}

// Each row of the value table, one file per row, and the file-level cases.
const ReadCase kReadCases[] = {
    {"values on the grid", "0.35,35,0\r\n", 0.35, 35, 0},
    {"values between grid steps snap down", "0.37,37,1\r\n", 0.35, 35, 1},
    {"tiny beta becomes the smallest step, small step becomes 0", "0.01,3,2\r\n", 0.05, 0, 2},
    {"beta just under 1, half step, fractional mode", "0.999,7.5,1.5\r\n", 0.95, 5, 0},
    {"zero beta, zero step, mode 3", "0,0,3\r\n", 0.5, 0, 0},
    {"beta 1, step 100, mode -1", "1,100,-1\r\n", 0.5, 100, 0},
    {"negative beta, step over 100, empty mode", "-0.2,101,\r\n", 0.5, 20, 0},
    {"letters everywhere but a negative step", "abc,-5,xyz\r\n", 0.5, 20, 0},
    {"empty beta and step, mode missing", ",\r\n", 0.5, 0, 0},
    {"no file", nullptr, 0.5, 20, 0},
    {"empty file", "", 0.5, 20, 0},
    {"only beta", "0.3", 0.3, 20, 0},
    {"only beta and its line end", "0.3\r\n", 0.3, 20, 0},
    {"an empty line after beta is an empty step field", "0.3\r\n\r\n", 0.3, 0, 0},
    {"unacceptable field does not stop reading", "letters,40,1\r\n", 0.5, 40, 1},
    {"three lines read like one", "0.7\r\n45\r\n2\r\n", 0.7, 45, 2},
    {"fourth field and beyond are ignored", "0.7,45,2,junk,\"\r\n", 0.7, 45, 2},
    {"empty second field", "0.5,,1\r\n", 0.5, 0, 1},
    {"blanks before fields are skipped", "  0.25,  15 ,\t1\r\n", 0.25, 15, 1},
    {"LF-only line ends", "0.8\n30\n1\n", 0.8, 30, 1},
    {"exponent notation", "4.5e-1,2e1,1e0", 0.45, 20, 1},
    {"number out of double range is not a number", "1e999,30,1", 0.5, 30, 1},
    {"a quoted number is text", "\"0.4\",30,1", 0.5, 30, 1},
};

// The values that also stand in the table's row without a file.
void expectDefaults(const SimulationSettings& s)
{
    EXPECT_DOUBLE_EQ(s.Beta, 0.5);
    EXPECT_EQ(s.StepDx, 20);
    EXPECT_EQ(s.DisplayMode, DisplayMode::Relativistic);
}

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, YieldsTheValuesOnTheGridOrTheDefaults)
{
    TempDir dir;
    const ReadCase& c = GetParam();
    const SimulationSettings s = loadFrom(dir, c);
    EXPECT_DOUBLE_EQ(s.Beta, c.beta);
    EXPECT_EQ(s.StepDx, c.step);
    EXPECT_EQ(DisplayModeIndex(s.DisplayMode), c.mode);
}

// Puts the row's name into failure output; GoogleTest finds it because it shares the namespace of
// ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Files, SettingsRead, ::testing::ValuesIn(kReadCases), RowName());

// One character over the limit makes the field unreadable, and then 0.3 and 45, good on their own,
// are given up as well. This differs from a readable field that is no number, which costs just its
// own value.
TEST(SettingsReadFailure, AFieldThatCannotBeReadGivesTheDefaultsForAllThree)
{
    TempDir dir;
    const std::string longField(FieldReader::kMaxFieldLength + 1, '7');
    dir.write("Kestrun.ini", "0.3,45," + longField);
    SimulationSettings s;
    LoadSettings(s, dir.file("Kestrun.ini").string());
    expectDefaults(s);
}

TEST(SettingsReadFailure, NulBytesAndBinaryGarbageAreNotNumbers)
{
    TempDir dir;
    // The explicit length is needed because a string built from the bare literal would end at the
    // first NUL. The literal has 9 characters, so the count of 10 also takes in its terminating
    // NUL as the end of the third field.
    dir.write("Kestrun.ini", std::string("\0\0\xff,30,\x01\x02", 10));
    SimulationSettings s;
    LoadSettings(s, dir.file("Kestrun.ini").string());
    EXPECT_DOUBLE_EQ(s.Beta, 0.5);
    EXPECT_EQ(s.StepDx, 30);
    EXPECT_EQ(s.DisplayMode, DisplayMode::Relativistic);
}

// The name exists but cannot be read as a file; loading must fall back to the defaults.
TEST(SettingsReadFailure, ADirectoryNamedLikeTheFileCountsAsMissing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("Kestrun.ini"));
    SimulationSettings s;
    LoadSettings(s, dir.file("Kestrun.ini").string());
    expectDefaults(s);
}

TEST(SettingsWrite, WritesOneLineEndedByCrLf)
{
    SimulationSettings s;
    s.Beta = 0.5;
    s.StepDx = 20;
    s.DisplayMode = DisplayMode::Relativistic;
    EXPECT_EQ(FormatSettingsLine(s), "0.5,20,0\r\n");
    s.Beta = 0.95;
    s.StepDx = 100;
    s.DisplayMode = DisplayMode::Both;
    EXPECT_EQ(FormatSettingsLine(s), "0.95,100,2\r\n");
}

// Goes through 19 betas, 21 steps and 3 modes, 1197 round trips. Beta is compared exactly, so the
// written text has to parse back to the same double as k / 20.0; a snap that rounded 0.35 down to
// 0.3 on reading would be caught here.
TEST(SettingsWrite, EveryValueTheWriterProducesReadsBackUnchanged)
{
    TempDir dir;
    const std::string path = dir.file("Kestrun.ini").string();
    for (int k = 1; k <= 19; ++k) {
        for (int step = 0; step <= 100; step += 5) {
            for (int mode = 0; mode <= 2; ++mode) {
                SimulationSettings written;
                written.Beta = k / 20.0;
                written.StepDx = static_cast<std::int16_t>(step);
                written.DisplayMode = static_cast<DisplayMode>(mode);
                SaveSettings(written, path);
                SimulationSettings read;
                LoadSettings(read, path);
                ASSERT_EQ(read.Beta, written.Beta) << "k=" << k;
                ASSERT_EQ(read.StepDx, written.StepDx);
                ASSERT_EQ(read.DisplayMode, written.DisplayMode);
            }
        }
    }
}

// Makes every save of this test fail, for root too: on Linux a file-size
// limit below the settings line, on Windows a read-only target.
class SpoiledSave {
public:
    // Takes effect on construction and lasts until destruction, so callers put it in a block of
    // its own around the save. The limit of 4 is less than the 10 characters of a line such as
    // "0.9,10,2\r\n".
    explicit SpoiledSave(const std::filesystem::path& target)
#ifdef __unix__
        : m_limit(4)
#endif
    {
#ifdef _WIN32
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
        m_target = target;
#else
        (void)target;
#endif
    }
    ~SpoiledSave()
    {
#ifdef _WIN32
        // Lifts the read-only attribute again, as Windows refuses to delete a file that carries
        // it.
        SetFileAttributesW(m_target.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    }

private:
#ifdef __unix__
    FileSizeLimit m_limit;
#else
    std::filesystem::path m_target;
#endif
};

// Gives bare file names without the directory. The iteration order is unspecified, so a comparison
// with more than one expected name would need sorting first.
std::vector<std::filesystem::path> namesIn(const TempDir& dir)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    return names;
}

TEST(SettingsWrite, AFailedWriteReportsTheErrorAndLeavesTheOldFileWhole)
{
    TempDir dir;
    const auto path = dir.write("Kestrun.ini", "0.3,45,1\r\n");
    SimulationSettings s;
    s.Beta = 0.9;
    s.StepDx = 10;
    s.DisplayMode = DisplayMode::Both;
    {
        // The inner block ends the spoiling before the file is read back and the directory is
        // listed.
        const SpoiledSave spoiled(path);
        EXPECT_THROW(SaveSettings(s, path.string()), std::system_error);
    }
    EXPECT_EQ(TempDir::read(path), "0.3,45,1\r\n");
    EXPECT_EQ(namesIn(dir), std::vector<std::filesystem::path>{"Kestrun.ini"}) << "a temporary was left";
}

// Here the save fails without SpoiledSave, because a directory already holds the target's name.
// The directory must survive and no other entry may appear beside it.
TEST(SettingsWrite, AFolderInTheFilesPlaceIsRefusedAndNothingIsLeft)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("Kestrun.ini"));
    SimulationSettings s;
    s.Beta = 0.5;
    EXPECT_THROW(SaveSettings(s, dir.file("Kestrun.ini").string()), std::system_error);
    EXPECT_EQ(namesIn(dir), std::vector<std::filesystem::path>{"Kestrun.ini"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Kestrun.ini")));
}

// The unload's message says that the settings were not saved, names the
// settings file and gives the system's words for the failure, nothing of the
// program's own (English) text nor the name of the temporary file; the run
// then ends with status 1.
TEST(SettingsAtUnload, ShowsTheFileAndTheSystemsWordsWhenItCannotWrite)
{
    TempDir dir;
    const std::string path = dir.write("Kestrun.ini", "0.3,45,1\r\n").string();
    SimulationSettings s;
    s.Beta = 0.9;
    s.StepDx = 10;
    s.DisplayMode = DisplayMode::Both;

    // First a save that works: status 0, no message, and the file now holds the line that the
    // failed save further down must leave in place.
    RecordingMessages messages;
    EXPECT_EQ(SaveSettingsAtUnload(s, path, messages), 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(TempDir::read(path), "0.9,10,2\r\n");

    // Saving directly under the same conditions yields the exception itself; its code supplies the
    // system's words expected in the message, and its what() the text that must not appear there.
    std::optional<std::system_error> failure;
    {
        const SpoiledSave spoiled(path);
        try {
            SaveSettings(s, path);
        } catch (const std::system_error& error) {
            failure = error;
        }
        ASSERT_TRUE(failure.has_value());
        // Changes beta so that a save that got through would be noticed: the file would no longer
        // start with 0.9.
        s.Beta = 0.25;
        EXPECT_EQ(SaveSettingsAtUnload(s, path, messages), 1);
    }
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& shown = messages.shown.front();
    // The windows speak Japanese: the system's reason too.
    EXPECT_EQ(shown, "設定の保存に失敗しました。\n" + path + "：" + SystemWords(failure->code(), Language::Japanese));
    EXPECT_EQ(shown.find(".tmp"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(failure->what()), std::string::npos) << shown;
    // Still the line from the first, successful save.
    EXPECT_EQ(TempDir::read(path), "0.9,10,2\r\n");
}

} // namespace
