/*
 * Builds the shared state and the window, then hands control to Qt's event loop. Main turns away a
 * second instance before StartProgram builds anything, and keeps the program in a local that
 * outlives the loop.
 */
#include "program/mainprogram.h"

#include "forms/frmmain.h"
#include "app/startup.h"
#include "io/paths.h"
#include "platform/appobject.h"
#include "platform/sessionend.h"
#include "shared/sharedstate.h"

#include <QApplication>

// Defaulted here because unique_ptr can only delete SharedState and frmmain where both are
// complete types.
MainProgram::MainProgram() = default;
MainProgram::~MainProgram() = default;
MainProgram::MainProgram(MainProgram&&) noexcept = default;
MainProgram& MainProgram::operator=(MainProgram&&) noexcept = default;

MainProgram StartProgram(const std::string& exeDirectory)
{
    MainProgram program;
    program.state = std::make_unique<SharedState>();
    program.state->paths = MakeAppPaths(exeDirectory, NativeSeparator());
    // InitSimulation ticks the mode menu, so the window exists (hidden) first.
    program.window = std::make_unique<frmmain>(*program.state);
    InitSimulation(*program.state, *program.window);
    program.window->LayoutMainWindow();
    program.window->show();
    return program;
}

int Main()
{
    MainProgram program;
    // The callback can run before StartProgram has made the window, hence the null test.
    const SessionEnd sessionEnd([&program] {
        if (program.window)
            program.window->close();
    });
    const SingleInstance instance;
    if (instance.previousInstance())
        return 0;
    // The window's close handler ends the loop itself, after saving.
    QApplication::setQuitOnLastWindowClosed(false);
    program = StartProgram(ExecutableDirectory());
    return QApplication::exec();
}
