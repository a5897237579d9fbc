#include "Services/DirectoryReader.h"

#include "Services/DataBaseError.h"
#include "Services/SqliteStatement.h"

#include <QAtomicInt>
#include <QPromise>
#include <QSqlDatabase>
#include <QThreadPool>
#include <memory>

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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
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

DirectoryReader::DirectoryReader(QObject* parent)
    : QObject(parent)
{
    connect(&watcher, &QFutureWatcherBase::finished, this, &DirectoryReader::finished);
}

DirectoryReader::~DirectoryReader() = default;

void DirectoryReader::start(const QString& path, const QString& statement)
{
    auto promise = std::make_shared<QPromise<QList<HospitalEntry>>>();
    watcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, statement] {
        if (std::optional<QList<HospitalEntry>> entries = readAll(path, statement))
            promise->addResult(std::move(*entries));
        promise->finish();
    });
}

bool DirectoryReader::isRunning() const
{
    return watcher.isRunning();
}

std::optional<QList<HospitalEntry>> DirectoryReader::take()
{
    QFuture<QList<HospitalEntry>> future = watcher.future();
    if (!future.isFinished() || !future.isValid() || future.resultCount() == 0)
        return std::nullopt;
    // Moved out of the future, so that the entries have a single owner.
    return future.takeResult();
}
