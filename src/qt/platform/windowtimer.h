#pragma once

#include "shared/interfaces.h"

#include <QTimer>

// The window's timer: timeout() reaches the window every interval while the
// timer is on, on the window's own thread. Switching a running timer on does
// not restart it.
class WindowTimer : public QTimer, public TimerSwitch {
    Q_OBJECT

public:
    WindowTimer(QObject* parent, int intervalMs);

    bool enabled() const override;
    void setEnabled(bool on) override;
};
