#include "io/textfile.h"

#include "io/widetext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

#ifdef _WIN32

// Error codes of the Windows API, described in the system's own words.
class WindowsErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0 || text == nullptr)
            return "error " + std::to_string(static_cast<DWORD>(code));
        std::string utf8 = Utf8FromWide(std::wstring_view(text, length));
        LocalFree(text);
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' '))
            utf8.pop_back();
        return utf8;
    }
};

const std::error_category& windowsCategory()
{
    static const WindowsErrorCategory category;
    return category;
}

[[noreturn]] void throwLastError(const std::string& what)
{
    throw std::system_error(static_cast<int>(GetLastError()), windowsCategory(), what);
}

// Paths this long no longer fit the classic limit once the system appends a
// file name of its own (CreateDirectoryW allows 248 characters).
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

#else

[[noreturn]] void throwErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// Writes everything or gives the errno of the failure.
int writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// After a rename the folder's own entry must reach the disk too. The file is
// already replaced by then, so a folder that cannot be synced (a few file
// systems refuse) is no failure of the save.
void syncFolderOf(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif

} // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8)
{
#ifdef _WIN32
    return std::filesystem::path(WideFromUtf8(utf8));
#else
    return std::filesystem::path(std::string(utf8));
#endif
}

std::string PathToUtf8(const std::filesystem::path& path)
{
#ifdef _WIN32
    return Utf8FromWide(path.native());
#else
    return path.native();
#endif
}

std::filesystem::path SystemFilePath(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& native = path.native();
    if (native.rfind(L"\\\\?\\", 0) == 0 || native.rfind(L"\\\\.\\", 0) == 0)
        return path;
    if (path.is_absolute() && native.size() < kClassicPathLimit)
        return path;
    const bool share = native.size() > 2 && (native[0] == L'\\' || native[0] == L'/')
        && (native[1] == L'\\' || native[1] == L'/');
    if (share) {
        // \\server\share\... : the tidying starts after the two separators.
        const std::filesystem::path rest =
            std::filesystem::path(native.substr(2)).lexically_normal().make_preferred();
        if (rest.native().size() + 2 < kClassicPathLimit)
            return path;
        return std::filesystem::path(L"\\\\?\\UNC\\" + rest.native());
    }
    std::filesystem::path full = path;
    if (!path.is_absolute()) {
        std::error_code ec;
        full = std::filesystem::absolute(path, ec);
        if (ec)
            return path;
    }
    full = full.lexically_normal().make_preferred();
    if (full.native().size() < kClassicPathLimit)
        return path;
    return std::filesystem::path(L"\\\\?\\" + full.native());
#else
    return path;
#endif
}

bool NamesWindowsDevice(std::string_view path)
{
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '.'
        && isSeparator(path[3]))
        return true;
    const auto cut = path.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':')
        name.remove_prefix(2); // "C:NUL" is the device too
    // What follows the first dot or colon does not matter, nor trailing blanks.
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    std::string upper;
    for (char c : name)
        upper.push_back(upperAscii(c));
    static constexpr std::array<std::string_view, 6> kPlain = {
        "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kPlain)
        if (upper == device)
            return true;
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    const std::string_view number = std::string_view(upper).substr(3);
    if (number.size() == 1)
        return number[0] >= '0' && number[0] <= '9';
    // Windows counts the superscript digits one to three as port numbers too.
    return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsOrdinaryFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    // Opening COM1 may wait for the port, and NUL opens fine and reads
    // nothing: neither is a file, whatever the folder before it.
    if (NamesWindowsDevice(PathToUtf8(path)))
        return false;
    const DWORD attributes = GetFileAttributesW(SystemFilePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
#else
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
#endif
}

bool IsListedOrdinaryFile(const std::filesystem::path& path)
{
    if (!IsOrdinaryFile(path))
        return false;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(SystemFilePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
#else
    return true;
#endif
}

void WriteFileReplacing(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";

#ifdef _WIN32
    const std::filesystem::path target = SystemFilePath(path);
    const std::filesystem::path scratch = SystemFilePath(temporary);
    // Windows refuses to replace a read-only file, with "access denied";
    // Wine would let the rename through. The rule is kept here, so that
    // both refuse before anything is written.
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0
        && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw std::system_error(ERROR_ACCESS_DENIED, windowsCategory(),
                                "cannot replace " + PathToUtf8(path));
    HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throwLastError("cannot create " + PathToUtf8(temporary));

    bool written = true;
    while (written && !content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD done = 0;
        written = WriteFile(file, content.data(), chunk, &done, nullptr) != 0;
        content.remove_prefix(done);
    }
    // The new content is on the disk before it takes the old one's place.
    written = written && FlushFileBuffers(file) != 0;
    const DWORD error = written ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(scratch.c_str());
        throw std::system_error(static_cast<int>(error), windowsCategory(),
                                "cannot write " + PathToUtf8(temporary));
    }

    if (!MoveFileExW(scratch.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(scratch.c_str());
        throw std::system_error(static_cast<int>(moveError), windowsCategory(),
                                "cannot replace " + PathToUtf8(path));
    }
#else
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(errno, "cannot create " + temporary.native());

    int error = writeAll(fd, content);
    // The new content is on the disk before it takes the old one's place.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throwErrno(error, "cannot write " + temporary.native());
    }

    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        throwErrno(error, "cannot replace " + path.native());
    }
    syncFolderOf(path);
#endif
}
