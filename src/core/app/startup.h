#pragma once

#include <string>
#include <string_view>

struct AppPaths;
struct SharedState;
class ModeMenu;

inline constexpr char kSettingsFileName[] = "Kestrun.ini";
inline constexpr char kHelpFileName[] = "help.html";

// SettingsPath and HelpPath beside the executable.
AppPaths MakeAppPaths(std::string_view exeDirectory, char separator);

// Reads the settings, derives InvGamma, resets the playback state and ticks
// the display-mode menu.
void InitSimulation(SharedState& state, ModeMenu& menu);
