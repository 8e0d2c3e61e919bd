#pragma once

#include <string>
#include <string_view>

struct AppPaths;
struct SharedState;
class ModeMenu;

inline constexpr char kSettingsFileName[] = "Kestrun.ini";
inline constexpr char kHelpFileName[] = "help.html";

// The executable's directory with exactly one trailing separator: a root
// directory already ends with one, others get it appended.
std::string WithTrailingSeparator(std::string directory, char separator);

// The folder of the running program in UTF-8, as the system names it: no
// trailing separator except for a root such as "C:\". Empty when the system
// cannot tell.
std::string ExecutableDirectory();

// SettingsPath and HelpPath beside the executable.
AppPaths MakeAppPaths(std::string_view exeDirectory, char separator);

// The platform's own separator, used wherever paths are put together.
char NativeSeparator();

// Reads the settings, derives InvGamma, resets the playback state and ticks
// the display-mode menu.
void InitSimulation(SharedState& state, ModeMenu& menu);
