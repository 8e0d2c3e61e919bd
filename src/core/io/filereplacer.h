#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

// The one way the program writes a file: the new content goes to a temporary
// file of a unique name beside the target, reaches the disk, and only then is
// renamed over the target, after which the folder is synced too. A failed or
// interrupted write leaves the old file as it was and no temporary behind.
//
// Only an ordinary file is ever replaced: a folder, a device, a FIFO or a
// socket is refused before anything is created (as is a Windows device name).
// A symbolic link stays a link: the file it leads to is what gets replaced,
// beside that file. A replaced file keeps its permissions; a new one gets
// what the umask leaves of rw-rw-rw-. A file made read-only (no write
// permission for anyone on Linux, the read-only attribute on Windows) is not
// replaced, whoever runs the program: the failure is the system's "access
// denied" (EACCES, ERROR_ACCESS_DENIED).
//
// Every failure is a std::system_error whose what() names the file and ends
// with code().message(): the system's own description (in UTF-8), or for a
// refused target one from OutputRefusalCategory().

enum class OutputRefusal {
    Folder = 1,
    Device,
    Fifo,
    Socket,
    NotAFile, // anything else that is not an ordinary file
};

const std::error_category& OutputRefusalCategory();

#ifdef _WIN32
// The Windows API's error codes (GetLastError()), which the replacer's
// failures carry on Windows, described in the system's own words.
const std::error_category& WindowsErrorCategory();
#endif

class FileReplacer {
public:
    // Creates the temporary. Throws when the target may not be replaced or
    // nothing can be created beside it.
    explicit FileReplacer(const std::filesystem::path& target);
    // Without commit() the temporary is removed.
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Where the content goes, for a library that writes by name; it opens the
    // file that exists already, and must have closed it before commit().
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    void write(std::string_view bytes);

    // Takes room on the disk for up to `bytes` of content before any of it is
    // written, so that a full disk fails now, not after the work that makes
    // the content; the room left unwritten is given back at commit(). On a
    // file system that cannot reserve room nothing is reserved, and writes
    // go on as they would have. Throws (ENOSPC, EDQUOT, EFBIG, ERROR_DISK_FULL
    // ...) when the room is not there; the temporary is then removed.
    void reserve(std::uintmax_t bytes);

    // Syncs the temporary, gives it the target's permissions and renames it
    // over the target.
    void commit();

private:
    // Each system's own file: filereplacer_posix.cpp, filereplacer_win32.cpp.
    void create();
    void flushAndClose();
    void moveOverTarget();
    void closeFile() noexcept;

    void discard() noexcept;

    std::filesystem::path m_shown; // the target as the caller named it
    std::filesystem::path m_target; // the file that is replaced, past any link
    std::filesystem::path m_temporary;
    int m_pending = -1; // the slot that removes the temporary on an interrupt
    // The open temporary: a descriptor on Linux, a HANDLE on Windows; -1 is
    // none on both (INVALID_HANDLE_VALUE).
    std::intptr_t m_file = -1;
    bool m_reserved = false; // the temporary may hold room past its content
    bool m_committed = false;
};

// Replaces the file's whole content, or leaves the old file untouched.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view content);

// Throws as FileReplacer would when the target cannot be replaced, having
// made and removed a temporary beside it, so that an output is known to be
// writable before any work for it starts.
void CheckReplaceable(const std::filesystem::path& path);

// Removes every temporary not yet committed or removed. Async-signal-safe.
void RemovePendingTemporaries() noexcept;

// On SIGINT, SIGTERM and SIGHUP: removes the pending temporaries, then ends
// the process as the signal would have. For programs without a handler of
// their own; nothing on Windows.
void RemoveTemporariesOnInterrupt();
