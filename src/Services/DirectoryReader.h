#pragma once

#include "Models/HospitalEntry.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Reads hospitals from storeDB.db on a worker thread, over a read-only connection of its own,
// so that the list screen's start delay is not dead time. Nothing of DataBase's shared
// connection is used, and the file is never written. The UI thread learns of the end through
// finished() and takes the entries; a read that failed gives none, and the caller reads on the
// shared connection instead, with its own error handling. A reader destroyed while reading does
// not wait: the read ends on its own and its entries are dropped.
class DirectoryReader : public QObject
{
    Q_OBJECT
public:
    explicit DirectoryReader(QObject* parent = nullptr);
    ~DirectoryReader() override;

    // Runs statement (a query of storeList) on the file at path.
    void start(const QString& path, const QString& statement);
    bool isRunning() const;
    // Once finished: the entries read, handed over once; nothing when the read failed, is still
    // running or was never started.
    std::optional<QList<HospitalEntry>> take();

Q_SIGNALS:
    void finished();

private:
    QFutureWatcher<QList<HospitalEntry>> watcher;
};
