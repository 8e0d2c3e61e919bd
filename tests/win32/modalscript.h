#pragma once

#include "wingui/winapi.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Drives modal dialogs and message boxes of this thread from a thread timer,
// which their modal loops dispatch: each step runs once the topmost enabled
// dialog of the thread is there and is handed that dialog. Whatever is still
// open when the time is up is ended, so that no test ever hangs.
//
// A step that opens another modal box must post its message, not send it:
// the next step then finds the new box on top.
class ModalScript {
public:
    using Step = std::function<void(HWND dialog)>;

    explicit ModalScript(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);

    // True when every step ran before the time was up.
    bool finished() const { return m_next == m_steps.size() && !m_timedOut; }
    bool timedOut() const { return m_timedOut; }
    // True when a dialog was still open when the time was up and was ended.
    bool endedOpenDialog() const { return m_endedOpen; }

    // The topmost enabled, visible dialog (class #32770) of this thread.
    static HWND activeDialog();
    // The text of a message box, or of any dialog's static of that id.
    static std::string dialogText(HWND dialog, int id = 0xFFFF);
    static std::string windowText(HWND window);

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD);
    void tick();

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_running = false;
    bool m_timedOut = false;
    bool m_endedOpen = false;
    UINT_PTR m_timer = 0;
    std::chrono::steady_clock::time_point m_deadline;
};

// Lets the thread handle its messages for a while (timers, paints, posts).
void PumpMessages(std::chrono::milliseconds duration);

// The keys the thread believes held, for accelerators and mouse-down bits.
void SetHeldKeys(bool shift, bool ctrl, bool alt);
