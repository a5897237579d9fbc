#include "Services/WriteBehindVfs.h"

#include "Platform/System/LogCategories.h"
#include "Services/WriteBehindQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace {

constexpr const char* vfsName = "vantel-writebehind";

// SQLite gives each open file szOsFile bytes: this header, then the default VFS's own file.
struct BehindFile
{
    sqlite3_file file;
    sqlite3_file* real;
    std::unique_ptr<WriteBehindQueue> queue;
};

constexpr std::size_t realOffset = (sizeof(BehindFile) + alignof(std::max_align_t) - 1)
    / alignof(std::max_align_t) * alignof(std::max_align_t);

sqlite3_vfs* base = nullptr;

BehindFile* behind(sqlite3_file* file)
{
    return reinterpret_cast<BehindFile*>(file);
}

// Calls call with the default VFS's file once the queue is drained; a failed write found there
// is returned instead.
template<typename Call> int afterDrain(sqlite3_file* file, const Call& call)
{
    const int code = behind(file)->queue->drain();
    return code != SQLITE_OK ? code : call(behind(file)->real);
}

int closeFile(sqlite3_file* file)
{
    BehindFile* self = behind(file);
    const int written = self->queue->drain();
    sqlite3_file* real = self->real;
    self->~BehindFile();
    // No statement is left to fail with it: it is told at least.
    if (written != SQLITE_OK)
        qCWarning(lcDb) << "a write to the database file failed after its last statement:"
                        << sqlite3_errstr(written);
    const int closed = real->pMethods->xClose(real);
    return written != SQLITE_OK ? written : closed;
}

int readFile(sqlite3_file* file, void* data, int size, sqlite3_int64 offset)
{
    return afterDrain(
        file, [&](sqlite3_file* real) { return real->pMethods->xRead(real, data, size, offset); });
}

int writeFile(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    return behind(file)->queue->push(static_cast<const char*>(data), size, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size)
{
    return afterDrain(
        file, [&](sqlite3_file* real) { return real->pMethods->xTruncate(real, size); });
}

int syncFile(sqlite3_file* file, int flags)
{
    return afterDrain(file, [&](sqlite3_file* real) { return real->pMethods->xSync(real, flags); });
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return afterDrain(
        file, [&](sqlite3_file* real) { return real->pMethods->xFileSize(real, size); });
}

int lockFile(sqlite3_file* file, int level)
{
    return afterDrain(file, [&](sqlite3_file* real) { return real->pMethods->xLock(real, level); });
}

// Another connection may read once this one lets go: the file is whole by then. It lets go
// even when a write failed.
int unlockFile(sqlite3_file* file, int level)
{
    const int code = behind(file)->queue->drain();
    sqlite3_file* real = behind(file)->real;
    const int unlocked = real->pMethods->xUnlock(real, level);
    return code != SQLITE_OK ? code : unlocked;
}

int checkReservedLock(sqlite3_file* file, int* reserved)
{
    return afterDrain(file,
        [&](sqlite3_file* real) { return real->pMethods->xCheckReservedLock(real, reserved); });
}

int controlFile(sqlite3_file* file, int op, void* argument)
{
    // Sent with every spill that grows the file. The default VFS acts on it only with a chunk
    // size or a memory map, and would then write or map the file beside the queue; the queued
    // writes grow the file themselves.
    if (op == SQLITE_FCNTL_SIZE_HINT)
        return SQLITE_OK;
    // The rest, SQLITE_FCNTL_SYNC among them (sent before the journal ends even when the syncs
    // are switched off), sees the file whole.
    return afterDrain(
        file, [&](sqlite3_file* real) { return real->pMethods->xFileControl(real, op, argument); });
}

int sectorSize(sqlite3_file* file)
{
    sqlite3_file* real = behind(file)->real;
    return real->pMethods->xSectorSize(real);
}

int deviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = behind(file)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: no shared memory, so no write-ahead log shared with other connections, and no
// memory map that would read the file around the queue.
const sqlite3_io_methods behindMethods = {
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = writeFile,
    .xTruncate = truncateFile,
    .xSync = syncFile,
    .xFileSize = fileSize,
    .xLock = lockFile,
    .xUnlock = unlockFile,
    .xCheckReservedLock = checkReservedLock,
    .xFileControl = controlFile,
    .xSectorSize = sectorSize,
    .xDeviceCharacteristics = deviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // A write-ahead log even in exclusive mode: it would be reset while the queue still holds
    // pages it was checkpointed into, with no sync between them when the syncs are off.
    if (flags & SQLITE_OPEN_WAL)
        return SQLITE_CANTOPEN;
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return base->xOpen(base, name, file, flags, outFlags);
    file->pMethods = nullptr;
    auto* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
    const int code = base->xOpen(base, name, real, flags, outFlags);
    if (code != SQLITE_OK) {
        if (real->pMethods)
            real->pMethods->xClose(real);
        return code;
    }
    // The header lies before the default VFS's file: made now, it leaves that one as it is.
    new (file) BehindFile {
        .file = {.pMethods = &behindMethods},
        .real = real,
        .queue
        = std::make_unique<WriteBehindQueue>([real](const char* data, int size, qint64 offset) {
              return real->pMethods->xWrite(real, data, size, offset);
          }),
    };
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return base->xDelete(base, name, syncDirectory);
}

int accessFile(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return base->xAccess(base, name, flags, result);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return base->xFullPathname(base, name, size, out);
}

void* dlOpen(sqlite3_vfs*, const char* name)
{
    return base->xDlOpen(base, name);
}

void dlError(sqlite3_vfs*, int size, char* message)
{
    base->xDlError(base, size, message);
}

void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return base->xDlSym(base, library, symbol);
}

void dlClose(sqlite3_vfs*, void* library)
{
    base->xDlClose(base, library);
}

int randomness(sqlite3_vfs*, int size, char* out)
{
    return base->xRandomness(base, size, out);
}

int sleepFor(sqlite3_vfs*, int microseconds)
{
    return base->xSleep(base, microseconds);
}

int currentTime(sqlite3_vfs*, double* now)
{
    return base->xCurrentTime(base, now);
}

int lastError(sqlite3_vfs*, int size, char* message)
{
    return base->xGetLastError(base, size, message);
}

int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return base->xCurrentTimeInt64(base, now);
}

sqlite3_vfs over(sqlite3_vfs* beneath)
{
    base = beneath;
    sqlite3_vfs made {};
    made.iVersion = std::min(base->iVersion, 2);
    made.szOsFile = int(realOffset) + base->szOsFile;
    made.mxPathname = base->mxPathname;
    made.zName = vfsName;
    made.xOpen = openFile;
    made.xDelete = deleteFile;
    made.xAccess = accessFile;
    made.xFullPathname = fullPathname;
    made.xDlOpen = dlOpen;
    made.xDlError = dlError;
    made.xDlSym = dlSym;
    made.xDlClose = dlClose;
    made.xRandomness = randomness;
    made.xSleep = sleepFor;
    made.xCurrentTime = currentTime;
    made.xGetLastError = lastError;
    made.xCurrentTimeInt64 = currentTimeInt64;
    return made;
}

} // namespace

const char* WriteBehindVfs::name()
{
    // A connection asking for it when this failed cannot open, and says why.
    static const char* const registered = [] {
        static sqlite3_vfs vfs = over(sqlite3_vfs_find(nullptr));
        const int code = sqlite3_vfs_register(&vfs, 0);
        if (code != SQLITE_OK)
            qCWarning(lcDb) << "the write-behind file layer cannot be registered:"
                            << sqlite3_errstr(code);
        return vfs.zName;
    }();
    return registered;
}
