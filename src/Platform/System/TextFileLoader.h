#pragma once

#include <QFuture>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <limits>
#include <memory>

// Opens a file (a resource path or a file on disk) for reading off the UI thread and reports
// completion on the thread that started it; the caller then reads the opened file at its own
// pace, so that a large file need never be held whole. Only a regular file is opened, and only
// up to a size limit: a device or a pipe would never end, and a FIFO would block its opening.
class TextFileLoader : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, Unreadable, NotAFile, TooLarge };

    using QObject::QObject;
    ~TextFileLoader() override;

    void load(const QString& path, qint64 sizeLimit = std::numeric_limits<qint64>::max());
    bool ok() const { return failure == Failure::None; }
    Failure failed() const { return failure; }
    QString errorString() const { return errorText; }
    // The limit given to load(): a reader of the file stops there, should the file grow.
    qint64 sizeLimit() const { return limit; }
    // Hands the opened file over, at its start, leaving the loader without it; nothing when the
    // load failed.
    std::unique_ptr<QIODevice> takeFile() { return std::move(file); }

Q_SIGNALS:
    void completed(TextFileLoader* loader);

private:
    // The last opening started, so that a loader that goes can stop it.
    QFuture<void> opening;
    std::unique_ptr<QIODevice> file;
    QString errorText;
    Failure failure = Failure::None;
    qint64 limit = std::numeric_limits<qint64>::max();
};
