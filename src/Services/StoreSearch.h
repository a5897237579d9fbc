#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class SqliteConnection;

// Runs searchStore on a worker thread, over the database's search connection, so that the UI
// thread never waits for it. The app's searches run one after another. A search asked for while
// one runs waits, and replaces any that waited before it; the running one is cut short and its
// result dropped. So the receiver hears of the latest text only, each result in one step.
class StoreSearch : public QObject
{
    Q_OBJECT
public:
    using Found = std::optional<QList<HospitalEntry>>;

    explicit StoreSearch(QObject* parent = nullptr);
    // A search still running is cut short: nobody will hear of it.
    ~StoreSearch() override;

    void start(const QString& text);
    // True from start until the latest search has been answered.
    bool isBusy() const { return running; }

    // Frees entries on a worker thread: a million of them take longer than a frame to free.
    static void release(QList<HospitalEntry> entries);

Q_SIGNALS:
    // The latest search's hospitals in name order, or nothing when none matched.
    void searched(const StoreSearch::Found& found);
    // The latest search could not read the database.
    void failed();

private:
    void run(const QString& text);

    bool running = false;
    std::optional<QString> waiting;
    // The connection the running search reads, to cut it short.
    std::shared_ptr<SqliteConnection> readingOn;
};
