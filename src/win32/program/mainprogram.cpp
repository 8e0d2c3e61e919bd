/*
 * Takes the program from the single-instance check to its exit status. The shared state is built
 * first, then the window that refers to it, then the simulation set-up that needs both, and the
 * message loop runs last.
 */
#include "program/mainprogram.h"

#include "app/startup.h"
#include "io/paths.h"
#include "forms/frmmain.h"
#include "platform/appobject.h"
#include "shared/sharedstate.h"

// Defaulted here because unique_ptr needs the whole type to delete it, and the header only
// forward-declares both.
MainProgram::MainProgram() = default;
MainProgram::~MainProgram() = default;
MainProgram::MainProgram(MainProgram&&) noexcept = default;
MainProgram& MainProgram::operator=(MainProgram&&) noexcept = default;

MainProgram StartProgram(const std::string& exeDirectory, int showCommand)
{
    MainProgram program;
    program.state = std::make_unique<SharedState>();
    program.state->paths = MakeAppPaths(exeDirectory, '\\');
    // InitSimulation ticks the mode menu, so the window exists (hidden) first.
    program.window = std::make_unique<frmmain>(*program.state);
    InitSimulation(*program.state, *program.window);
    program.window->LayoutMainWindow();
    ShowWindow(program.window->hwnd(), showCommand);
    UpdateWindow(program.window->hwnd());
    return program;
}

int RunMessageLoop(const frmmain& window)
{
    MSG message;
    // Zero means WM_QUIT and -1 an error; both end the loop. A keystroke taken as an accelerator
    // is not dispatched again.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.hwnd()
            && TranslateAcceleratorW(window.hwnd(), window.accelerators(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int Main(int showCommand)
{
    // Declared before program, so the mutex is released only after the window and the state are
    // gone.
    const SingleInstance instance;
    if (instance.previousInstance())
        return 0;
    const MainProgram program = StartProgram(ExecutableDirectory(), showCommand);
    return RunMessageLoop(*program.window);
}
