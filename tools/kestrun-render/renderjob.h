#pragma once

#include <string>

struct RenderOptions;

inline constexpr int kExitOk = 0;
inline constexpr int kExitOutputFailed = 1; // a frame or the sheet could not be written
inline constexpr int kExitRefused = 2;      // a bad option, or a scene the program refuses

// Flies the scene tick by tick with the program's own AdvanceFrame and
// writes the frames the options ask for. The settings file at settingsPath
// gives every value the options leave open; it is never written. Reports
// on stderr and returns the exit status.
int RunRender(const RenderOptions& options, const std::string& settingsPath);

// Prints what the traveller sees of the point options.probe at the speed of
// the options and the settings file, as lines or as JSON; draws nothing.
// A point that is malformed or on the z axis is refused with exit status 2.
int RunProbe(const RenderOptions& options, const std::string& settingsPath);
