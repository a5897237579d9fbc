#include "Services/DataBaseError.h"

DataBaseError::Cause DataBaseError::causeOf(int sqliteCode)
{
    // SQLite's primary result codes; an extended code carries its primary one in the low byte.
    switch (sqliteCode & 0xff) {
    case 3: // SQLITE_PERM
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
    case 23: // SQLITE_AUTH
        return Cause::Unreadable;
    case 5: // SQLITE_BUSY
        return Cause::Busy;
    case 6: // SQLITE_LOCKED
        return Cause::Locked;
    case 8: // SQLITE_READONLY
    case 13: // SQLITE_FULL
        return Cause::Storage;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return Cause::Damaged;
    case 19: // SQLITE_CONSTRAINT
        return Cause::Constraint;
    default:
        return Cause::Statement;
    }
}
