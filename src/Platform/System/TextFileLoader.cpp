#include "Platform/System/TextFileLoader.h"

#include "Platform/System/ThenOn.h"

#include <QFile>
#include <QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// The opened file: a descriptor of a file on disk, or nothing for a resource, which is opened
// again where it is read (it lives in memory).
struct Result
{
    Result() = default;
    Result(TextFileLoader::Failure failure, QString error)
        : error(std::move(error))
        , failure(failure)
    {
    }
    Result(Result&& other) noexcept
        : descriptor(std::exchange(other.descriptor, -1))
        , error(std::move(other.error))
        , failure(other.failure)
    {
    }
    Result& operator=(Result&&) = delete;
    ~Result()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    int descriptor = -1;
    QString error;
    TextFileLoader::Failure failure = TextFileLoader::Failure::None;
};

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

bool isResource(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

Result tooLarge(const QString& path, qint64 sizeLimit)
{
    return Result(TextFileLoader::Failure::TooLarge,
        QStringLiteral("Cannot read %1: it is larger than %2 bytes").arg(path).arg(sizeLimit));
}

Result cannotOpen(const QString& path, const QString& why)
{
    return Result(
        TextFileLoader::Failure::Unreadable, QStringLiteral("Cannot open %1: %2").arg(path, why));
}

Result checkResource(const QString& path, qint64 sizeLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(path, file.errorString());
    if (file.size() > sizeLimit)
        return tooLarge(path, sizeLimit);
    return {};
}

// The type is looked at before opening, and the opening does not block, so that a FIFO with
// no writer never holds the opening thread; it is looked at again on what was opened.
Result openFile(const QString& path, qint64 sizeLimit)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return cannotOpen(path, errnoText());
    if (!S_ISREG(info.st_mode)) {
        return Result(TextFileLoader::Failure::NotAFile,
            QStringLiteral("Cannot read %1: it is %2").arg(path, kindOf(info.st_mode)));
    }
    Result opened;
    opened.descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened.descriptor < 0)
        return cannotOpen(path, errnoText());
    if (::fstat(opened.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Result(TextFileLoader::Failure::NotAFile,
            QStringLiteral("Cannot read %1: it is %2").arg(path, kindOf(info.st_mode)));
    }
    if (info.st_size > sizeLimit)
        return tooLarge(path, sizeLimit);
    return opened;
}
} // namespace

TextFileLoader::~TextFileLoader()
{
    // An opening under way is let end and its file closed. Only an unfinished one is cancelled:
    // Qt 6.4 cancels a future's continuation with it, through a pointer left dangling once the
    // continuation has run, and it can have run only after the opening finished.
    if (!opening.isFinished())
        opening.cancel();
}

void TextFileLoader::load(const QString& path, qint64 sizeLimit)
{
    limit = sizeLimit;
    using Shared = std::shared_ptr<Result>;
    QFuture<Shared> opened = QtConcurrent::run([path, sizeLimit] {
        return std::make_shared<Result>(
            isResource(path) ? checkResource(path, sizeLimit) : openFile(path, sizeLimit));
    });
    opening = QFuture<void>(opened);
    thenOn(this, opened, [this, path](const Shared& result) {
        errorText = std::move(result->error);
        failure = result->failure;
        if (failure == Failure::None) {
            auto opened = std::make_unique<QFile>();
            bool open = false;
            if (result->descriptor < 0) {
                opened->setFileName(path);
                open = opened->open(QIODevice::ReadOnly);
            } else {
                open = opened->open(std::exchange(result->descriptor, -1), QIODevice::ReadOnly,
                    QFileDevice::AutoCloseHandle);
            }
            if (open) {
                file = std::move(opened);
            } else {
                failure = Failure::Unreadable;
                errorText = QStringLiteral("Cannot open %1: %2").arg(path, opened->errorString());
            }
        }
        Q_EMIT completed(this);
    });
}
