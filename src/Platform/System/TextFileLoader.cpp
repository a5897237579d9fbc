#include "Platform/System/TextFileLoader.h"

#include "Platform/System/ThenOn.h"

#include <QFile>
#include <QPromise>
#include <QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Read in pieces, so that a loader that goes stops the read between two of them.
constexpr qint64 pieceSize = 4 * 1024 * 1024;

struct Result
{
    QByteArray content;
    QString error;
    TextFileLoader::Failure failure = TextFileLoader::Failure::None;
};

Result failed(TextFileLoader::Failure failure, const QString& error)
{
    return Result {.content = {}, .error = error, .failure = failure};
}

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
    return failed(TextFileLoader::Failure::TooLarge,
        QStringLiteral("Cannot read %1: it is larger than %2 bytes").arg(path).arg(sizeLimit));
}

Result readResource(const QString& path, qint64 sizeLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failed(TextFileLoader::Failure::Unreadable,
            QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    if (file.size() > sizeLimit)
        return tooLarge(path, sizeLimit);
    return Result {.content = file.readAll(), .error = {}, .failure = {}};
}

// The type is looked at before opening, and the opening does not block, so that a FIFO with
// no writer never holds the reading thread; it is looked at again on what was opened.
Result readFile(
    const QString& path, qint64 sizeLimit, const QPromise<std::shared_ptr<Result>>& reading)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0) {
        return failed(TextFileLoader::Failure::Unreadable,
            QStringLiteral("Cannot open %1: %2").arg(path, errnoText()));
    }
    if (!S_ISREG(info.st_mode)) {
        return failed(TextFileLoader::Failure::NotAFile,
            QStringLiteral("Cannot read %1: it is %2").arg(path, kindOf(info.st_mode)));
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failed(TextFileLoader::Failure::Unreadable,
            QStringLiteral("Cannot open %1: %2").arg(path, errnoText()));
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return failed(TextFileLoader::Failure::NotAFile,
            QStringLiteral("Cannot read %1: it is %2").arg(path, kindOf(info.st_mode)));
    }
    if (info.st_size > sizeLimit)
        return tooLarge(path, sizeLimit);

    // Read into place; a file that grows while it is read is followed up to the limit.
    QByteArray content(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (reading.isCanceled())
            return {};
        if (filled == content.size()) {
            char next = 0;
            const qint64 got = file.read(&next, 1);
            if (got <= 0)
                break;
            if (filled >= sizeLimit)
                return tooLarge(path, sizeLimit);
            content.resize(qsizetype(std::min<qint64>(sizeLimit, filled + pieceSize)));
            content[filled++] = next;
            continue;
        }
        const qint64 got = file.read(
            content.data() + filled, std::min<qint64>(pieceSize, content.size() - filled));
        if (got <= 0)
            break;
        filled += qsizetype(got);
    }
    if (file.error() != QFileDevice::NoError) {
        return failed(TextFileLoader::Failure::Unreadable,
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    content.truncate(filled);
    return Result {.content = std::move(content), .error = {}, .failure = {}};
}
} // namespace

TextFileLoader::~TextFileLoader()
{
    // A read under way stops between two pieces; a result already read is dropped. Only an
    // unfinished read is cancelled: Qt 6.4 cancels a future's continuation with it, through a
    // pointer left dangling once the continuation has run, and it can have run only after the
    // read finished.
    if (!reading.isFinished())
        reading.cancel();
}

void TextFileLoader::load(const QString& path, qint64 sizeLimit)
{
    // The result in a shared pointer, so that the text can be moved out of it: whoever takes
    // the text over then holds its only copy.
    using Shared = std::shared_ptr<Result>;
    QFuture<Shared> read = QtConcurrent::run([path, sizeLimit](QPromise<Shared>& promise) {
        Result result
            = isResource(path) ? readResource(path, sizeLimit) : readFile(path, sizeLimit, promise);
        if (!promise.isCanceled())
            promise.addResult(std::make_shared<Result>(std::move(result)));
    });
    reading = QFuture<void>(read);
    thenOn(this, read, [this](const Shared& result) {
        text = std::move(result->content);
        errorText = std::move(result->error);
        failure = result->failure;
        Q_EMIT completed(this);
    });
}
