#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <limits>
#include <utility>

// Loads a file (a resource path or a file on disk) off the UI thread and reports completion on
// the thread that started it. Only a regular file is read, and only up to a size limit: a
// device or a pipe would never end, and a FIFO would block its opening.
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
    const QByteArray& data() const { return text; }
    // Hands the loaded text over, leaving the loader empty: a large file is then held once.
    QByteArray takeData() { return std::exchange(text, {}); }

Q_SIGNALS:
    void completed(TextFileLoader* loader);

private:
    // The last read started, so that a loader that goes can stop it.
    QFuture<void> reading;
    QByteArray text;
    QString errorText;
    Failure failure = Failure::None;
};
