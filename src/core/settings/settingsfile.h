#pragma once

#include "shared/sharedstate.h"

#include <iosfwd>
#include <string>

class MessageSink;

// The settings file holds one line: Beta,StepDx,DisplayMode followed by CR LF.

inline constexpr double kDefaultBeta = 0.5;
inline constexpr int kDefaultStepDx = 20;
inline constexpr DisplayMode kDefaultDisplayMode = DisplayMode::Relativistic;

// Sets Beta, StepDx and DisplayMode from the file at settingsPath (UTF-8),
// brought onto the dialog's grids, or to their defaults. Never fails and
// reports nothing; leaves InvGamma alone.
void LoadSettings(SimulationSettings& settings, const std::string& settingsPath);

// The same rules for the content of a file already opened.
void LoadSettingsFrom(SimulationSettings& settings, std::istream& in);

// The exact bytes the file holds for these settings.
std::string FormatSettingsLine(const SimulationSettings& settings);

// Replaces the file atomically. Throws std::system_error, carrying the
// system's description, when the file cannot be written; the old file is
// then left whole.
void SaveSettings(const SimulationSettings& settings, const std::string& settingsPath);

// The main window's unload: writes the settings and returns the program's
// exit status, 0. When they cannot be written the user is told that the
// settings were not saved, with the file's name and the system's own
// description of the failure, in the system's language, and the status is 1;
// the old file is left whole.
int SaveSettingsAtUnload(const SimulationSettings& settings, const std::string& settingsPath,
                         MessageSink& messages);
