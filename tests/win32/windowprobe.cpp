// Prints where a window of another running program is on the screen, for
// the end-to-end tests that click it with real X input:
//   windowprobe.exe TOP_CAPTION [CHILD_TEXT | class:CLASS]
// prints "left top width height" of the top-level window or of its child
// (at any depth) with that text or class; exit status 1 when none is found.
//   windowprobe.exe --close TOP_CAPTION
// sends the top-level window WM_CLOSE, as its close box does, and returns
// once the window has handled it.
//   windowprobe.exe --foreground
// prints the caption of the window that has the keyboard.

#include "wingui/utf.h"
#include "wingui/winapi.h"

#include <cstdio>
#include <string>

namespace {

struct Search {
    std::wstring text;
    bool byClass = false;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t buffer[256] = {};
    if (search->byClass)
        GetClassNameW(child, buffer, 256);
    else
        GetWindowTextW(child, buffer, 256);
    if (search->text == buffer) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 2)
        return 2;
    if (std::wstring(argv[1]) == L"--foreground") {
        HWND window = GetForegroundWindow();
        wchar_t caption[256] = {};
        if (!window || GetWindowTextW(window, caption, 256) == 0)
            return 1;
        std::printf("%s\n", Narrow(caption).c_str());
        return 0;
    }
    if (std::wstring(argv[1]) == L"--close") {
        HWND window = argc == 3 ? FindWindowW(nullptr, argv[2]) : nullptr;
        if (!window)
            return 1;
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) ? 0 : 1;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window && argc > 2) {
        Search search;
        search.text = argv[2];
        if (search.text.rfind(L"class:", 0) == 0) {
            search.text.erase(0, 6);
            search.byClass = true;
        }
        EnumChildWindows(window, matchChild, reinterpret_cast<LPARAM>(&search));
        window = search.found;
    }
    if (!window || !IsWindowVisible(window))
        return 1;
    RECT rect{};
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) {
        GetClientRect(window, &rect);
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    } else {
        GetWindowRect(window, &rect);
    }
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    return 0;
}
