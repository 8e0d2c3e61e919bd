#pragma once

#include <cstdint>
#include <ostream>

// What the design says the user meets, written out by hand, for the tests of
// both front ends: each checks its own windows against these rows, never
// against the core's tables that the windows are built from.

// The transport buttons, left to right, in pixels of the button frame.
struct TransportButtonCase {
    const char* name;       // "CmdCtrl", "CmdStop", "CmdEject"
    std::int16_t index;     // the CmdCtrl element, -1 for the others
    int left, top, width, height;
    const char* caption;
    const char* toolTip;
    bool bold;              // 12 pt bold "ＭＳ Ｐゴシック" or its replacement
};

inline constexpr TransportButtonCase kTransportButtonCases[] = {
    {"CmdCtrl", 2, 8, 16, 25, 25, "<", "逆再生", true},
    {"CmdCtrl", 1, 40, 16, 25, 25, "II", "一時停止/再開", true},
    {"CmdCtrl", 0, 72, 16, 25, 25, ">", "再生", true},
    {"CmdStop", -1, 120, 16, 25, 25, "■", "閉じる", false},
    {"CmdEject", -1, 152, 16, 25, 25, "▲", "開く", false},
};

// The flight keys, pressed in turn while the picture has the focus after a
// scene was opened (so that it plays forwards), and what each leaves.
enum class PressedKey { Space, Right, Left, Escape };

struct FlightKeyStep {
    const char* what;
    PressedKey key;
    bool timerOn;
    bool sceneLoaded;
    std::int16_t direction;
};

inline constexpr FlightKeyStep kFlightKeySteps[] = {
    {"Space pauses", PressedKey::Space, false, true, 1},
    {"Space resumes forwards", PressedKey::Space, true, true, 1},
    {"Left plays in reverse", PressedKey::Left, true, true, -1},
    {"Space pauses the reverse", PressedKey::Space, false, true, -1},
    {"Space resumes in reverse", PressedKey::Space, true, true, -1},
    {"Right plays forwards", PressedKey::Right, true, true, 1},
    {"Left while playing reverses", PressedKey::Left, true, true, -1},
    {"Esc stops", PressedKey::Escape, false, false, 1},
    {"Right after the stop moves nothing", PressedKey::Right, false, false, 1},
    {"Space after the stop moves nothing", PressedKey::Space, false, false, 1},
};

// The settings dialog as it opens on the stored settings.
struct SettingsLoadCase {
    const char* name;
    double beta;
    std::int16_t stepDx;
    int betaPosition;
    const char* betaLabel;
    int stepPosition;
    const char* stepLabel;
};

inline void PrintTo(const SettingsLoadCase& c, std::ostream* os)
{
    *os << c.name;
}

inline constexpr SettingsLoadCase kSettingsLoadCases[] = {
    {"defaults", 0.5, 20, 10, "0.5", 4, "20"},
    {"lower_ends", 0.05, 5, 1, "0.05", 1, "5"},
    {"upper_ends", 0.95, 100, 19, "0.95", 20, "100"},
    {"beta_a_hair_above_its_step", 0.35, 35, 7, "0.35", 7, "35"},
    {"step_0_from_the_settings_file", 0.5, 0, 10, "0.5", 1, "0"},
};

// The settings dialog: its client area, and each control's caption and
// place in pixels. The frame's labels and bars are placed from the frame's
// top left (16, 16); a label's width 0: it takes the size of its text.
inline constexpr int kOptionClientWidth = 296;
inline constexpr int kOptionClientHeight = 142;
inline constexpr int kOptionFrameLeft = 16;
inline constexpr int kOptionFrameTop = 16;

struct OptionControlCase {
    const char* name;   // "fraOpt", "lblOpt", "lblVar", "scbOpt", "cmdOK", "cmdCancel"
    std::int16_t index; // the element of lblOpt, lblVar and scbOpt; -1 for the others
    const char* caption;
    bool inFrame;
    int left, top, width, height;
    int maximum;        // a bar's; its minimum is 1, its changes 1 and 2
};

inline constexpr OptionControlCase kOptionControlCases[] = {
    {"fraOpt", -1, "値の設定", false, 16, 16, 241, 73, 0},
    {"lblOpt", 0, "β :", true, 24, 16, 0, 0, 0},
    {"lblOpt", 1, "dx :", true, 24, 48, 0, 0, 0},
    {"lblVar", 0, "", true, 56, 16, 41, 17, 0},
    {"lblVar", 1, "", true, 56, 48, 41, 17, 0},
    {"scbOpt", 0, "", true, 112, 16, 113, 17, 19},
    {"scbOpt", 1, "", true, 112, 48, 113, 17, 20},
    {"cmdOK", -1, "OK", false, 56, 104, 81, 25, 0},
    {"cmdCancel", -1, "キャンセル", false, 160, 104, 81, 25, 0},
};

// OK after the bars were moved (position 0: the bar left alone): what the
// settings then hold. Opened on beta 0.5 and the given step.
struct OptionOkCase {
    const char* name;
    std::int16_t stepDx;
    int betaPosition;
    int stepPosition;
    double beta;
    double invGamma;
    int storedStep;
};

inline void PrintTo(const OptionOkCase& c, std::ostream* os)
{
    *os << c.name;
}

inline constexpr OptionOkCase kOptionOkCases[] = {
    {"untouched bars store again and derive 1/gamma", 20, 0, 0, 0.5, 0.8660254, 20},
    {"moved bars", 20, 12, 7, 0.6, 0.8, 35},
    {"step 0 from the file becomes the bar's minimum, 5", 0, 0, 0, 0.5, 0.8660254, 5},
    {"both bars at their highest", 20, 19, 20, 0.95, 0.3122499, 100},
};
