#include "platform/appobject.h"

#include "wingui/utf.h"

namespace {

// The length of the root of a path: "C:\" 3, "\\server\share\" to the
// backslash after the share, "\\?\C:\" 7; 0 for a path without one.
std::size_t rootLength(std::wstring_view path)
{
    std::wstring_view rest = path;
    std::size_t prefix = 0;
    if (rest.starts_with(L"\\\\?\\UNC\\")) {
        prefix = 8;
        rest.remove_prefix(8);
    } else if (rest.starts_with(L"\\\\?\\")) {
        prefix = 4;
        rest.remove_prefix(4);
    } else if (rest.starts_with(L"\\\\")) {
        prefix = 2;
        rest.remove_prefix(2);
    } else if (rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\') {
        return 3;
    } else {
        return 0;
    }
    if (rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\')
        return prefix + 3;
    // server\share\ after a UNC prefix
    const std::size_t server = rest.find(L'\\');
    if (server == std::wstring_view::npos)
        return 0;
    const std::size_t share = rest.find(L'\\', server + 1);
    if (share == std::wstring_view::npos)
        return 0;
    return prefix + share + 1;
}

} // namespace

std::wstring AppObject::DirectoryOf(std::wstring_view filePath)
{
    const std::size_t slash = filePath.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return {};
    const std::size_t root = rootLength(filePath);
    if (root > 0 && slash + 1 <= root)
        return std::wstring(filePath.substr(0, root));
    return std::wstring(filePath.substr(0, slash));
}

std::string AppObject::exeDirectory()
{
    // Paths may be longer than MAX_PATH: grow until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Narrow(DirectoryOf(path));
}

SingleInstance::SingleInstance(std::wstring_view name)
{
    const std::wstring mutexName(name);
    m_mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    // A mutex that cannot be created at all must not keep the program from
    // starting; one that exists already belongs to the running instance.
    m_previous = m_mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance()
{
    if (m_mutex)
        CloseHandle(m_mutex);
}
