#include "platform/messagebox.h"

#include "app/appinfo.h"
#include "wingui/utf.h"

void ShowMessage(HWND owner, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), Widen(kAppTitle).c_str(), MB_OK);
}

void ShowMessage(HWND owner, std::string_view text)
{
    ShowMessage(owner, Widen(text));
}

// The system's words in a message may come in its ANSI code page.
void MessageBoxSink::showMessage(std::string_view text)
{
    ShowMessage(m_owner, WidenSystemText(text));
}
