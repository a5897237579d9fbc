#include "Services/DirectoryReader.h"

#include "Services/DirectoryRead.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>
#include <utility>

void DirectoryReader::start(const QString& path, const QString& statement)
{
    using Read = std::optional<QList<HospitalEntry>>;
    running = true;
    entries.reset();
    // The application, not the reader, is the continuation's context: Qt 6.4 asserts when the
    // context is gone before the read ends. The guard drops what a reader gone meanwhile read.
    QtConcurrent::run(&DirectoryRead::readAll, path, statement)
        .then(QCoreApplication::instance(),
            [reader = QPointer<DirectoryReader>(this)](QFuture<Read> read) {
                if (!reader)
                    return;
                reader->entries = read.takeResult();
                reader->running = false;
                Q_EMIT reader->finished();
            });
}

std::optional<QList<HospitalEntry>> DirectoryReader::take()
{
    // Handed over whole, so that the entries have a single owner.
    return std::exchange(entries, std::nullopt);
}
