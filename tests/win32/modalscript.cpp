/*
 * Feeds queued steps to the modal dialogs of a thread. The constructor starts a timer and
 * registers the script under its id; the callback finds the script by that id and calls tick,
 * which runs at most one step on the topmost dialog, or ends open dialogs once the deadline has
 * passed. Timer and window search belong to the calling thread, so a script must be created on the
 * thread that shows the dialogs.
 */
#include "modalscript.h"

#include "wingui/utf.h"

#include <map>

namespace {

// Thread timers carry no pointer: the running scripts by their timer ids.
std::map<UINT_PTR, ModalScript*>& scripts()
{
    static std::map<UINT_PTR, ModalScript*> running;
    return running;
}

BOOL CALLBACK collectDialog(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // A dialog that has opened another modal box is disabled meanwhile, so the search passes over
    // it to the box on top.
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK endDialog(HWND window, LPARAM ended)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770") {
        EndDialog(window, IDCANCEL);
        *reinterpret_cast<bool*>(ended) = true;
    }
    // Going on with the enumeration ends nested dialogs in the same pass.
    return TRUE;
}

constexpr UINT kTickMs = 30;

} // namespace

ModalScript::ModalScript(std::chrono::milliseconds timeout)
    : m_deadline(std::chrono::steady_clock::now() + timeout)
{
    // Without a window the requested id is ignored and the system picks one, so registration has
    // to follow.
    m_timer = SetTimer(nullptr, 0, kTickMs, &ModalScript::onTimer);
    scripts()[m_timer] = this;
}

ModalScript::~ModalScript()
{
    KillTimer(nullptr, m_timer);
    scripts().erase(m_timer);
}

ModalScript& ModalScript::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void CALLBACK ModalScript::onTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    const auto found = scripts().find(id);
    if (found != scripts().end())
        found->second->tick();
}

void ModalScript::tick()
{
    if (std::chrono::steady_clock::now() > m_deadline) {
        if (m_next < m_steps.size())
            m_timedOut = true;
        EnumThreadWindows(GetCurrentThreadId(), endDialog, reinterpret_cast<LPARAM>(&m_endedOpen));
        return;
    }
    // A step that pumps messages lets the timer fire again before it returns; m_running keeps the
    // next step from starting inside it.
    if (m_running || m_next >= m_steps.size())
        return;
    const HWND dialog = activeDialog();
    if (!dialog)
        return;
    m_running = true;
    m_steps[m_next++](dialog);
    m_running = false;
}

HWND ModalScript::activeDialog()
{
    // Windows of a thread come topmost first.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string ModalScript::windowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return Narrow(text);
}

std::string ModalScript::dialogText(HWND dialog, int id)
{
    return windowText(GetDlgItem(dialog, id));
}

void PumpMessages(std::chrono::milliseconds duration)
{
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam)); // leave it for the caller
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until a message arrives, but 10 ms at the longest, so that the time limit is
        // still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void SetHeldKeys(bool shift, bool ctrl, bool alt)
{
    BYTE keys[256] = {};
    // Starts from the current state so that the other keys keep theirs; 0x80 is the bit for a key
    // held down.
    GetKeyboardState(keys);
    const auto set = [&keys](int key, bool down) {
        keys[key] = down ? 0x80 : 0;
    };
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(keys);
}
