#include "app/startup.h"

#include "io/textfile.h"
#include "settings/settingsfile.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::filesystem::path executablePath()
{
#ifdef _WIN32
    // The name may be longer than MAX_PATH; a full buffer means it was cut.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
#else
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
#endif
}

} // namespace

std::string ExecutableDirectory()
{
    const std::filesystem::path self = executablePath();
    return self.empty() ? std::string() : PathToUtf8(self.parent_path());
}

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
    s.InvGamma = InvGammaOf(s.Beta);
    s.TickInterval = kTickIntervalMs;
    state.playback.SceneLoaded = false;
    state.playback.Direction = 1;
    menu.CheckModeMenu(DisplayModeIndex(s.DisplayMode));
}
