#pragma once

#include "Services/SqliteConnection.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// The rowids of storeList in the order of ORDER BY name, as SQLite gives it. A large directory is
// ordered by SQLite in ranges of rowids on threads of its own, and the ranges are merged: each
// range is sorted by SQLite, and SQLite compares UTF-8 texts under the BINARY collation by their
// bytes and keeps equal names in rowid order, so the merge adds no order of its own. Any other
// file (UTF-16, another collation, a name that is not text) is ordered by one statement. SQLite
// sorts each range at its first step, on the range's own thread; the merge steps through them.
class DirectoryOrder
{
public:
    // Throws DataBaseError when the file cannot be read.
    static std::vector<qint64> read(const QString& path, int ranges);
    // A read-only connection of its own for the directory reads. A file another connection holds
    // is not waited for: the caller's own read waits and tells the user, as it would without it.
    static SqliteConnection readOnly(const QString& path);

private:
    static bool mergeable(const SqliteConnection& connection);
};
