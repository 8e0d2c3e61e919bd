/*
 * Runs LoadSceneFile once for each outcome of choosing a file and checks what it leaves in the
 * timer, the shared state and the messages. Each row of the table names a choice and the state
 * before and after; choose prepares the matching file in a temporary directory, and a scripted
 * Chooser hands its path over while watching the timer. The flight must be paused before the
 * chooser is asked, and the timer is then switched on or off by the outcome.
 */
#include "scene/loadscene.h"

#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "fakes.h"
#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef __unix__
#include <sys/stat.h>
#endif

namespace {

// Answers with a scripted path and notes whether the flight was paused meanwhile.
class Chooser : public FileChooser {
public:
    // Keeps a reference to the timer, which must outlive the chooser.
    Chooser(const TimerSwitch& timer, std::optional<std::string> answer)
        : m_timer(timer), m_answer(std::move(answer)) {}
    std::optional<std::string> chooseFile() override
    {
        ++calls;
        // Once true it stays true, so a later call with the timer off cannot hide an earlier one
        // with it on.
        timerOnWhileChoosing = timerOnWhileChoosing || m_timer.enabled();
        return m_answer;
    }
    int calls = 0;
    bool timerOnWhileChoosing = false;

private:
    const TimerSwitch& m_timer;
    std::optional<std::string> m_answer;
};

enum class Choice { Good, Bad, GoodWithLeadingBlanks, Cancel, Directory, Missing, Fifo };

struct LoadCase {
    const char* name;
    Choice choice;
    bool timerBefore;
    bool loadedBefore;
    bool timerAfter;
    bool loadedAfter;
    bool message;
};

// A cancel ends with the timer on whatever it was before, even with no scene loaded. A refused
// file ends with it off and SceneLoaded false, even if a scene was flying.
const LoadCase kLoadCases[] = {
    {"good file starts the flight", Choice::Good, false, false, true, true, false},
    {"good file while flying", Choice::Good, true, true, true, true, false},
    {"leading blanks of the name are removed", Choice::GoodWithLeadingBlanks, false, false,
     true, true, false},
    {"bad file stops the flight", Choice::Bad, true, true, false, false, true},
    {"cancel resumes a paused flight", Choice::Cancel, false, true, true, true, false},
    {"cancel with no scene starts the timer", Choice::Cancel, false, false, true, false, false},
    {"cancel while flying", Choice::Cancel, true, true, true, true, false},
    {"directory is refused", Choice::Directory, true, true, false, false, true},
    {"missing file is refused", Choice::Missing, false, false, false, false, true},
#ifdef __unix__
    {"fifo is refused without blocking", Choice::Fifo, true, true, false, false, true},
#endif
};

// Returns nullopt for a cancel, but also when the fifo cannot be made; the test tells the two
// apart by the choice.
std::optional<std::string> choose(const TempDir& dir, Choice choice)
{
    switch (choice) {
    case Choice::Good:
        return dir.write("good.txt", "10,0,0,10,0,10\r\n20,0,0,20,0,10\r\n").string();
    case Choice::GoodWithLeadingBlanks:
        return "   " + dir.write("good.txt", "10,0,0,10,0,10\r\n20,0,0,20,0,10\r\n").string();
    case Choice::Bad:
        // The first line is the good file's own, so the second, lying on the axis x = y = 0, is
        // what gets the file refused after a valid start.
        return dir.write("bad.txt", "10,0,0,10,0,10\r\n0,0,1,0,0,2\r\n").string();
    case Choice::Cancel:
        return std::nullopt;
    case Choice::Directory:
        std::filesystem::create_directory(dir.file("scene"));
        return dir.file("scene").string();
    case Choice::Missing:
        return dir.file("nothing here.txt").string();
    case Choice::Fifo:
#ifdef __unix__
        // Opening a fifo for reading normally waits for a writer, and none ever comes here, so a
        // loader that simply opened it would hang the test.
        if (mkfifo(dir.file("fifo").c_str(), 0600) != 0)
            return std::nullopt;
#endif
        return dir.file("fifo").string();
    }
    return std::nullopt;
}

class LoadScene : public ::testing::TestWithParam<LoadCase> {};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

TEST_P(LoadScene, SwitchesTheTimerAndSceneLoadedByOutcome)
{
    const LoadCase& c = GetParam();
    TempDir dir;
    const std::optional<std::string> answer = choose(dir, c.choice);
    ASSERT_TRUE(answer.has_value() || c.choice == Choice::Cancel) << "cannot prepare the file";

    auto state = std::make_unique<SharedState>();
    state->playback.SceneLoaded = c.loadedBefore;
    state->playback.Direction = -1;
    state->settings.Beta = 0.65;
    state->settings.StepDx = 35;
    state->settings.DisplayMode = DisplayMode::Both;
    // A count that no test file yields, so an untouched scene can be told from one that was read,
    // which has 2 segments.
    state->scene.SegmentCount = 7;
    FakeTimer timer(c.timerBefore);
    Chooser chooser(timer, answer);
    RecordingMessages messages;

    LoadSceneFile(*state, timer, chooser, messages);

    EXPECT_EQ(chooser.calls, 1);
    EXPECT_FALSE(chooser.timerOnWhileChoosing);
    EXPECT_EQ(timer.enabled(), c.timerAfter);
    EXPECT_EQ(state->playback.SceneLoaded, c.loadedAfter);
    EXPECT_EQ(state->playback.Direction, -1);
    EXPECT_EQ(state->settings.Beta, 0.65);
    EXPECT_EQ(state->settings.StepDx, 35);
    EXPECT_EQ(state->settings.DisplayMode, DisplayMode::Both);
    // The timer also runs after a cancel, so that case is excluded: nothing was read and the count
    // must still be 7. The same holds for a refused file, even one whose first line was valid.
    const bool read = c.timerAfter && c.choice != Choice::Cancel;
    EXPECT_EQ(state->scene.SegmentCount, read ? 2 : 7);
    if (c.message) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], "ﾃﾞｰﾀの読込に失敗しました。");
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
}

// The case names contain blanks, which gtest does not accept in test names, so RowName supplies
// the names.
INSTANTIATE_TEST_SUITE_P(Outcomes, LoadScene, ::testing::ValuesIn(kLoadCases), RowName());

} // namespace
