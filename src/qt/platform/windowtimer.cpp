/*
 * Adapts a QTimer to TimerSwitch; it starts only when idle, because start() would restart a
 * running interval.
 */
#include "platform/windowtimer.h"

WindowTimer::WindowTimer(QObject* parent, int intervalMs) : QTimer(parent)
{
    setTimerType(Qt::PreciseTimer);
    setInterval(intervalMs);
}

bool WindowTimer::enabled() const
{
    return isActive();
}

void WindowTimer::setEnabled(bool on)
{
    if (on && !isActive())
        start();
    else if (!on)
        stop();
}
