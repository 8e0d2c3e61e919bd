#include "renderjob.h"
#include "renderoptions.h"
#include "toolkitmessages.h"

#include "app/startup.h"
#include "platform/appobject.h"
#include "shared/sharedstate.h"

#include <QGuiApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // Runs without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallToolkitMessageFilter();
#ifdef SIGXFSZ
    // A file-size limit is a write that fails, reported like a full disk,
    // rather than the end of the process with a half-written file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Qt sees only the name, so that no option of ours is taken for one of its own.
    int qtArgc = argc > 0 ? 1 : 0;
    QGuiApplication app(qtArgc, argv);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    const ParsedOptions parsed = ParseRenderOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "kestrun-render: %s\n%s%s", parsed.error.c_str(),
                     RenderUsageLine().c_str(), "kestrun-render --help lists the options.\n");
        return kExitRefused;
    }
    if (parsed.options->help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return kExitOk;
    }
    const AppPaths paths = MakeAppPaths(AppObject::exeDirectory().toStdString(), NativeSeparator());
    if (!parsed.options->probe.empty())
        return RunProbe(*parsed.options, paths.SettingsPath);
    return RunRender(*parsed.options, paths.SettingsPath);
}
