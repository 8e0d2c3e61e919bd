#include "platform/fileopen.h"

#include "ui/uitext.h"
#include "wingui/utf.h"

#include <commdlg.h>

namespace {

// Room for the longest path Windows has, so that no chosen path is cut
// short or refused for its length.
constexpr DWORD kPathBufferLength = 32768;

} // namespace

SceneFileDialog::SceneFileDialog(HWND owner, std::string initialDirectory)
    : m_owner(owner), m_initialDirectory(Widen(initialDirectory))
{
}

std::wstring SceneFileDialog::FilterText()
{
    std::wstring filter = Widen(kSceneFilterText);
    filter.push_back(L'\0');
    filter += Widen(kSceneFilterPattern);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

std::optional<std::string> SceneFileDialog::chooseFile()
{
    const std::wstring filter = FilterText();
    std::vector<wchar_t> file(kPathBufferLength + 1, L'\0');
    std::vector<wchar_t> title(kPathBufferLength + 1, L'\0'); // filled, not used

    OPENFILENAMEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = m_owner;
    record.hInstance = GetModuleHandleW(nullptr);
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = file.data();
    record.nMaxFile = kPathBufferLength;
    record.lpstrFileTitle = title.data();
    record.nMaxFileTitle = kPathBufferLength;
    record.lpstrInitialDir = m_initialDirectory.c_str();
    record.Flags = 0;
    // Zero for a cancel and for a failure of the dialog alike.
    if (!GetOpenFileNameW(&record))
        return std::nullopt;
    return Narrow(file.data());
}
