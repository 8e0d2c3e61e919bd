#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Holds a per-user lock for as long as it lives. A run that crashed leaves a
// lock whose owner is gone; that lock counts as stale and is taken over.
class SingleInstance {
public:
    // The program's own lock: one running instance per user.
    static constexpr char kProgramLockName[] = "orvane-kestrun";

    explicit SingleInstance(const QString& name = QString::fromLatin1(kProgramLockName));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another running instance holds the lock.
    bool previousInstance() const { return !m_owned; }

    static QString lockPath(const QString& name = QString::fromLatin1(kProgramLockName));

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_owned = false;
};
