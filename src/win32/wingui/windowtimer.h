#pragma once

#include "shared/interfaces.h"
#include "wingui/winapi.h"

// A window timer: WM_TIMER with this id reaches the window every interval
// while the timer is on, on the window's own thread.
class WindowTimer : public TimerSwitch {
public:
    WindowTimer(HWND window, UINT_PTR id, UINT intervalMs);
    ~WindowTimer() override;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override;

    UINT interval() const { return m_interval; }
    void setInterval(UINT intervalMs); // takes effect at once when running

private:
    HWND m_window;
    UINT_PTR m_id;
    UINT m_interval;
    bool m_enabled = false;
};
