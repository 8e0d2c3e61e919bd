#include "wingui/windowtimer.h"

WindowTimer::WindowTimer(HWND window, UINT_PTR id, UINT intervalMs)
    : m_window(window), m_id(id), m_interval(intervalMs)
{
}

WindowTimer::~WindowTimer()
{
    if (m_enabled && IsWindow(m_window))
        KillTimer(m_window, m_id);
}

void WindowTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    // KillTimer also drops a tick that is already due but not yet handled.
    if (on)
        SetTimer(m_window, m_id, m_interval, nullptr);
    else
        KillTimer(m_window, m_id);
    m_enabled = on;
}

void WindowTimer::setInterval(UINT intervalMs)
{
    m_interval = intervalMs;
    if (m_enabled)
        SetTimer(m_window, m_id, m_interval, nullptr); // same id: replaces the running one
}
