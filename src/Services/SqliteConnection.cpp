/*
 * Owns one SQLite database handle from opening to closing and turns SQLite's result codes into
 * DataBaseError. The constructor either yields an open connection or throws; moving leaves the
 * source with a null handle.
 */
#include "Services/SqliteConnection.h"

#include "Services/WriteBehindVfs.h"

#include <sqlite3.h>

SqliteConnection::SqliteConnection(const QString& path, Mode mode, int busyTimeoutMs, Writes writes)
{
    // A connection serves one thread at a time: SQLite need not lock it on every call.
    const int flags = SQLITE_OPEN_NOMUTEX
        | (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, flags,
        writes == Writes::Behind ? WriteBehindVfs::name() : nullptr);
    // SQLite may hand out a handle even when opening fails. It carries the message, and must be
    // closed here because no destructor runs after a throwing constructor.
    if (code != SQLITE_OK) {
        const QString message
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close_v2(db);
        db = nullptr;
        throw DataBaseError(QStringLiteral("%1 cannot be opened: %2").arg(path, message),
            DataBaseError::causeOf(code));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db(std::exchange(other.db, nullptr))
{
}

SqliteConnection::~SqliteConnection()
{
    // Closing a null handle does nothing, which covers a moved-from connection.
    sqlite3_close_v2(db);
}

void SqliteConnection::exec(const char* sql)
{
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db) == 0;
}

void SqliteConnection::interrupt() const
{
    sqlite3_interrupt(db);
}

void SqliteConnection::fail(int code) const
{
    throw errorOf(db, code);
}

DataBaseError SqliteConnection::errorOf(sqlite3* db, int code)
{
    // The message is that of the handle's latest call, so build the error before calling SQLite on
    // it again.
    return DataBaseError(QString::fromUtf8(sqlite3_errmsg(db)), DataBaseError::causeOf(code));
}
