#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Reads hospitals from storeDB.db on a worker thread (DirectoryRead), so that the list screen's
// start delay is not dead time, and reports on the thread that started it. Nothing of
// DataBase's shared connection is used, and the file is never written. A read that failed
// gives nothing, and the caller reads on the shared connection instead, with its own error
// handling. A reader destroyed while reading does not wait: the read ends on its own and its
// entries are dropped.
class DirectoryReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs statement (a query of storeList) on the file at path.
    void start(const QString& path, const QString& statement);
    bool isRunning() const { return running; }
    // The entries read, handed over once; nothing while the read runs, when it failed or when
    // it was never started.
    std::optional<QList<HospitalEntry>> take();

Q_SIGNALS:
    // The read has ended; take() gives what it read.
    void finished();

private:
    std::optional<QList<HospitalEntry>> entries;
    bool running = false;
};
