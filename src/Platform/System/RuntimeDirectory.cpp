#include "Platform/System/RuntimeDirectory.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#include <unistd.h>
#endif

void RuntimeDirectory::ensure()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray tmp
        = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    const QByteArray path = tmp + "/runtime-" + QByteArray::number(uint(geteuid()));
    mkdir(path.constData(), 0700);
    struct stat info
    {
    };
    // Only a directory of our own that nobody else can enter will do; else Qt decides.
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return;
    if ((info.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", path);
#endif
}
