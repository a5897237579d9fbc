#include "Services/DirectoryReader.h"

#include "Platform/System/ThenOn.h"
#include "Services/DirectoryRead.h"

#include <QtConcurrent>
#include <memory>
#include <utility>

void DirectoryReader::start(const QString& path, const QString& statement)
{
    using Read = std::shared_ptr<std::optional<QList<HospitalEntry>>>;
    running = true;
    entries.reset();
    // In a shared pointer, so that the entries are held once, by this reader.
    QFuture<Read> work = QtConcurrent::run([path, statement] {
        return std::make_shared<std::optional<QList<HospitalEntry>>>(
            DirectoryRead::readAll(path, statement));
    });
    thenOn(this, work, [this](const Read& read) {
        entries = std::move(*read);
        running = false;
        Q_EMIT finished();
    });
}

std::optional<QList<HospitalEntry>> DirectoryReader::take()
{
    // Handed over whole, so that the entries have a single owner.
    return std::exchange(entries, std::nullopt);
}
