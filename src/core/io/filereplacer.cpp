#include "io/filereplacer.h"

#include "io/paths.h"
#include "io/widetext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class OutputRefusalCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "output"; }
    std::string message(int code) const override
    {
        switch (static_cast<OutputRefusal>(code)) {
        case OutputRefusal::Folder: return "it is a folder, not a file";
        case OutputRefusal::Device: return "it is a device, not a file";
        case OutputRefusal::Fifo: return "it is a FIFO (named pipe), not a file";
        case OutputRefusal::Socket: return "it is a socket, not a file";
        case OutputRefusal::NotAFile: break;
        }
        return "it is not an ordinary file";
    }
};

[[noreturn]] void refuse(OutputRefusal why, const fs::path& shown)
{
    throw std::system_error(static_cast<int>(why), OutputRefusalCategory(),
                            "cannot replace " + PathToUtf8(shown));
}

// ---- temporaries that an interrupt removes ----------------------------------

// A fixed table, so that a signal handler can walk it without locks or
// allocation. A path too long for a slot is simply not removed on interrupt.
struct PendingSlot {
    enum : int { Free, Claimed, Live };
    std::atomic<int> state{Free};
#ifdef _WIN32
    wchar_t path[1024];
#else
    char path[4096];
#endif
};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<PendingSlot, 16> g_pending;

int addPending(const fs::path& temporary)
{
    const auto& native = temporary.native();
    if (native.size() >= std::size(g_pending[0].path))
        return -1;
    for (std::size_t i = 0; i < g_pending.size(); ++i) {
        int expected = PendingSlot::Free;
        if (!g_pending[i].state.compare_exchange_strong(expected, PendingSlot::Claimed))
            continue;
        std::copy(native.begin(), native.end(), g_pending[i].path);
        g_pending[i].path[native.size()] = 0;
        g_pending[i].state.store(PendingSlot::Live);
        return static_cast<int>(i);
    }
    return -1;
}

void dropPending(int slot)
{
    if (slot >= 0)
        g_pending[static_cast<std::size_t>(slot)].state.store(PendingSlot::Free);
}

// A name no other writer picks: the target's, hidden on Linux, a random part
// and a count. Creation still refuses a name that exists.
fs::path temporaryName(const fs::path& target, unsigned attempt)
{
    static const std::uint64_t seed = std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32);
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t mixed = (seed + ++counter * 0x9E3779B97F4A7C15ULL) ^ attempt;
    char random[9];
    for (int i = 0; i < 8; ++i)
        random[i] = "0123456789abcdef"[(mixed >> (4 * i + 8)) & 0xF];
    random[8] = 0;
    // Long names are cut, so that the temporary's stays within the system's
    // limit of 255 for one name.
    auto name = target.filename().native();
    name.resize(std::min<std::size_t>(name.size(), 200));
    fs::path temporary = target.parent_path();
    temporary /= fs::path::string_type(1, '.') + name;
    temporary += std::string(".") + random + ".tmp";
    return temporary;
}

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

[[noreturn]] void throwSystem(DWORD error, const std::string& what)
{
    throw std::system_error(static_cast<int>(error), windowsCategory(), what);
}

#else

[[noreturn]] void throwSystem(int error, const std::string& what)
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

// Follows symbolic links to the name that is finally replaced; a link to
// nothing leads to the file it would name.
fs::path pastLinks(const fs::path& path, const fs::path& shown)
{
    fs::path current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return current;
            throwSystem(errno, "cannot replace " + shown.native());
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        if (hops == 40)
            throwSystem(ELOOP, "cannot replace " + shown.native());
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            throwSystem(ec.value(), "cannot replace " + shown.native());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

// After a rename the folder's own entry must reach the disk too. The file is
// already replaced by then, so a folder that cannot be synced (a few file
// systems refuse) is no failure of the save.
void syncFolderOf(const fs::path& path)
{
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#ifdef __EMSCRIPTEN__
#define ORVANE_HANDLES_INTERRUPTS 0
#else
#define ORVANE_HANDLES_INTERRUPTS 1
extern "C" void removeTemporariesAndStop(int signal)
{
    RemovePendingTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

#endif

} // namespace

const std::error_category& OutputRefusalCategory()
{
    static const OutputRefusalCategoryImpl category;
    return category;
}

#ifdef _WIN32

FileReplacer::FileReplacer(const fs::path& target)
    : m_shown(target), m_target(SystemFilePath(target))
{
    const std::string shown = PathToUtf8(target);
    // Opening COM1 may wait for the port; NUL swallows everything.
    if (NamesWindowsDevice(shown))
        refuse(OutputRefusal::Device, target);
    const DWORD existing = GetFileAttributesW(m_target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
            refuse(OutputRefusal::Folder, target);
        if ((existing & FILE_ATTRIBUTE_DEVICE) != 0)
            refuse(OutputRefusal::Device, target);
        // Windows refuses to replace a read-only file, with "access denied";
        // Wine would let the rename through. The rule is kept here, so that
        // both refuse before anything is written.
        if ((existing & FILE_ATTRIBUTE_READONLY) != 0)
            throwSystem(ERROR_ACCESS_DENIED, "cannot replace " + shown);
    }
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = SystemFilePath(temporaryName(target, attempt));
        HANDLE file = CreateFileW(m_temporary.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_handle = file;
            break;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            throwSystem(error, "cannot create " + PathToUtf8(m_temporary));
    }
    m_pending = addPending(m_temporary);
}

void FileReplacer::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), bytes.data(), chunk, &done, nullptr)) {
            const DWORD error = GetLastError();
            discard();
            throwSystem(error, "cannot write " + PathToUtf8(m_shown));
        }
        bytes.remove_prefix(done);
    }
}

void FileReplacer::commit()
{
    // The new content is on the disk before it takes the old one's place.
    const bool flushed = FlushFileBuffers(static_cast<HANDLE>(m_handle)) != 0;
    const DWORD error = flushed ? ERROR_SUCCESS : GetLastError();
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    if (!flushed) {
        discard();
        throwSystem(error, "cannot write " + PathToUtf8(m_shown));
    }
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = GetLastError();
        discard();
        throwSystem(moveError, "cannot replace " + PathToUtf8(m_shown));
    }
    dropPending(m_pending);
    m_committed = true;
}

void FileReplacer::discard() noexcept
{
    if (m_handle != nullptr) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    dropPending(m_pending);
    m_pending = -1;
    if (!m_committed && !m_temporary.empty())
        DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
}

void RemoveTemporariesOnInterrupt() {}

void RemovePendingTemporaries() noexcept
{
    for (PendingSlot& slot : g_pending)
        if (slot.state.load() == PendingSlot::Live)
            DeleteFileW(slot.path);
}

#else

FileReplacer::FileReplacer(const fs::path& target)
    : m_shown(target), m_target(pastLinks(target, target))
{
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            refuse(OutputRefusal::Folder, target);
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            refuse(OutputRefusal::Device, target);
        if (S_ISFIFO(st.st_mode))
            refuse(OutputRefusal::Fifo, target);
        if (S_ISSOCK(st.st_mode))
            refuse(OutputRefusal::Socket, target);
        if (!S_ISREG(st.st_mode))
            refuse(OutputRefusal::NotAFile, target);
    } else if (errno != ENOENT) {
        throwSystem(errno, "cannot replace " + target.native());
    }
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = temporaryName(m_target, attempt);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            m_temporary.clear();
            throwSystem(error, "cannot create a file beside " + target.native());
        }
    }
    m_pending = addPending(m_temporary);
}

void FileReplacer::write(std::string_view bytes)
{
    const int error = writeAll(m_fd, bytes);
    if (error != 0) {
        discard();
        throwSystem(error, "cannot write " + m_shown.native());
    }
}

void FileReplacer::commit()
{
    // The target's permissions, taken now rather than when the temporary was
    // made: a read-only mode would have kept a library from writing it.
    struct stat st {};
    int error = 0;
    if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::fchmod(m_fd, st.st_mode & 07777) != 0)
        error = errno;
    // The new content is on the disk before it takes the old one's place.
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error != 0) {
        discard();
        throwSystem(error, "cannot write " + m_shown.native());
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = errno;
        discard();
        throwSystem(error, "cannot replace " + m_shown.native());
    }
    dropPending(m_pending);
    m_pending = -1;
    m_committed = true;
    syncFolderOf(m_target);
}

void FileReplacer::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    dropPending(m_pending);
    m_pending = -1;
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

void RemovePendingTemporaries() noexcept
{
    for (PendingSlot& slot : g_pending)
        if (slot.state.load() == PendingSlot::Live)
            ::unlink(slot.path);
}

void RemoveTemporariesOnInterrupt()
{
#if ORVANE_HANDLES_INTERRUPTS
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, removeTemporariesAndStop);
#endif
}

#endif

FileReplacer::~FileReplacer()
{
    discard();
}

void WriteFileReplacing(const fs::path& path, std::string_view content)
{
    FileReplacer file(path);
    file.write(content);
    file.commit();
}

void CheckReplaceable(const fs::path& path)
{
    const FileReplacer probe(path);
}
