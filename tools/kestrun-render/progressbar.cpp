/*
 * Formats a progress line and redraws it in place on stderr. Each update goes through a time limit
 * before the line is built from the frames done over all passes. A flag remembers that an
 * unfinished line is on the terminal, so that it is ended once, by the caller or by the
 * destructor.
 */
#include "progressbar.h"

#include <cmath>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define ORVANE_ISATTY _isatty
#define ORVANE_FILENO _fileno
#else
#include <unistd.h>
#define ORVANE_ISATTY isatty
#define ORVANE_FILENO fileno
#endif

namespace {

constexpr int kBarWidth = 24;
// Compared with frames times passes: 10 frames in one pass show no bar, 6 frames in two passes do.
constexpr int kFramesWithoutBar = 10;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

std::string duration(double seconds)
{
    // Rounded first, so 59.6 seconds read "1:00" and not "0:60".
    const long total = std::lround(seconds);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace

std::string ProgressLine(int done, int total, double seconds, int pass, int passes)
{
    const long long work = static_cast<long long>(total) * passes;
    // Frame 50 of 250 in pass 2 of 2 is 300 units of 500, which fills 300 * 24 / 500 = 14 cells.
    // done must not exceed total, or the count of dots would go below zero.
    const long long units = static_cast<long long>(total) * (pass - 1) + done;
    const int filled = work > 0 ? static_cast<int>(units * kBarWidth / work) : kBarWidth;
    std::string line(1, '[');
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += ']';
    char text[96];
    std::snprintf(text, sizeof text, " %*d/%d frames", static_cast<int>(std::to_string(total).size()),
                  done, total);
    line += text;
    if (passes > 1) {
        std::snprintf(text, sizeof text, " (pass %d of %d)", pass, passes);
        line += text;
    }
    if (units > 0 && seconds > 0.0) {
        // 300 units in 10 seconds are 30 fps, and the 200 left take "0:07".
        const double rate = static_cast<double>(units) / seconds;
        std::snprintf(text, sizeof text, "  %.1f fps  %s left", rate,
                      duration(static_cast<double>(work - units) / rate).c_str());
        line += text;
    }
    return line;
}

bool StderrIsTerminal()
{
    return ORVANE_ISATTY(ORVANE_FILENO(stderr)) != 0;
}

ProgressBar::ProgressBar(int total, bool shown, int passes)
    : m_total(total), m_passes(passes), m_shown(shown && total * passes > kFramesWithoutBar)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(int done)
{
    if (!m_shown)
        return;
    const Clock::time_point now = Clock::now();
    // The first draw and the last frame of the last pass skip the limit, so the bar ends full.
    if ((done != m_total || m_pass != m_passes) && m_drawn && now - m_lastDraw < kRedrawEvery)
        return;
    m_lastDraw = now;
    m_drawn = true;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // Clears to the end of the line: the new text may be shorter.
    std::fprintf(stderr, "\r%s\033[K", ProgressLine(done, m_total, seconds, m_pass, m_passes).c_str());
    std::fflush(stderr);
}

void ProgressBar::nextPass()
{
    // The clock is not restarted, as the rate covers all passes.
    if (m_pass < m_passes)
        ++m_pass;
}

void ProgressBar::finish()
{
    if (m_drawn)
        std::fputc('\n', stderr);
    m_drawn = false;
}
