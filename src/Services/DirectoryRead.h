#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QString>
#include <optional>

// Reads hospitals from storeDB.db over a read-only connection of its own; the file is never
// written. Blocks the calling thread: DirectoryReader runs it on a worker.
class DirectoryRead
{
public:
    // The list screen's read. It runs as stretches of rowids read on several threads at once
    // and sorted here as SQLite would sort them, which takes a third of the time.
    static inline const QString wholeDirectoryByName
        = QStringLiteral("SELECT * from storeList ORDER BY name");

    // Runs statement (a query of storeList) on the file at path; nothing when the file cannot be
    // opened or read, and the caller reads on the shared connection, with its own error handling.
    static std::optional<QList<HospitalEntry>> readAll(
        const QString& path, const QString& statement);
};
