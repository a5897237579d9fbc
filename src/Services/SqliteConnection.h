#pragma once

#include "Services/DataBaseError.h"

#include <QString>
#include <utility>

struct sqlite3;

// A connection to a database file opened by the app itself, with the SQLite library it links;
// every statement of DataBase and of the directory reads runs on one. Used by one thread at a
// time. Failures throw DataBaseError with SQLite's own result code behind its cause.
class SqliteConnection
{
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Behind: the file's writes are carried out on a thread of its own (WriteBehindVfs), for a
    // connection that stores many rows in one transaction; what it reads and commits is the same.
    enum class Writes { Direct, Behind };

    // Opens path (creating the file in ReadWrite mode); a connection held by another is waited
    // for up to busyTimeoutMs on each statement.
    SqliteConnection(
        const QString& path, Mode mode, int busyTimeoutMs, Writes writes = Writes::Direct);
    // Statements still alive keep the connection until they are finalised.
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&&) = delete;

    sqlite3* handle() const { return db; }
    // Runs statements that return no rows.
    void exec(const char* sql);
    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    // Makes the statement running on this connection fail soon; any thread may call it while
    // the connection lives. A call while none runs does nothing.
    void interrupt() const;
    // The error of the call that gave code, as DataBaseError.
    [[noreturn]] void fail(int code) const;
    // The same for any connection's handle.
    static DataBaseError errorOf(sqlite3* db, int code);

private:
    sqlite3* db = nullptr;
};
