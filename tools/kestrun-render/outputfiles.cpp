#include "outputfiles.h"

#include "io/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// frame_, digits, the format's extension.
bool isFrameName(std::string_view name, FrameFormat format)
{
    const std::string_view prefix = "frame_";
    const std::string suffix = std::string(".") + FormatName(format);
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix)
        && isDigits(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

// The name of the target whose temporary this is, as the replacer names
// temporaries: ".", the target's name (its first 200 bytes), ".", eight
// hexadecimal digits, ".tmp". Nothing for any other name.
std::optional<std::string> temporaryOf(std::string_view name)
{
    constexpr std::size_t kRandom = 8;
    const std::string_view end = ".tmp";
    if (name.size() < 1 + 1 + 1 + kRandom + end.size() || name.front() != '.' || !name.ends_with(end))
        return {};
    const std::string_view random = name.substr(name.size() - end.size() - kRandom, kRandom);
    if (name[name.size() - end.size() - kRandom - 1] != '.'
        || !std::all_of(random.begin(), random.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return {};
    return std::string(name.substr(1, name.size() - 1 - 1 - kRandom - end.size()));
}

// The file a link leads to, as the replacer follows it; the path itself
// when it is no link.
fs::path pastLinks(fs::path path)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// Removes the temporary when it is an ordinary file of this user that no
// process holds locked; the lock taken first, so that a writer that has just
// made it finds it gone when it comes to lock it, and makes another.
bool removeIfStale(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held {};
    struct stat named {};
    bool removed = false;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

std::vector<fs::path> removeStale(const fs::path& folder, const std::function<bool(const std::string&)>& ofOurs)
{
    std::vector<fs::path> removed;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::optional<std::string> target = temporaryOf(it->path().filename().native());
        if (target && ofOurs(*target) && removeIfStale(it->path()))
            removed.push_back(it->path());
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace

LockedOutput::LockedOutput(const fs::path& target)
{
    for (int attempt = 0;; ++attempt) {
        m_file.emplace(target);
        m_lock = ::open(m_file->temporaryPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (m_lock >= 0) {
            // Where the system has no such locks, the temporary is written unlocked.
            if (::flock(m_lock, LOCK_EX) != 0)
                return;
            struct stat st {};
            if (::fstat(m_lock, &st) == 0 && st.st_nlink > 0)
                return;
            ::close(m_lock);
            m_lock = -1;
        }
        // A run removing stale temporaries took this one between its
        // creation and the lock: another one.
        if (attempt == 10)
            throw std::system_error(ENOENT, std::generic_category(),
                                    "cannot lock " + PathToUtf8(m_file->temporaryPath()));
    }
}

LockedOutput::~LockedOutput()
{
    m_file.reset(); // the temporary goes, if it is still there, before its lock
    if (m_lock >= 0)
        ::close(m_lock);
}

FramesFolderLock::FramesFolderLock(const fs::path& folder) : m_path(folder / kFramesLockName)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EACCES) // another user's run left it: it can still be locked
            fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            m_error = "\"" + std::string(kFramesLockName) + "\" in it: " + std::strerror(errno);
            return;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            m_error = "\"" + std::string(kFramesLockName) + "\" in it is not a file";
            ::close(fd);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) { // where the system has no such locks, the folder is taken unlocked
                m_lock = fd;
                return;
            }
            char text[32] = {};
            if (::pread(fd, text, sizeof text - 1, 0) > 0)
                m_holder = std::strtol(text, nullptr, 10);
            ::close(fd);
            m_busy = true;
            return;
        }
        // A run that has just finished removed the file between its open
        // and this lock: another one.
        struct stat there {};
        if (::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(m_path.c_str(), &there) == 0
            && there.st_dev == held.st_dev && there.st_ino == held.st_ino) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            // The process id only names this run to another; the lock holds without it.
            [[maybe_unused]] const bool named = ::ftruncate(fd, 0) == 0
                && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
            m_lock = fd;
            return;
        }
        ::close(fd);
    }
    m_error = "its lock keeps being removed";
}

FramesFolderLock::~FramesFolderLock()
{
    if (m_lock < 0)
        return;
    ::unlink(m_path.c_str()); // before the lock ends, so that a run waiting for it makes a new one
    ::close(m_lock);
}


bool CanWriteOutputFile(const fs::path& path, std::string& error)
{
    try {
        const LockedOutput probe(path);
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return false;
    }
    return true;
}

std::unique_ptr<LockedOutput> OpenOutputFile(const fs::path& path, std::uintmax_t room, std::string& error)
{
    try {
        auto output = std::make_unique<LockedOutput>(path);
        output->file().reserve(room);
        return output;
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return nullptr;
    }
}

bool CommitOutputFile(LockedOutput& output, std::string_view bytes, std::string& error)
{
    try {
        output.file().write(bytes);
        output.file().commit();
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return false;
    }
    return true;
}

bool WriteOutputFile(const fs::path& path, std::string_view bytes, std::string& error)
{
    const std::unique_ptr<LockedOutput> output = OpenOutputFile(path, 0, error);
    return output && CommitOutputFile(*output, bytes, error);
}

std::uintmax_t PngSizeBound(int width, int height)
{
    // Each row a filter byte and up to four bytes a pixel; deflate's stored
    // blocks add 5 bytes to each 16383 and zlib 6 in all; each IDAT chunk
    // of libpng's 8192 bytes 12; the signature, IHDR, IEND and the few
    // chunks Qt adds fit in the rest.
    const std::uintmax_t raw =
        static_cast<std::uintmax_t>(std::max(height, 0)) * (1 + 4 * static_cast<std::uintmax_t>(std::max(width, 0)));
    const std::uintmax_t deflated = raw + 5 * (raw / 16383 + 1) + 6;
    return deflated + 12 * (deflated / 8192 + 1) + 4096;
}

std::vector<fs::path> RemoveStaleTemporaries(const fs::path& target)
{
    const fs::path file = pastLinks(target);
    std::string name = file.filename().native();
    name.resize(std::min<std::size_t>(name.size(), 200));
    return removeStale(file.parent_path(), [&](const std::string& of) { return of == name; });
}

std::vector<fs::path> RemoveStaleFrameTemporaries(const fs::path& folder, FrameFormat format)
{
    return removeStale(folder, [&](const std::string& of) { return isFrameName(of, format); });
}

std::vector<std::string> FramesOfEarlierRuns(const fs::path& folder, FrameFormat format,
                                             const std::set<std::string>& written)
{
    std::vector<std::string> left;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathToUtf8(it->path().filename());
        if (isFrameName(name, format) && written.count(name) == 0)
            left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    return left;
}
