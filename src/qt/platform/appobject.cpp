#include "platform/appobject.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

QString SingleInstance::lockPath(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name)
    : m_lock(std::make_unique<QLockFile>(lockPath(name)))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
    // tryLock takes over a lock whose process is no longer running.
    m_owned = m_lock->tryLock(0);
    // A lock that cannot be created at all (unwritable directory) must not keep
    // the program from starting.
    if (!m_owned && m_lock->error() != QLockFile::LockFailedError)
        m_owned = true;
}

SingleInstance::~SingleInstance() = default;
