#include "renderjob.h"
#include "renderoptions.h"
#include "saying.h"
#include "toolkitmessages.h"

#include "app/startup.h"
#include "io/filereplacer.h"
#include "io/paths.h"
#include "shared/sharedstate.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tool draws into images only. Qt's offscreen platform serves that on any
// machine, so it is chosen here whatever the environment names: a platform
// that cannot start (a missing display, a misspelt name) would otherwise end
// the run. Without GLX it never connects to a display, and no desktop theme
// plugin is loaded for it. Fonts still come from the system's font
// configuration, for the legend and the contact sheet.
std::unique_ptr<QGuiApplication> startPictureToolkit(char* programName)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    InstallToolkitMessageFilter();
    // Qt sees only the name, so that no option of ours is taken for one of its own.
    static int qtArgc = 1;
    static char* qtArgv[] = {programName, nullptr};
    return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef SIGXFSZ
    // A file-size limit is a write that fails, reported like a full disk,
    // rather than the end of the process with a half-written file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    RemoveTemporariesOnInterrupt();

    // The arguments' bytes as they came: a file name that is not UTF-8 is
    // the user's, and reaches the system unchanged.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = ParseRenderOptions(args);
    if (!parsed.options) {
        Say(stderr, "kestrun-render: %s\n%s%s", parsed.error.c_str(),
            RenderUsageLine().c_str(), "kestrun-render --help lists the options.\n");
        return kExitRefused;
    }
    if (parsed.options->help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return kExitOk;
    }
    const AppPaths paths = MakeAppPaths(ExecutableDirectory(), NativeSeparator());
    // A probe draws nothing: it needs no toolkit at all.
    if (!parsed.options->probe.empty())
        return RunProbe(*parsed.options, paths.SettingsPath);
    char fallbackName[] = "kestrun-render";
    const auto toolkit = startPictureToolkit(argc > 0 ? argv[0] : fallbackName);
    return RunRender(*parsed.options, paths.SettingsPath);
}
