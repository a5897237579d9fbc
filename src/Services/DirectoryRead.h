#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QString>
#include <optional>

// Reads hospitals from storeDB.db over read-only connections of its own; the file is never
// written. Blocks the calling thread: StartUp runs it on a worker.
class DirectoryRead
{
public:
    // The list screen's read.
    static inline const QString wholeDirectoryByName
        = QStringLiteral("SELECT * from storeList ORDER BY name");

    // Runs statement (a query of storeList) on the file at path, wholeDirectoryByName in parts
    // unless the directory is small; nothing when the file cannot be opened or read, and the
    // caller reads on the shared connection, with its own error handling.
    static std::optional<QList<HospitalEntry>> readAll(
        const QString& path, const QString& statement);
    // What wholeDirectoryByName gives, in a third of its time: SQLite orders the rowids by name,
    // then stretches of rowids are read at once on a thread pool, each row straight into its
    // place. Nothing when the file cannot be read or changed meanwhile. Nothing else writes it:
    // the data directory's lock keeps other copies of the app out, and this one writes only
    // after taking the read.
    static std::optional<QList<HospitalEntry>> readInParts(const QString& path);
};
