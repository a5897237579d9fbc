#include "Platform/DataDirLock.h"

#include <QDir>

namespace {
const QString lockName = QStringLiteral("vantel.lock");
const QString heldMessage
    = QStringLiteral("Vantel is already running on the data directory %1 (process %2).");
} // namespace

DataDirLock::DataDirLock(const QString& directory)
    : directory(directory)
    , file(QDir(directory).filePath(lockName))
{
    // A running app may hold it for days; only a holder that has gone makes it stale.
    file.setStaleLockTime(0);
}

bool DataDirLock::acquire()
{
    if (!QDir().mkpath(directory))
        return true;
    if (file.tryLock(0))
        return true;
    if (file.error() != QLockFile::LockFailedError)
        return true;
    qint64 pid = 0;
    QString host;
    QString app;
    file.getLockInfo(&pid, &host, &app);
    held = heldMessage.arg(QDir::toNativeSeparators(directory)).arg(pid);
    return false;
}
