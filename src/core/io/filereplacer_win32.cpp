/*
 * Creates, fills, flushes and renames the temporary through the Windows API, and turns the API's
 * error codes into exceptions with the system's own text. The handle travels in m_file as an
 * integer, with -1 for none; closeFile() resets it, so that later cleanup does not close it twice.
 * Errors are fetched with GetLastError() before any cleanup, since the cleanup's own calls can
 * overwrite them. A read-only target is refused both in create() and just before the rename.
 */
#include "io/filereplacer.h"

#include "io/filereplacer_internal.h"
#include "io/paths.h"
#include "io/widetext.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace fs = std::filesystem;
using namespace replacerdetail;

namespace {

// Error codes of the Windows API, described in the system's own words.
class WindowsErrorCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
        // cast pointer, so it must be released with LocalFree. IGNORE_INSERTS leaves placeholders
        // such as %1 alone, as no arguments are passed for them.
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // A code the system has no text for still gives a message, with the number printed
        // unsigned as the API defines it.
        if (length == 0 || text == nullptr)
            return "error " + std::to_string(static_cast<DWORD>(code));
        std::string utf8 = Utf8FromWide(std::wstring_view(text, length));
        LocalFree(text);
        // System messages usually end in a line break, which would otherwise end up in what().
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' '))
            utf8.pop_back();
        return utf8;
    }
};


[[noreturn]] void throwSystem(DWORD error, const std::string& what)
{
    throw std::system_error(static_cast<int>(error), WindowsErrorCategory(), what);
}

HANDLE handleOf(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Windows refuses to replace a read-only file, with "access denied"; Wine
// would let the rename through. The rule is kept here, so that both refuse,
// before anything is written and again at the commit.
void refuseReadOnly(const fs::path& target, const fs::path& shown)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throwSystem(ERROR_ACCESS_DENIED, "cannot replace " + PathToUtf8(shown));
}

} // namespace

const std::error_category& WindowsErrorCategory()
{
    // One instance for the whole program, because error codes compare their categories by address.
    static const WindowsErrorCategoryImpl category;
    return category;
}

void replacerdetail::removeFileNow(const wchar_t* path) noexcept
{
    DeleteFileW(path);
}

void FileReplacer::create()
{
    m_target = SystemFilePath(m_shown);
    // Opening COM1 may wait for the port; NUL swallows everything.
    if (NamesWindowsDevice(PathToUtf8(m_shown)))
        refuse(OutputRefusal::Device, m_shown);
    const DWORD existing = GetFileAttributesW(m_target.c_str());
    // No attributes, as for a target that does not exist yet, is no failure here; creating the
    // temporary shows whether the folder can be written.
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
            refuse(OutputRefusal::Folder, m_shown);
        if ((existing & FILE_ATTRIBUTE_DEVICE) != 0)
            refuse(OutputRefusal::Device, m_shown);
        refuseReadOnly(m_target, m_shown);
    }
    for (unsigned attempt = 0;; ++attempt) {
        // The conversion is applied to the temporary's own name, which can be 14 characters longer
        // than the target's and so pass the path limit when the target does not.
        m_temporary = SystemFilePath(temporaryName(m_shown, attempt));
        // CREATE_NEW fails on an existing name instead of opening it. The sharing flags let a
        // library open the temporary by name while this handle is still held.
        const HANDLE file = CreateFileW(m_temporary.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_file = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        const DWORD error = GetLastError();
        // Only a name clash is worth another try; any other error, or a clash on attempt 100, ends
        // the loop.
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            throwSystem(error, "cannot create " + PathToUtf8(m_temporary));
    }
}

void FileReplacer::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits, so large content goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(handleOf(m_file), bytes.data(), chunk, &done, nullptr)) {
            const DWORD error = GetLastError();
            discard();
            throwSystem(error, "cannot write " + PathToUtf8(m_shown));
        }
        // Advances by what was really written, so a short write continues where it stopped.
        bytes.remove_prefix(done);
    }
}

void FileReplacer::reserve(std::uintmax_t bytes)
{
    if (bytes == 0)
        return;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handleOf(m_file), LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        const DWORD error = GetLastError();
        discard();
        throwSystem(error, "cannot write " + PathToUtf8(m_shown));
    }
    // The allocation past the end of the file; the system gives back what
    // was not written when the file is closed.
    FILE_ALLOCATION_INFO allocation{};
    // The size counts from the start of the file: with 100 bytes written and 1000 asked for, it is
    // 1100.
    allocation.AllocationSize.QuadPart = position.QuadPart + static_cast<LONGLONG>(bytes);
    if (SetFileInformationByHandle(handleOf(m_file), FileAllocationInfo, &allocation, sizeof allocation))
        return;
    const DWORD error = GetLastError();
    // Only errors that mean a lack of room, or a file too large, count as a failed reservation.
    if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL && error != ERROR_FILE_TOO_LARGE)
        return; // this file system keeps no reservation: the writes find out
    discard();
    throwSystem(error, "cannot write " + PathToUtf8(m_shown));
}

void FileReplacer::flushAndClose()
{
    // The new content is on the disk before it takes the old one's place.
    const bool flushed = FlushFileBuffers(handleOf(m_file)) != 0;
    const DWORD error = flushed ? ERROR_SUCCESS : GetLastError();
    // Closed even when the flush failed; the discard() that follows in commit() then finds no
    // handle and only removes the file.
    closeFile();
    if (!flushed)
        throwSystem(error, "cannot write " + PathToUtf8(m_shown));
}

void FileReplacer::moveOverTarget()
{
    refuseReadOnly(m_target, m_shown);
    // Without REPLACE_EXISTING the move would fail on an existing target; WRITE_THROUGH makes the
    // call wait until the move has reached the disk.
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throwSystem(GetLastError(), "cannot replace " + PathToUtf8(m_shown));
}

void FileReplacer::closeFile() noexcept
{
    if (m_file != -1) {
        CloseHandle(handleOf(m_file));
        m_file = -1;
    }
}

void RemoveTemporariesOnInterrupt() {}
