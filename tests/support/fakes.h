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

struct RecordedLine {
    Rgb color;
    float x1, y1, x2, y2;
};

class RecordingPicture : public DrawingArea {
public:
    void setForeColor(Rgb color) override { m_color = color; }
    void drawLine(float x1, float y1, float x2, float y2) override
    {
        lines.push_back({m_color, x1, y1, x2, y2});
    }
    void clear() override
    {
        ++clears;
        lines.clear();
    }
    void refresh() override { ++refreshes; }

    std::vector<RecordedLine> lines;
    int clears = 0;
    int refreshes = 0;

private:
    Rgb m_color{};
};

class ScriptedChooser : public FileChooser {
public:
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
