#pragma once

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A full disk for one test: a small tmpfs mounted at a folder and filled to
// its last byte by one file, unmounted when the test ends. Only root may
// mount one, and only where the system lets it: otherwise mounted() is false
// and why() says what stopped it, for the test to skip with.
class FilledDisk {
public:
    static constexpr const char* kFiller = "filler";

    explicit FilledDisk(const std::filesystem::path& at) : m_path(at)
    {
        std::filesystem::create_directories(at);
        if (::geteuid() != 0) {
            m_why = "only root can mount a small file system";
            return;
        }
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
            m_why = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
        const int fd = ::open((at / kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        char page[4096] = {};
        while (fd >= 0 && ::write(fd, page, sizeof page) > 0) {
        }
        m_full = fd >= 0 && errno == ENOSPC;
        if (fd >= 0)
            ::close(fd);
        if (!m_full)
            m_why = "the small file system could not be filled";
    }
    ~FilledDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    FilledDisk(const FilledDisk&) = delete;
    FilledDisk& operator=(const FilledDisk&) = delete;

    bool mounted() const { return m_mounted && m_full; }
    const std::string& why() const { return m_why; }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
    bool m_full = false;
    std::string m_why;
};
#endif
