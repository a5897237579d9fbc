#pragma once

#include <QLockFile>
#include <QString>

// One running app per data directory: a lock file held for the life of the process. A lock
// left by a process that has gone is taken over.
class DataDirLock
{
public:
    explicit DataDirLock(const QString& directory);

    // False only when another running process holds the directory. When the lock cannot be
    // made at all (the directory cannot be created or written) it is true: nothing can be
    // written there anyway, and the start-up reports that cause itself.
    bool acquire();
    // Who holds the directory, in words for the user.
    QString heldText() const { return held; }

private:
    QString directory;
    QLockFile file;
    QString held;
};
