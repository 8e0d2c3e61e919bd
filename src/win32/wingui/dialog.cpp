#include "wingui/dialog.h"

#include "wingui/utf.h"

#include <vector>

namespace {

// A template's x of 0x8000 asks the system to place the dialog where it
// places new windows by default, as CW_USEDEFAULT does for CreateWindow.
constexpr short kDefaultPlace = static_cast<short>(0x8000);

DWORD dialogStyle(const ModalDialog::Frame& frame)
{
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (frame.dialogBorder)
        style |= DS_MODALFRAME;
    return style;
}

// DLGTEMPLATE with no controls, no menu, the dialog class and a caption.
std::vector<WORD> buildTemplate(const ModalDialog::Frame& frame, const std::wstring& caption)
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
    head->style = dialogStyle(frame);
    head->dwExtendedStyle = 0;
    head->cdit = 0;
    head->x = frame.fixedPlace ? 0 : kDefaultPlace;
    head->y = 0;
    head->cx = 0; // set in pixels when the dialog opens
    head->cy = 0;
    words.push_back(0); // no menu
    words.push_back(0); // the predefined dialog class
    words.insert(words.end(), caption.begin(), caption.end());
    words.push_back(0);
    return words;
}

} // namespace

INT_PTR ModalDialog::showModal(HWND owner)
{
    m_caption = Widen(m_frame.caption);
    const std::vector<WORD> words = buildTemplate(m_frame, m_caption);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                                   &ModalDialog::dialogProc, reinterpret_cast<LPARAM>(this));
}

void ModalDialog::close(INT_PTR result)
{
    EndDialog(m_hwnd, result);
}

std::optional<INT_PTR> ModalDialog::onMessage(UINT, WPARAM, LPARAM)
{
    return std::nullopt;
}

void ModalDialog::placeWindow()
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE));
    RECT outer{0, 0, m_frame.clientWidth, m_frame.clientHeight};
    AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, GetDpiForWindow(m_hwnd));
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int left = 0;
    int top = 0;
    if (m_frame.fixedPlace) {
        left = m_frame.clientLeft + outer.left;
        top = m_frame.clientTop + outer.top;
    } else {
        flags |= SWP_NOMOVE;
    }
    SetWindowPos(m_hwnd, nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top,
                 flags);
}

INT_PTR CALLBACK ModalDialog::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        if (self->m_frame.icon) {
            SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(self->m_frame.icon));
            SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(self->m_frame.icon));
        }
        self->placeWindow();
        self->onInitDialog();
        // The first control in the focus order takes the focus the way Tab
        // gives it, so that a push button there is also the one Enter
        // presses; a plain SetFocus would leave Enter to the dialog's IDOK.
        if (const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
            SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        return FALSE; // the focus is set
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        self->onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_HSCROLL:
        if (lParam) {
            self->onHScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        self->onClose();
        return TRUE;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_hwnd = nullptr;
        return FALSE;
    default:
        if (const std::optional<INT_PTR> result = self->onMessage(message, wParam, lParam)) {
            // The colour messages return their brush itself; all others
            // return TRUE and leave their result in DWLP_MSGRESULT.
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
                return *result;
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, *result);
            return TRUE;
        }
        return FALSE;
    }
}
