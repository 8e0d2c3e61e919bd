/*
 * Implements the timer, file chooser, message and menu interfaces in memory: a test passes one to
 * the code it runs, then reads back the switch state, the call count or the values recorded in
 * call order.
 */
#pragma once

#include "shared/interfaces.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Recorders and scripted stand-ins for the window system, for core tests.

class FakeTimer : public TimerSwitch {
public:
    explicit FakeTimer(bool on = false) : m_on(on) {}
    bool enabled() const override { return m_on; }
    void setEnabled(bool on) override { m_on = on; }

private:
    bool m_on;
};

class ScriptedChooser : public FileChooser {
public:
    // The answer is never used up: each call of chooseFile returns it again, and without one each
    // returns nullopt.
    explicit ScriptedChooser(std::optional<std::string> answer = std::nullopt)
        : m_answer(std::move(answer)) {}
    std::optional<std::string> chooseFile() override
    {
        ++calls;
        return m_answer;
    }
    int calls = 0;

private:
    std::optional<std::string> m_answer;
};

class RecordingMessages : public MessageSink {
public:
    void showMessage(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

class RecordingMenu : public ModeMenu {
public:
    void CheckModeMenu(std::int16_t index) override { calls.push_back(index); }
    std::vector<int> calls;
};
