#pragma once

// An SQLite VFS over the default one that hands the writes to a main database file to a
// WriteBehindQueue of that file, so that a connection storing many rows goes on while the
// system copies its spilled pages. Every other call that reads the file, changes it or its locks
// waits until the queue is drained and returns a failed write it finds; at the latest that is
// the sync SQLite announces before a commit or a rollback ends its journal. So the file's writes
// are only ever delayed, never advanced, against the journal's, and what a transaction finds
// stays what it wrote. Journals and temporary
// files go straight to the default VFS. A file opened with it cannot take a write-ahead log,
// whose readers would look at the file behind the queue's back.
class WriteBehindVfs
{
public:
    // The name to open a connection with; registered, not as the default, on the first call.
    static const char* name();
};
