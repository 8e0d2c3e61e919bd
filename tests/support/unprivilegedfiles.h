#pragma once

#ifdef __linux__
#include <sys/fsuid.h>
#include <unistd.h>
#endif

// While it lives, this thread reaches files as the unprivileged user nobody
// when the tests run as root, so that permissions hold for it as for any
// user: a folder without write permission refuses the save, as it does for
// the user who installed the program there. The file-system uid is the
// thread's own; everything else keeps root's rights. Where the tests do not
// run as root, or on another system, nothing changes.
class UnprivilegedFiles {
public:
    UnprivilegedFiles()
    {
#ifdef __linux__
        if (geteuid() == 0) {
            setfsuid(kNobody);
            m_changed = true;
        }
#endif
    }
    ~UnprivilegedFiles()
    {
#ifdef __linux__
        if (m_changed)
            setfsuid(0);
#endif
    }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

    // True when files are reached as an ordinary user; false where root
    // could not give its rights away.
    static bool ordinaryUser()
    {
#ifdef __linux__
        // An invalid id changes nothing and returns the one in force.
        return setfsuid(static_cast<uid_t>(-1)) != 0;
#else
        return true;
#endif
    }

private:
#ifdef __linux__
    static constexpr uid_t kNobody = 65534;
#endif
    bool m_changed = false;
};
