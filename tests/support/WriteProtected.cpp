/*
 * Makes a directory unwritable in the constructor and writable again in the destructor. If the
 * protection could not be set, as on a file system without the immutable flag, applied is false
 * and the destructor changes nothing.
 */
#include "WriteProtected.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

WriteProtected::WriteProtected(const QString& path)
    : path(QFile::encodeName(path))
{
    applied = ::geteuid() == 0 ? setImmutable(true) : ::chmod(this->path, 0500) == 0;
}

WriteProtected::~WriteProtected()
{
    if (!applied)
        return;
    if (::geteuid() == 0)
        setImmutable(false);
    else
        ::chmod(path, 0700);
}

bool WriteProtected::setImmutable(bool on)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Works on the flags just read, so that only the immutable bit changes.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}
