#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Reads hospitals from storeDB.db on a worker thread (DirectoryRead), so that the list screen's
// start delay is not dead time. Nothing of DataBase's shared
// connection is used, and the file is never written. A read that failed gives nothing, and the
// caller reads on the shared connection instead, with its own error handling. A reader
// destroyed while reading does not wait: the read ends on its own and its entries are dropped.
class DirectoryReader
{
public:
    // Runs statement (a query of storeList) on the file at path.
    void start(const QString& path, const QString& statement);
    bool isRunning() const;
    // The entries read, handed over once; nothing when the read failed or was never started.
    // A read still running is waited for: it never takes longer than reading on the spot.
    std::optional<QList<HospitalEntry>> take();

private:
    // Shared with the worker, which may outlive the reader.
    struct Read;
    std::shared_ptr<Read> read;
};
