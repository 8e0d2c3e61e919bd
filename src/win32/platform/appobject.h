#pragma once

#include "wingui/winapi.h"

#include <string>
#include <string_view>

// The application object: the executable's folder and whether another
// instance runs.
namespace AppObject {

// The folder of the executable (UTF-8), without a trailing backslash except
// at the root of a drive or share: C:\ for C:\Kestrun.exe.
std::string exeDirectory();

// The same rule for a given full path of a file.
std::wstring DirectoryOf(std::wstring_view filePath);

} // namespace AppObject

// Holds a named mutex of the user's session for as long as it lives; the
// first holder is the running instance.
class SingleInstance {
public:
    explicit SingleInstance(std::wstring_view name = L"Local\\Orvane.Kestrun");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool previousInstance() const { return m_previous; }

private:
    HANDLE m_mutex = nullptr;
    bool m_previous = false;
};
