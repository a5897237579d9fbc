#include "Services/DirectoryReader.h"

#include "Services/DataBaseError.h"
#include "Services/SqliteStatement.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QThreadPool>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {
// Runs on the worker thread; nothing when the file cannot be opened or read.
std::optional<QList<HospitalEntry>> readAll(const QString& path, const QString& statement)
{
    // Each read has a connection of its own, made, used and removed on the worker thread.
    static QAtomicInt reads;
    const QString name
        = QStringLiteral("vantel-directory-read-%1").arg(reads.fetchAndAddRelaxed(1));
    std::optional<QList<HospitalEntry>> entries;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file another connection holds is not waited for: the caller's own read waits and
        // tells the user, as it would without this one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            try {
                entries = SqliteStatement(db, statement).entries();
            } catch (const DataBaseError&) {
                // The caller reads on the shared connection and reports from there.
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return entries;
}
} // namespace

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
        std::optional<QList<HospitalEntry>> entries = readAll(path, statement);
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
