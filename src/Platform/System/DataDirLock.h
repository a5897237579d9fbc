#pragma once

#include <QCoreApplication>
#include <QLockFile>
#include <QString>

// One running app per data directory: a lock file held for the life of the process. A lock
// left by a process that has gone is taken over.
class DataDirLock
{
    Q_DECLARE_TR_FUNCTIONS(DataDirLock)

public:
    explicit DataDirLock(const QString& directory);

    // False when the directory is refused: another running process holds it, its lock file
    // cannot be read or is no file, or the lock file cannot be written there. When the
    // directory cannot be created at all it is true: the start-up reports that cause itself.
    bool acquire();
    // Why the directory was refused and what to do, in words for the user.
    QString refusalText() const { return refusal; }

private:
    QString directory;
    QString lockPath;
    QLockFile file;
    QString refusal;
};
