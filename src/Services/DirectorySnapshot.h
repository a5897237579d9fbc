#pragma once

#include "Models/HospitalEntry.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The whole directory as the list screen reads it, kept in a file beside storeDB.db, so that a
// later start of a large directory fills its list from one sequential read instead of SQLite
// reading and sorting every row. It is used only while storeDB.db is exactly the file it was
// made from: the same inode, size and modification time, and the same change counter, page
// count and schema cookie in the header that SQLite rewrites with every commit. Anything else,
// a damaged or foreign snapshot included, is left aside and read from storeDB.db again.
class DirectorySnapshot
{
public:
    // What tells one state of storeDB.db from every other.
    struct Identity
    {
        quint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        quint64 inode = 0;
        quint32 changeCounter = 0;
        quint32 pageCount = 0;
        quint32 schemaCookie = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    // Directories smaller than this read as quickly from storeDB.db itself.
    static constexpr qsizetype smallest = 8192;

    static QString pathFor(const QString& dbPath);
    // The file's state, when it can be told from outside SQLite: nothing for a missing or
    // foreign file, or one with a journal or a write-ahead log beside it, which may hold what
    // the file itself does not show yet.
    static std::optional<Identity> identityOf(const QString& dbPath);
    // The snapshot's entries when it was made from the file in state identity.
    static std::optional<QList<HospitalEntry>> read(
        const QString& dbPath, const Identity& identity);
    // Replaces the snapshot with entries, read from the file in state identity; false, and the
    // snapshot as it was, when it cannot be written.
    static bool write(
        const QString& dbPath, const Identity& identity, const QList<HospitalEntry>& entries);

    // Stamps the snapshot made from the file in state from as made from it in state to: the file
    // changed by the app itself outside storeList, and by nothing else. False when the snapshot
    // was not from's.
    static bool restamp(const QString& dbPath, const Identity& from, const Identity& to);
    // write on a worker, for a large directory; nothing waits for it.
    static void writeLater(
        const QString& dbPath, const Identity& identity, const QList<HospitalEntry>& entries);

    // The whole directory from the snapshot when it is the file's; otherwise what readFile gives,
    // and a large directory so read becomes the snapshot, written on a worker afterwards.
    static std::optional<QList<HospitalEntry>> readThrough(const QString& dbPath,
        const std::function<std::optional<QList<HospitalEntry>>()>& readFile);
};
