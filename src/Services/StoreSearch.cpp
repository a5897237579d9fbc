#include "Services/StoreSearch.h"

#include "Platform/System/LogCategories.h"
#include "Platform/System/ThenOn.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"

#include <QThreadPool>
#include <QtConcurrent>
#include <memory>
#include <utility>

namespace {

// One thread for every search of the app: the search connection serves one thread at a time.
QThreadPool& searcher()
{
    static QThreadPool thread;
    static const bool setUp = [] {
        thread.setMaxThreadCount(1);
        // A search hands its result to the application, so it ends while the application lives.
        qAddPostRoutine([] { thread.waitForDone(); });
        return true;
    }();
    Q_UNUSED(setUp);
    return thread;
}

struct Outcome
{
    StoreSearch::Found found;
    std::optional<QString> error;
};

} // namespace

StoreSearch::StoreSearch(QObject* parent)
    : QObject(parent)
{
}

StoreSearch::~StoreSearch()
{
    if (readingOn)
        readingOn->interrupt();
}

void StoreSearch::start(const QString& text)
{
    if (running) {
        waiting = text;
        // Its result would be dropped: the sooner it ends, the sooner this one runs.
        if (readingOn)
            readingOn->interrupt();
        return;
    }
    run(text);
}

void StoreSearch::run(const QString& text)
{
    running = true;
    std::shared_ptr<SqliteConnection> connection;
    std::optional<QString> notOpen;
    try {
        connection = DataBase::searchConnection();
    } catch (const DataBaseError& error) {
        notOpen = QString::fromStdString(error.what());
    }
    readingOn = connection;
    // In a shared pointer, so that the entries are held once and handed on whole.
    using Result = std::shared_ptr<Outcome>;
    QFuture<Result> work = QtConcurrent::run(&searcher(), [connection, text, notOpen] {
        auto outcome = std::make_shared<Outcome>();
        outcome->error = notOpen;
        if (connection) {
            try {
                outcome->found = DataBase::searchStore(*connection, text);
            } catch (const DataBaseError& error) {
                outcome->error = QString::fromStdString(error.what());
            }
        }
        return outcome;
    });
    thenOn(this, work, [this](const Result& outcome) {
        running = false;
        readingOn.reset();
        if (waiting) {
            if (outcome->found)
                release(std::move(*outcome->found));
            run(*std::exchange(waiting, std::nullopt));
            return;
        }
        if (outcome->error) {
            qCDebug(lcDb) << "the search failed:" << *outcome->error;
            Q_EMIT failed();
            return;
        }
        const Found found = std::exchange(outcome->found, std::nullopt);
        Q_EMIT searched(found);
    });
}

void StoreSearch::release(QList<HospitalEntry> entries)
{
    if (entries.isEmpty())
        return;
    // Nothing waits for it: the future is dropped.
    const QFuture<void> freed
        = QtConcurrent::run([entries = std::move(entries)]() mutable { entries = {}; });
    Q_UNUSED(freed);
}
