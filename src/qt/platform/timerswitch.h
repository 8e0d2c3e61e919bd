#pragma once

#include "shared/interfaces.h"

class QTimer;

// The core's view of a QTimer: enabling a running timer does not restart it.
class QtTimerSwitch : public TimerSwitch {
public:
    explicit QtTimerSwitch(QTimer& timer) : m_timer(timer) {}
    bool enabled() const override;
    void setEnabled(bool on) override;

private:
    QTimer& m_timer;
};
