#pragma once

#include <optional>
#include <string>
#include <vector>

struct SimulationSettings;

enum class FrameFormat { Png, Svg };

struct RenderOptions {
    std::string scenePath;
    // Unset values come from the settings file, as in the window.
    std::optional<int> betaPosition; // the settings dialog's bar: Beta = position / 20
    std::optional<int> stepDx;
    std::optional<int> displayMode;
    int direction = 1;
    int frames = 50;
    int every = 1;
    std::string outDir = ".";
    FrameFormat format = FrameFormat::Png;
    std::string sheetPath; // empty: no contact sheet
    bool help = false;
};

inline constexpr int kMaxFrames = 9999; // four digits keep the file names in order

struct ParsedOptions {
    std::optional<RenderOptions> options;
    std::string error; // what was wrong, when options is empty
};

// The arguments after the program's name. Values are checked against the
// rules the window applies: Beta on the 0.05 grid from 0.05 to 0.95, the
// step a multiple of 5 from 0 to 100.
ParsedOptions ParseRenderOptions(const std::vector<std::string>& args);

std::string RenderUsage();

// The settings as read from the file, with the options laid over them and
// InvGamma derived the way the program derives it.
void ApplyRenderOptions(const RenderOptions& options, SimulationSettings& settings);

// "frame_0007.png": numbered by tick, so that the names sort in flight order.
std::string FrameFileName(int frame, FrameFormat format);
