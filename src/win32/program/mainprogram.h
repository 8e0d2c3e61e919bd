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

// Start-up after the single-instance check: the paths beside the executable
// (exeDirectory UTF-8), the settings, the main window laid out and shown.
MainProgram StartProgram(const std::string& exeDirectory, int showCommand);

// Runs the window's messages until the program ends; returns its exit status.
int RunMessageLoop(const frmmain& window);

// The whole run: ends at once, silently, when another instance is running.
int Main(int showCommand);
