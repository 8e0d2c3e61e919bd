/*
 * Checks the transport as a state machine: a table gives the outcome of every event in every
 * state. The fixture sets up a state from the timer, SceneLoaded and Direction, fires one event
 * through the real functions with fakes for timer, dialog, messages and menu, and reads the three
 * values back. Two separate tests cover what single steps cannot show: a double pause, and the
 * scene data surviving a stop.
 */
#include "app/transport.h"

#include "fakes.h"
#include "recordingarea.h"
#include "scene/loadscene.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

namespace {

// The comparison and the stream output let EXPECT_EQ compare whole states and print them readably
// when they differ.
struct Transport {
    bool timer;
    bool loaded;
    int direction;
    friend bool operator==(const Transport&, const Transport&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Transport& t)
    {
        return os << "{timer " << (t.timer ? "on" : "off") << ", loaded " << t.loaded
                  << ", direction " << t.direction << '}';
    }
};

// The transport's states, named by timer, SceneLoaded and Direction.
constexpr Transport Idle{false, false, 1};
constexpr Transport IdleBack{false, false, -1}; // after a failed read while reversing
constexpr Transport Forward{true, true, 1};
constexpr Transport Reverse{true, true, -1};
constexpr Transport PausedFwd{false, true, 1};
constexpr Transport PausedBack{false, true, -1};
constexpr Transport Free{true, false, 1}; // a cancelled dialog with no scene
constexpr Transport FreeBack{true, false, -1};

// All eight combinations of timer, loaded and direction. The order is fixed by the table below,
// whose columns are found by index: moving a state here means moving its column in every row.
constexpr std::array<Transport, 8> kStates{Idle,      IdleBack,   Forward, Reverse,
                                           PausedFwd, PausedBack, Free,    FreeBack};

enum class Event { Play, Pause, Back, Stop, OpenRead, OpenFailed, OpenCancelled, ModalBox, Mode };

struct Row {
    Event event;
    const char* name;
    // Index 3 is Reverse, for example, so the fourth entry of the Pause row, PausedBack, is where
    // a pause leads from there.
    std::array<Transport, 8> after; // in the order of kStates
};

// One row per event: the state each state goes to.
const Row kTransitions[] = {
    {Event::Play, ">", {Idle, IdleBack, Forward, Forward, Forward, Forward, Free, FreeBack}},
    {Event::Pause, "II", {Idle, IdleBack, PausedFwd, PausedBack, Forward, Reverse, Free, FreeBack}},
    {Event::Back, "<", {Idle, IdleBack, Reverse, Reverse, Reverse, Reverse, Free, FreeBack}},
    {Event::Stop, "stop", {Idle, Idle, Idle, Idle, Idle, Idle, Idle, Idle}},
    {Event::OpenRead, "open, file read",
     {Forward, Reverse, Forward, Reverse, Forward, Reverse, Forward, Reverse}},
    {Event::OpenFailed, "open, read failed",
     {Idle, IdleBack, Idle, IdleBack, Idle, IdleBack, Idle, IdleBack}},
    {Event::OpenCancelled, "open, dialog cancelled",
     {Free, FreeBack, Forward, Reverse, Forward, Reverse, Free, FreeBack}},
    {Event::ModalBox, "modal box opened and closed",
     {Idle, IdleBack, Forward, Reverse, PausedFwd, PausedBack, Free, FreeBack}},
    {Event::Mode, "display mode chosen",
     {Idle, IdleBack, Forward, Reverse, PausedFwd, PausedBack, Free, FreeBack}},
};

class TransportMachine : public ::testing::Test {
protected:
    TransportMachine()
    {
        // The good file has two lines of six numbers; the bad one has a single line of five, which
        // makes the read fail.
        goodScene = dir.write("good.txt", "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n")
                        .string();
        badScene = dir.write("bad.txt", "1,2,3,4,5\r\n").string();
    }

    // Fires one event and checks the side effects that belong to it alone; the caller compares the
    // resulting state. Messages and menu are new in each call, so their counts start from zero.
    void run(Event event, SharedState& state, FakeTimer& timer, RecordingArea& picture)
    {
        RecordingMessages messages;
        RecordingMenu menu;
        bool timerWasEnabled = false;
        switch (event) {
        case Event::Play:
            PressTransportButton(kPlay, state.playback, timer);
            break;
        case Event::Pause:
            PressTransportButton(kPause, state.playback, timer);
            break;
        case Event::Back:
            PressTransportButton(kReverse, state.playback, timer);
            break;
        case Event::Stop:
            PressStop(state.playback, timer, picture);
            break;
        case Event::OpenRead: {
            ScriptedChooser chooser(goodScene);
            LoadSceneFile(state, timer, chooser, messages);
            break;
        }
        case Event::OpenFailed: {
            ScriptedChooser chooser(badScene);
            LoadSceneFile(state, timer, chooser, messages);
            // A failed read must be reported exactly once.
            EXPECT_EQ(messages.shown.size(), 1u);
            break;
        }
        case Event::OpenCancelled: {
            // A chooser without a path plays the cancelled dialog.
            ScriptedChooser chooser;
            LoadSceneFile(state, timer, chooser, messages);
            break;
        }
        case Event::ModalBox:
            // The timer must be off while the box is open. The table then expects its earlier
            // state back, so a paused flight stays paused.
            ShowModalPaused(timer, timerWasEnabled, [&] { EXPECT_FALSE(timer.enabled()); });
            break;
        case Event::Mode:
            // The mode changes the settings and the menu's tick but, by the table, nothing in the
            // transport.
            ChooseDisplayMode(2, state.settings, menu);
            EXPECT_EQ(menu.calls, std::vector<int>{2});
            EXPECT_EQ(state.settings.DisplayMode, DisplayMode::Both);
            break;
        }
    }

    TempDir dir;
    std::string goodScene;
    std::string badScene;
};

// Nine events from eight states make 72 cases, each with a state, timer and picture of its own, so
// no case depends on the one before.
TEST_F(TransportMachine, EveryEventTakesEveryStateWhereTheTableSays)
{
    for (const Row& row : kTransitions) {
        for (std::size_t i = 0; i < kStates.size(); ++i) {
            const Transport before = kStates[i];
            auto state = std::make_unique<SharedState>();
            state->playback.SceneLoaded = before.loaded;
            state->playback.Direction = static_cast<std::int16_t>(before.direction);
            FakeTimer timer(before.timer);
            RecordingArea picture;

            run(row.event, *state, timer, picture);

            const Transport after{timer.enabled(), state->playback.SceneLoaded,
                                  state->playback.Direction};
            EXPECT_EQ(after, row.after[i]) << row.name << " from " << before;
            // Only Stop clears the picture, and it does so even from Idle, where nothing is
            // playing.
            EXPECT_EQ(picture.count(DrawEvent::Kind::Clear), row.event == Event::Stop ? 1 : 0)
                << row.name << " from " << before;
        }
    }
}

// The second press must resume the flight and keep its direction, not fall back to forward.
TEST(TransportButtons, PauseTwiceWhileReversingResumesInReverse)
{
    PlaybackState playback{true, -1};
    FakeTimer timer(true);
    PressTransportButton(kPause, playback, timer);
    EXPECT_FALSE(timer.enabled());
    PressTransportButton(kPause, playback, timer);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(playback.Direction, -1);
}

TEST(TransportButtons, StopLeavesTheSceneInMemory)
{
    auto state = std::make_unique<SharedState>();
    // Marks the last of the three segments, so that both the count and the points would show a
    // wipe. Stop resets SceneLoaded, as the table says, but must not touch this data.
    state->scene.SegmentCount = 3;
    state->scene.ScenePoints[2][5].z = 42.0;
    FakeTimer timer(true);
    RecordingArea picture;
    PressStop(state->playback, timer, picture);
    EXPECT_EQ(state->scene.SegmentCount, 3);
    EXPECT_EQ(state->scene.ScenePoints[2][5].z, 42.0);
}

} // namespace
