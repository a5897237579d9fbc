#pragma once

#include <QString>
#include <stdexcept>

// A statement the database refused, carrying the engine's message and what it means for the
// user's data.
class DataBaseError : public std::runtime_error
{
public:
    enum class Cause {
        Statement, // any other refusal, such as a statement before the connection is open
        Constraint, // a key that is already stored
        Busy, // another connection holds the file
        Locked, // a table is locked
        Damaged, // not a database, or corrupt
        Unreadable, // the file cannot be opened or read
        Storage, // the storage directory cannot be created or written, or is full
    };

    explicit DataBaseError(const QString& message, Cause cause = Cause::Statement)
        : std::runtime_error(message.toStdString())
        , why(cause)
    {
    }

    // The cause of SQLite's result code (primary or extended).
    static Cause causeOf(int sqliteCode);

    Cause cause() const { return why; }

private:
    Cause why;
};
