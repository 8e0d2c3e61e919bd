#pragma once

#include <memory>
#include <string>

class frmmain;
struct SharedState;

// The running program: its shared state and its one long-lived window.
struct MainProgram {
    MainProgram();
    ~MainProgram();
    MainProgram(MainProgram&&) noexcept;
    MainProgram& operator=(MainProgram&&) noexcept;

    std::unique_ptr<SharedState> state;
    std::unique_ptr<frmmain> window;
};

// Start-up after the single-instance check: the paths beside the executable,
// the settings, the main window laid out and shown.
// exeDirectory is the folder as the system names it, in bytes on Linux.
MainProgram StartProgram(const std::string& exeDirectory);

// The whole run: ends at once, silently, when another instance is running.
int Main();
