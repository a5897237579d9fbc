#include "Platform/System/DataDirLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString lockName = QStringLiteral("vantel.lock");
const char* const heldMessage = QT_TRANSLATE_NOOP(
    "DataDirLock", "Vantel is already running on the data directory %1 (process %2).");
// %1: the lock file, %2: the data directory.
const char* const folderMessage = QT_TRANSLATE_NOOP("DataDirLock",
    "Vantel cannot use the data directory %2: a folder stands where its lock file %1 should be. "
    "Remove or rename that folder and start Vantel again.");
const char* const unreadableMessage = QT_TRANSLATE_NOOP("DataDirLock",
    "Vantel cannot read its lock file %1, so it cannot tell whether another Vantel is using the "
    "data directory %2. If no Vantel is running, delete that file and start Vantel again.");
// %1: the lock file, %2: the system's words for the cause.
const char* const unwritableMessage = QT_TRANSLATE_NOOP("DataDirLock",
    "Vantel cannot write its lock file %1: %2. Make the data directory writable or free some "
    "space on its disk, or give another one with --data-dir, and start Vantel again.");

// The system's own words for why the lock file cannot be made; QLockFile keeps none.
QString whyNotWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(name.constData());
    return QStringLiteral("the file system refused it for a moment");
}
// A start at the same moment may have made the lock file without having written it yet, so an
// empty or partial file is read again for a short while before it counts as unreadable.
qint64 holderPid(const QLockFile& file)
{
    constexpr int attempts = 25;
    constexpr int pauseMs = 20;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        qint64 pid = 0;
        QString host;
        QString app;
        if (file.getLockInfo(&pid, &host, &app) && pid > 0)
            return pid;
        QThread::msleep(pauseMs);
    }
    return 0;
}
} // namespace

DataDirLock::DataDirLock(const QString& directory)
    : directory(directory)
    , lockPath(QDir(directory).filePath(lockName))
    , file(lockPath)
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
    const QString shownLock = QDir::toNativeSeparators(lockPath);
    const QString shownDirectory = QDir::toNativeSeparators(directory);
    if (file.error() != QLockFile::LockFailedError) {
        refusal = tr(unwritableMessage).arg(shownLock, whyNotWritable(lockPath));
        return false;
    }
    const QFileInfo info(lockPath);
    qint64 pid = 0;
    if (info.isFile() && (pid = holderPid(file)) > 0) {
        refusal = tr(heldMessage).arg(shownDirectory).arg(pid);
        return false;
    }
    refusal
        = (info.isDir() ? tr(folderMessage) : tr(unreadableMessage)).arg(shownLock, shownDirectory);
    return false;
}
