#include "io/filereplacer.h"

#include "io/filereplacer_internal.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace replacerdetail;

namespace {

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

// Read-only is a mode without any write permission, as `chmod a-w` leaves
// it and as Wine shows a file with Windows' read-only attribute. Root could
// still write such a file, so the mode itself is asked, not access().
bool readOnly(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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

#ifndef __EMSCRIPTEN__
extern "C" void removeTemporariesAndStop(int signal)
{
    RemovePendingTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

} // namespace

void replacerdetail::removeFileNow(const char* path) noexcept
{
    ::unlink(path);
}

void FileReplacer::create()
{
    m_target = pastLinks(m_shown, m_shown);
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            refuse(OutputRefusal::Folder, m_shown);
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            refuse(OutputRefusal::Device, m_shown);
        if (S_ISFIFO(st.st_mode))
            refuse(OutputRefusal::Fifo, m_shown);
        if (S_ISSOCK(st.st_mode))
            refuse(OutputRefusal::Socket, m_shown);
        if (!S_ISREG(st.st_mode))
            refuse(OutputRefusal::NotAFile, m_shown);
        if (readOnly(st))
            throwSystem(EACCES, "cannot replace " + m_shown.native());
    } else if (errno != ENOENT) {
        throwSystem(errno, "cannot replace " + m_shown.native());
    }
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = temporaryName(m_target, attempt);
        const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_file = fd;
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            m_temporary.clear();
            throwSystem(error, "cannot create a file beside " + m_shown.native());
        }
    }
}

void FileReplacer::write(std::string_view bytes)
{
    const int error = writeAll(static_cast<int>(m_file), bytes);
    if (error != 0) {
        discard();
        throwSystem(error, "cannot write " + m_shown.native());
    }
}

void FileReplacer::reserve(std::uintmax_t bytes)
{
    if (bytes == 0)
        return;
    const int fd = static_cast<int>(m_file);
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0 || bytes > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max() - start))
        throwSystem(start < 0 ? errno : EFBIG, "cannot write " + m_shown.native());
    int error = 0;
#ifdef __linux__
    // Linux's own call, which fails where a file system cannot reserve
    // instead of writing zeros as the C library's posix_fallocate does there.
    while (::fallocate(fd, 0, start, static_cast<off_t>(bytes)) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
#else
    error = ::posix_fallocate(fd, start, static_cast<off_t>(bytes));
#endif
    if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
        return; // this file system keeps no reservation: the writes find out
    if (error != 0) {
        discard();
        throwSystem(error, "cannot write " + m_shown.native());
    }
    m_reserved = true;
}

void FileReplacer::flushAndClose()
{
    const int fd = static_cast<int>(m_file);
    // Room reserved and not written is given back: the file ends where its
    // content does.
    if (m_reserved) {
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd, end) != 0)
            throwSystem(errno, "cannot write " + m_shown.native());
    }
    // The target's permissions, taken now rather than when the temporary was
    // made, so that a library writing it by name meets no mode of the
    // target's; and a target made read-only meanwhile is still not replaced.
    struct stat st {};
    int error = 0;
    if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (readOnly(st))
            throwSystem(EACCES, "cannot replace " + m_shown.native());
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            error = errno;
    }
    // The new content is on the disk before it takes the old one's place.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    m_file = -1;
    if (error != 0)
        throwSystem(error, "cannot write " + m_shown.native());
}

void FileReplacer::moveOverTarget()
{
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throwSystem(errno, "cannot replace " + m_shown.native());
    syncFolderOf(m_target);
}

void FileReplacer::closeFile() noexcept
{
    if (m_file >= 0) {
        ::close(static_cast<int>(m_file));
        m_file = -1;
    }
}

void RemoveTemporariesOnInterrupt()
{
#ifndef __EMSCRIPTEN__
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, removeTemporariesAndStop);
#endif
}
