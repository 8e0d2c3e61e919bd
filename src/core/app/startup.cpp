#include "app/startup.h"

#include "settings/settingsfile.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <filesystem>

std::string WithTrailingSeparator(std::string directory, char separator)
{
    if (directory.empty() || directory.back() != separator)
        directory.push_back(separator);
    return directory;
}

AppPaths MakeAppPaths(std::string_view exeDirectory, char separator)
{
    const std::string base = WithTrailingSeparator(std::string(exeDirectory), separator);
    return AppPaths{base + kSettingsFileName, base + kHelpFileName};
}

char NativeSeparator()
{
    return static_cast<char>(std::filesystem::path::preferred_separator);
}

void InitSimulation(SharedState& state, ModeMenu& menu)
{
    SimulationSettings& s = state.settings;
    LoadSettings(s, state.paths.SettingsPath);
    DeriveInvGamma(s);
    s.TickInterval = kTickIntervalMs;
    state.playback.SceneLoaded = false;
    state.playback.Direction = 1;
    menu.CheckModeMenu(s.DisplayMode);
}
