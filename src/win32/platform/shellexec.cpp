#include "platform/shellexec.h"

#include "wingui/utf.h"
#include "wingui/winapi.h"

#include <shellapi.h>

std::intptr_t OpenDocument(std::string_view path)
{
    const HWND desktop = GetDesktopWindow();
    const std::wstring file = Widen(path);
    // The path goes as the document alone, never inside a command line, so
    // that one with blanks opens as one document.
    const HINSTANCE result =
        ShellExecuteW(desktop, L"open", file.c_str(), L"", L"C:\\", SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(result);
}
