#pragma once

#include <chrono>
#include <string>

// "[########..........]  120/250 frames  34.5 fps  0:04 left": the frames
// done, the rate so far and the time the rest takes at that rate. A flight
// drawn more than once (a GIF's palette, then its frames) counts the frames
// of the pass it is in, says which pass, and fills the bar and counts the
// time left over all the passes.
std::string ProgressLine(int done, int total, double seconds, int pass = 1, int passes = 1);

// Whether stderr is a terminal, where a bar can be redrawn in place.
bool StderrIsTerminal();

// The line above on stderr, redrawn in place a few times a second. Shown
// only when asked for: on a terminal and not --quiet, so that logs and pipes
// stay clean. A short flight shows none.
class ProgressBar {
public:
    ProgressBar(int total, bool shown, int passes = 1);
    ~ProgressBar();

    // The frames done in this pass.
    void update(int done);
    void nextPass();
    // Ends the bar's line, so that what follows starts on a line of its own.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    int m_total;
    int m_passes;
    int m_pass = 1;
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastDraw{};
};
