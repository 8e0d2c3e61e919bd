#pragma once

#include <chrono>
#include <string>

// "[########..........]  120/250 frames  34.5 fps  0:04 left": the frames
// done, the rate so far and the time the rest takes at that rate.
std::string ProgressLine(int done, int total, double seconds);

// Whether stderr is a terminal, where a bar can be redrawn in place.
bool StderrIsTerminal();

// The line above on stderr, redrawn in place a few times a second. Shown
// only when asked for: on a terminal and not --quiet, so that logs and pipes
// stay clean. A short flight shows none.
class ProgressBar {
public:
    ProgressBar(int total, bool shown);
    ~ProgressBar();

    void update(int done);
    // Ends the bar's line, so that what follows starts on a line of its own.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    int m_total;
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastDraw{};
};
