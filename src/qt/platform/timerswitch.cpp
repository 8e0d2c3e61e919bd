/*
 * Keeps no flag of its own: the QTimer's active state is the switch.
 */
#include "platform/timerswitch.h"

#include <QTimer>

bool QtTimerSwitch::enabled() const
{
    return m_timer.isActive();
}

void QtTimerSwitch::setEnabled(bool on)
{
    if (on && !m_timer.isActive())
        m_timer.start();
    else if (!on)
        m_timer.stop();
}
