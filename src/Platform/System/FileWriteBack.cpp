#include "Platform/System/FileWriteBack.h"

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

FileWriteBack::FileWriteBack(const QString& path)
    : file(path)
{
}

void FileWriteBack::start()
{
#if defined(Q_OS_LINUX)
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return;
    // Only a hint: a refusal leaves the work to the sync.
    sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}
