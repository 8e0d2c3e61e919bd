/*
 * Converts paths between UTF-8 and the system's form, tells ordinary files from folders and
 * devices, and cuts folder names out of path text. On Windows, SystemFilePath() lengthens the
 * reach of a path before it goes to a system call, and NamesWindowsDevice() is asked before a file
 * is touched, because merely opening a device can block. Opening a file builds on both: the kind
 * is checked first, then the stream is opened, and a failure comes back as a refusal. The text
 * functions take the separator as a parameter and never touch the disk.
 */
#include "io/paths.h"

#include "io/widetext.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Leaves bytes outside a to z alone, so UTF-8 sequences pass through unchanged whatever the
// locale.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

#ifdef _WIN32
// Paths this long no longer fit the classic limit once the system appends a
// file name of its own (CreateDirectoryW allows 248 characters).
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;
#endif

// The length of the root of a path: "C:\" 3, "\\server\share\" to the
// separator after the share, "\\?\C:\" 7, "/" 1; 0 for a path without one.
std::size_t rootLength(std::string_view path, char separator)
{
    if (separator != '\\')
        return !path.empty() && path[0] == separator ? 1 : 0;
    std::string_view rest = path;
    std::size_t prefix = 0;
    // The longest prefix is tested first, since each of these also begins with the shorter ones
    // below it.
    if (rest.starts_with("\\\\?\\UNC\\")) {
        prefix = 8;
        rest.remove_prefix(8);
    } else if (rest.starts_with("\\\\?\\")) {
        prefix = 4;
        rest.remove_prefix(4);
    } else if (rest.starts_with("\\\\")) {
        prefix = 2;
        rest.remove_prefix(2);
    } else if (rest.size() >= 3 && rest[1] == ':' && rest[2] == '\\') {
        return 3;
    } else {
        return 0;
    }
    if (rest.size() >= 3 && rest[1] == ':' && rest[2] == '\\')
        return prefix + 3;
    // server\share\ after a share's prefix
    const std::size_t server = rest.find('\\');
    // A server without a share, or a share without a separator after it, has no complete root and
    // gives 0.
    if (server == std::string_view::npos)
        return 0;
    const std::size_t share = rest.find('\\', server + 1);
    if (share == std::string_view::npos)
        return 0;
    // For "\\srv\data\x.txt" the prefix is 2 and the second separator is at 8 in the rest, which
    // gives 11, the length of "\\srv\data\".
    return prefix + share + 1;
}

std::filesystem::path executablePath()
{
#ifdef _WIN32
    // The name may be longer than MAX_PATH; a full buffer means it was cut.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        // A name that fits is reported without its terminating zero, so its length is below the
        // buffer's size.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        // The buffer doubles from 260 up to 33280, past the longest path Windows allows; a name
        // that is still cut there is given up.
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
#else
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A link that cannot be read, as on a system without /proc, gives an empty path.
    return ec ? std::filesystem::path() : self;
#endif
}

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
    // Already in a form that the system takes literally, or a device path: a further prefix would
    // break it.
    if (native.rfind(L"\\\\?\\", 0) == 0 || native.rfind(L"\\\\.\\", 0) == 0)
        return path;
    // A relative path goes on even when short, because the limit applies to its absolute form.
    if (path.is_absolute() && native.size() < kClassicPathLimit)
        return path;
    const bool share = native.size() > 2 && (native[0] == L'\\' || native[0] == L'/')
        && (native[1] == L'\\' || native[1] == L'/');
    if (share) {
        // \\server\share\... : the tidying starts after the two separators.
        const std::filesystem::path rest =
            std::filesystem::path(native.substr(2)).lexically_normal().make_preferred();
        // The 2 stands for the leading separators cut off above. A path that fits is returned as
        // the caller wrote it, not tidied.
        if (rest.native().size() + 2 < kClassicPathLimit)
            return path;
        // "\\srv\data\x" becomes "\\?\UNC\srv\data\x"; the share form needs UNC in place of the
        // two separators.
        return std::filesystem::path(L"\\\\?\\UNC\\" + rest.native());
    }
    std::filesystem::path full = path;
    if (!path.is_absolute()) {
        std::error_code ec;
        full = std::filesystem::absolute(path, ec);
        if (ec)
            return path;
    }
    // Behind the "\\?\" prefix Windows no longer resolves "." and ".." or accepts forward slashes,
    // so both must be settled first.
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
    // Everything under "\\.\" is in the device namespace, with either kind of slash.
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '.'
        && isSeparator(path[3]))
        return true;
    // Only the last component counts: "C:\logs\nul.txt" is cut to "nul.txt", then to "nul", and
    // matches as "NUL".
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
    // At least one character must follow COM or LPT, so a file named "COM" is not a device.
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    const std::string_view number = std::string_view(upper).substr(3);
    // "COM7" is a device; "COM10" has two characters here, matches no superscript below, and is an
    // ordinary name.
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
    // The overload with an error code makes a missing or unreachable file answer false instead of
    // throwing.
    return std::filesystem::is_regular_file(path, ec);
#endif
}

Status OpenOrdinaryFile(const std::filesystem::path& path, std::ifstream& in)
{
    // Checked before opening, since opening a FIFO can wait for a writer. The status is read again
    // only to choose the refusal.
    if (!IsOrdinaryFile(path)) {
        std::error_code ec;
        const auto type = std::filesystem::status(path, ec).type();
        if (type == std::filesystem::file_type::not_found)
            return Refusal(Refused::NoSuchFile);
        if (type == std::filesystem::file_type::directory)
            return Refusal(Refused::DirectoryNotFile);
        // Also the answer when the status itself could not be read.
        return Refusal(Refused::NotAnOrdinaryFile);
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    in.open(SystemFilePath(path), std::ios::binary);
    if (in)
        return {};
    // Also a file that another program holds open without sharing.
    if (errno == 0)
        return Refusal(Refused::CannotOpenFile);
    return Refusal(Refused::CannotOpenFileBecause, {}, std::error_code(errno, std::generic_category()));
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
    // No attribute hides a file here, so names that begin with a dot are listed too.
    return true;
#endif
}

char NativeSeparator()
{
    return static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string WithTrailingSeparator(std::string folder, char separator)
{
    // An empty folder becomes a lone separator.
    if (folder.empty() || folder.back() != separator)
        folder.push_back(separator);
    return folder;
}

std::string FolderOfFile(std::string_view path, char separator)
{
    const std::size_t cut = path.rfind(separator);
    if (cut == std::string_view::npos)
        return {};
    const std::size_t root = rootLength(path, separator);
    // The separator belongs to the root, which must stay whole: "C:\a.txt" has cut 2 and root 3
    // and gives "C:\", while "C:\d\a.txt" has cut 4 and gives "C:\d".
    if (root > 0 && cut + 1 <= root)
        return std::string(path.substr(0, root));
    return std::string(path.substr(0, cut));
}

std::string ExecutableDirectory()
{
    const std::filesystem::path self = executablePath();
    // An executable path that could not be found gives an empty string, which callers must tell
    // from a folder.
    return self.empty() ? std::string() : FolderOfFile(PathToUtf8(self), NativeSeparator());
}
