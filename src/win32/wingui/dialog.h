#pragma once

#include "wingui/winapi.h"

#include <optional>
#include <string>
#include <string_view>

// A modal dialog built in memory: the system's dialog manager runs it (focus
// order, Enter and Esc, the modal loop), the form creates its controls in
// pixels when it opens. The object lives for one opening.
class ModalDialog {
public:
    struct Frame {
        std::string_view caption;
        int clientWidth = 0;
        int clientHeight = 0;
        bool fixedPlace = false;     // the client area's top left at clientLeft, clientTop
        int clientLeft = 0;          // on the screen
        int clientTop = 0;
        bool dialogBorder = false;   // the dialog's frame, without an icon in the caption
        HICON icon = nullptr;
    };

    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Shows the dialog over owner, which stays disabled until it closes, and
    // returns the value given to close().
    INT_PTR showModal(HWND owner);

    HWND hwnd() const { return m_hwnd; }

protected:
    explicit ModalDialog(Frame frame) : m_frame(frame) {}

    // The controls are created here; the dialog is not yet visible.
    virtual void onInitDialog() {}
    // WM_COMMAND from a control, a menu or the keyboard (IDOK, IDCANCEL).
    virtual void onCommand(int id, int code, HWND control) = 0;
    // WM_HSCROLL from a scroll bar control.
    virtual void onHScroll(HWND /*bar*/, WORD /*code*/, int /*thumbPosition*/) {}
    // WM_CLOSE: the close box, the system menu or Alt+F4.
    virtual void onClose() = 0;
    // Any other message; nothing: the dialog manager's default.
    virtual std::optional<INT_PTR> onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void close(INT_PTR result);

private:
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void placeWindow();

    Frame m_frame;
    std::wstring m_caption;
    HWND m_hwnd = nullptr;
};
