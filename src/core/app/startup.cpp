/*
 * Derives the program's file paths and brings settings, playback and menu to their starting state.
 */
#include "app/startup.h"

#include "io/paths.h"
#include "settings/settingsfile.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

AppPaths MakeAppPaths(std::string_view exeDirectory, char separator)
{
    const std::string base = WithTrailingSeparator(std::string(exeDirectory), separator);
    return AppPaths{base + kSettingsFileName, base + kHelpFileName};
}

void InitSimulation(SharedState& state, ModeMenu& menu)
{
    SimulationSettings& s = state.settings;
    // state.paths must be filled before this call.
    LoadSettings(s, state.paths.SettingsPath);
    SetBeta(s, s.Beta); // the file gives Beta alone
    s.TickInterval = kTickIntervalMs;
    state.playback.SceneLoaded = false;
    state.playback.Direction = 1;
    // Follows the load, so the menu check matches the mode now in the settings.
    menu.CheckModeMenu(DisplayModeIndex(s.DisplayMode));
}
