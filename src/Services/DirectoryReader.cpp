#include "Services/DirectoryReader.h"

#include "Services/DirectoryRead.h"

#include <QThreadPool>
#include <condition_variable>
#include <mutex>
#include <utility>

struct DirectoryReader::Read
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::optional<QList<HospitalEntry>> entries;
};

void DirectoryReader::start(const QString& path, const QString& statement)
{
    read = std::make_shared<Read>();
    QThreadPool::globalInstance()->start([read = read, path, statement] {
        std::optional<QList<HospitalEntry>> entries = DirectoryRead::readAll(path, statement);
        {
            const std::lock_guard<std::mutex> hold(read->lock);
            read->entries = std::move(entries);
            read->finished = true;
        }
        read->done.notify_all();
    });
}

bool DirectoryReader::isRunning() const
{
    if (!read)
        return false;
    const std::lock_guard<std::mutex> hold(read->lock);
    return !read->finished;
}

std::optional<QList<HospitalEntry>> DirectoryReader::take()
{
    if (!read)
        return std::nullopt;
    std::unique_lock<std::mutex> hold(read->lock);
    read->done.wait(hold, [this] { return read->finished; });
    // Handed over whole, so that the entries have a single owner.
    return std::exchange(read->entries, std::nullopt);
}
