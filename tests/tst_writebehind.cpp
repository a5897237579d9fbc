#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"
#include "Services/WriteBehindQueue.h"
#include "Services/WriteBehindVfs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two layers of the test's own around the write-behind one, for the main database file: the
// one above counts the bytes SQLite writes and lets the writes below through only when SQLite
// calls anything else (or a mebibyte waits), so that writes stay queued while SQL runs; the one
// below counts what lands and checks that every other call finds all of it landed. Below also
// stands in for a disk that is full past a given size.
struct Probe
{
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;
    bool held = false;
    qint64 issued = 0;
    qint64 landed = 0;
    // Calls that reached the file while SQLite's writes were still on their way.
    int early = 0;
    // Calls above that found writes still held back: the case under test happened.
    int heldAtCall = 0;
    // Writes of the main file reaching past this offset fail as on a full disk.
    qint64 fullBeyond = -1;

    void arm()
    {
        const std::lock_guard<std::mutex> hold(lock);
        armed = true;
        held = true;
        issued = landed = 0;
        early = heldAtCall = 0;
    }
    void disarm()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            armed = false;
            held = false;
        }
        changed.notify_all();
    }
};

Probe probe;
constexpr qint64 heldBack = qint64(1) << 20;
static_assert(
    heldBack + qint64(WriteBehindQueue::joinedLimit) < qint64(WriteBehindQueue::waitingLimit));

struct LayerFile
{
    sqlite3_file file;
    sqlite3_file* real;
};
constexpr int realOffset = 16 * ((sizeof(LayerFile) + 15) / 16);

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file)->real;
}

enum class Side { Above, Below };

// Above: every call but a write lets the held writes go while it runs, and says whether any
// were held.
template<Side side> struct Layer
{
    static inline sqlite3_vfs* beneath = nullptr;
    static inline sqlite3_io_methods methods {};

    template<typename Call> static int other(sqlite3_file* file, const Call& call)
    {
        if constexpr (side == Side::Above) {
            {
                const std::lock_guard<std::mutex> hold(probe.lock);
                if (probe.armed && probe.issued != probe.landed)
                    ++probe.heldAtCall;
                probe.held = false;
            }
            probe.changed.notify_all();
            const int code = call(realOf(file));
            const std::lock_guard<std::mutex> hold(probe.lock);
            probe.held = probe.armed;
            return code;
        } else {
            {
                const std::lock_guard<std::mutex> hold(probe.lock);
                if (probe.armed && probe.issued != probe.landed)
                    ++probe.early;
            }
            return call(realOf(file));
        }
    }

    static int write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
    {
        std::unique_lock<std::mutex> hold(probe.lock);
        if constexpr (side == Side::Above) {
            probe.issued += size;
            hold.unlock();
            probe.changed.notify_all();
        } else {
            probe.changed.wait(
                hold, [] { return !probe.held || probe.issued - probe.landed > heldBack; });
            if (probe.fullBeyond >= 0 && offset + size > probe.fullBeyond)
                return SQLITE_FULL;
            probe.landed += size;
            hold.unlock();
        }
        sqlite3_file* real = realOf(file);
        return real->pMethods->xWrite(real, data, size, offset);
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
    {
        if (!(flags & SQLITE_OPEN_MAIN_DB))
            return beneath->xOpen(beneath, name, file, flags, out);
        auto* self = reinterpret_cast<LayerFile*>(file);
        self->file.pMethods = nullptr;
        self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
        const int code = beneath->xOpen(beneath, name, self->real, flags, out);
        if (code != SQLITE_OK) {
            if (self->real->pMethods)
                self->real->pMethods->xClose(self->real);
            return code;
        }
        self->file.pMethods = &methods;
        return SQLITE_OK;
    }

    static sqlite3_vfs made(sqlite3_vfs* under, const char* name)
    {
        beneath = under;
        methods.iVersion = 1;
        methods.xClose = [](sqlite3_file* f) {
            return other(f, [](sqlite3_file* r) { return r->pMethods->xClose(r); });
        };
        methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xRead(r, d, n, o); });
        };
        methods.xWrite = write;
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xTruncate(r, n); });
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xSync(r, flags); });
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xFileSize(r, n); });
        };
        methods.xLock = [](sqlite3_file* f, int level) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xLock(r, level); });
        };
        methods.xUnlock = [](sqlite3_file* f, int level) {
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xUnlock(r, level); });
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return other(
                f, [&](sqlite3_file* r) { return r->pMethods->xCheckReservedLock(r, out); });
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            // A hint that the layer beneath may keep to itself.
            if (op == SQLITE_FCNTL_SIZE_HINT) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xFileControl(r, op, arg);
            }
            return other(f, [&](sqlite3_file* r) { return r->pMethods->xFileControl(r, op, arg); });
        };
        methods.xSectorSize
            = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        sqlite3_vfs vfs = *under;
        vfs.iVersion = 1;
        vfs.szOsFile = realOffset + under->szOsFile;
        vfs.zName = name;
        vfs.pNext = nullptr;
        vfs.pAppData = nullptr;
        vfs.xOpen = open;
        vfs.xDelete
            = [](sqlite3_vfs*, const char* n, int s) { return beneath->xDelete(beneath, n, s); };
        vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* out) {
            return beneath->xAccess(beneath, n, f, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
            return beneath->xFullPathname(beneath, n, size, out);
        };
        vfs.xRandomness
            = [](sqlite3_vfs*, int n, char* out) { return beneath->xRandomness(beneath, n, out); };
        vfs.xSleep = [](sqlite3_vfs*, int us) { return beneath->xSleep(beneath, us); };
        vfs.xCurrentTime
            = [](sqlite3_vfs*, double* now) { return beneath->xCurrentTime(beneath, now); };
        vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
            return beneath->xGetLastError(beneath, n, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return beneath->xDlOpen(beneath, n); };
        vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { beneath->xDlError(beneath, n, out); };
        vfs.xDlSym
            = [](sqlite3_vfs*, void* l, const char* s) { return beneath->xDlSym(beneath, l, s); };
        vfs.xDlClose = [](sqlite3_vfs*, void* l) { beneath->xDlClose(beneath, l); };
        return vfs;
    }
};

sqlite3_vfs belowVfs;
sqlite3_vfs aboveVfs;
constexpr const char* aboveName = "probe-above";

// The rows of the test table: a text of some length that differs by row and by round.
QString textOf(int row, int round)
{
    const QByteArray seed = QByteArray::number(row * 7919 + round * 104729);
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex())
        .repeated(1 + row % 4);
}

// What a table of rows a from first to last with texts of round holds, as readBack gives it.
QByteArray expected(int first, int last, int round)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int row = first; row <= last; ++row)
        hash.addData(QStringLiteral("%1:%2;").arg(row).arg(textOf(row, round)).toUtf8());
    return hash.result().toHex();
}

// What a fresh connection (Qt's, its own) reads from the file.
QByteArray readBack(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fresh"));
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text().toUtf8();
        QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), db);
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            return "not intact";
        QSqlQuery rows(QStringLiteral("SELECT a, b FROM t ORDER BY a"), db);
        while (rows.next())
            hash.addData(QStringLiteral("%1:%2;")
                             .arg(rows.value(0).toLongLong())
                             .arg(rows.value(1).toString())
                             .toUtf8());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fresh"));
    return hash.result().toHex();
}

void run(sqlite3* db, const char* sql)
{
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw SqliteConnection::errorOf(db, code);
}

// Rows a from first to last with the texts of round, each by a statement of its own.
void insertRows(sqlite3* db, int first, int last, int round)
{
    sqlite3_stmt* insert = nullptr;
    const int prepared = sqlite3_prepare_v2(
        db, "INSERT OR REPLACE INTO t(a, b) VALUES(?, ?)", -1, &insert, nullptr);
    if (prepared != SQLITE_OK)
        throw SqliteConnection::errorOf(db, prepared);
    for (int row = first; row <= last; ++row) {
        const QByteArray text = textOf(row, round).toUtf8();
        sqlite3_bind_int(insert, 1, row);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        const int code = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (code != SQLITE_DONE) {
            sqlite3_finalize(insert);
            throw SqliteConnection::errorOf(db, code);
        }
    }
    sqlite3_finalize(insert);
}

// The first column of the first row of sql on db, as text.
QString firstOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_step(statement);
    const QString first = code == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
        : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return first;
}

// What this connection itself reads of the table, inside its transaction or not, in the form
// of expected.
QByteArray readInside(sqlite3* db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT a, b FROM t ORDER BY a", -1, &rows, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(rows)) == SQLITE_ROW)
        hash.addData(
            QStringLiteral("%1:%2;")
                .arg(sqlite3_column_int64(rows, 0))
                .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1))))
                .toUtf8());
    sqlite3_finalize(rows);
    return code == SQLITE_DONE ? hash.result().toHex() : QByteArray(sqlite3_errmsg(db));
}

// A table with an index on its texts, so that rows stored in id order land all over it.
void createTable(sqlite3* db)
{
    run(db, "CREATE TABLE IF NOT EXISTS t(a INTEGER PRIMARY KEY, b TEXT)");
    run(db, "CREATE INDEX IF NOT EXISTS t_b ON t(b)");
}

void setCache(sqlite3* db, int pages)
{
    run(db, QStringLiteral("PRAGMA cache_size = %1").arg(pages).toUtf8().constData());
}

// A file holding rows 1 to rows of round 0, written without the write-behind layer.
void writeBase(const QString& path, int rows)
{
    SqliteConnection plain(path, SqliteConnection::Mode::ReadWrite, 0);
    createTable(plain.handle());
    run(plain.handle(), "BEGIN");
    insertRows(plain.handle(), 1, rows, 0);
    run(plain.handle(), "COMMIT");
}

// The statements of a transaction that rewrites, removes and adds rows of a base of 2000, with
// a cache small enough that it spills and reads back all the time.
void changeRows(sqlite3* db)
{
    setCache(db, 10);
    run(db, "BEGIN");
    insertRows(db, 1, 3000, 1);
    run(db, "DELETE FROM t WHERE a % 3 = 0");
}

// Every file this process writes stops growing at a size, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before {};
    void (*previous)(int) = nullptr;
};

} // namespace

class TestWriteBehind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aFreshConnectionReadsWhatWasCommitted_data();
    void aFreshConnectionReadsWhatWasCommitted();
    void readsInsideATransactionFindItsQueuedWrites();
    void aFailedWriteFailsTheTransaction_data();
    void aFailedWriteFailsTheTransaction();
    void anUnfinishedTransactionLeavesTheFileAsItWas_data();
    void anUnfinishedTransactionLeavesTheFileAsItWas();

private:
    QString pathIn(const QString& name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWriteBehind::initTestCase()
{
    // Beneath everything opened from here on, the write-behind layer included.
    belowVfs = Layer<Side::Below>::made(sqlite3_vfs_find(nullptr), "probe-below");
    QCOMPARE(sqlite3_vfs_register(&belowVfs, 1), SQLITE_OK);
    aboveVfs = Layer<Side::Above>::made(sqlite3_vfs_find(WriteBehindVfs::name()), aboveName);
    QCOMPARE(sqlite3_vfs_register(&aboveVfs, 0), SQLITE_OK);
}

void TestWriteBehind::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestWriteBehind::cleanup()
{
    probe.disarm();
    probe.fullBeyond = -1;
    dir.reset();
}

void TestWriteBehind::aFreshConnectionReadsWhatWasCommitted_data()
{
    QTest::addColumn<int>("cachePages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("oneTransaction");
    QTest::newRow("a transaction that fits in the cache") << 2000 << 300 << true;
    // Its commit writes several times what the queue holds, with no other call in between.
    QTest::newRow("a commit of a large cache") << 8000 << 40000 << true;
    QTest::newRow("a transaction that spills a small cache") << 10 << 20000 << true;
    QTest::newRow("statements committed one by one") << 10 << 300 << false;
}

// The same statements through the write-behind layer and straight: the very same file.
void TestWriteBehind::aFreshConnectionReadsWhatWasCommitted()
{
    QFETCH(int, cachePages);
    QFETCH(int, rows);
    QFETCH(bool, oneTransaction);
    for (const auto writes : {SqliteConnection::Writes::Behind, SqliteConnection::Writes::Direct}) {
        const bool behind = writes == SqliteConnection::Writes::Behind;
        SqliteConnection db(pathIn(behind ? "behind.db" : "direct.db"),
            SqliteConnection::Mode::ReadWrite, 0, writes);
        setCache(db.handle(), cachePages);
        createTable(db.handle());
        if (oneTransaction)
            run(db.handle(), "BEGIN");
        insertRows(db.handle(), 1, rows, 0);
        if (oneTransaction)
            run(db.handle(), "COMMIT");
    }
    QCOMPARE(readBack(pathIn("behind.db")), expected(1, rows, 0));
    QFile behind(pathIn("behind.db"));
    QFile direct(pathIn("direct.db"));
    QVERIFY(behind.open(QIODevice::ReadOnly));
    QVERIFY(direct.open(QIODevice::ReadOnly));
    QCOMPARE(behind.size(), direct.size());
    QVERIFY(behind.readAll() == direct.readAll());
}

// While the statements run, a mebibyte of writes stays queued; every call that reaches the
// file finds all of SQLite's writes landed, and what the transaction reads is what it wrote.
void TestWriteBehind::readsInsideATransactionFindItsQueuedWrites()
{
    const QString path = pathIn("probed.db");
    writeBase(path, 2000);
    sqlite3* db = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, aboveName),
        SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, sqlite3_close_v2);
    probe.arm();
    changeRows(db);
    insertRows(db, 3001, 12000, 2);
    QCOMPARE(firstOf(db, "PRAGMA integrity_check"), QStringLiteral("ok"));
    const QByteArray inside = readInside(db);
    run(db, "COMMIT");
    {
        const std::lock_guard<std::mutex> hold(probe.lock);
        QCOMPARE(probe.early, 0);
        QVERIFY2(probe.heldAtCall > 0, "no call found writes still queued");
        QCOMPARE(probe.landed, probe.issued);
    }
    probe.disarm();
    QCOMPARE(readInside(db), inside);
    QCOMPARE(readBack(path), inside);
    SqliteConnection direct(pathIn("direct.db"), SqliteConnection::Mode::ReadWrite, 0);
    createTable(direct.handle());
    run(direct.handle(), "BEGIN");
    insertRows(direct.handle(), 1, 2000, 0);
    insertRows(direct.handle(), 1, 3000, 1);
    run(direct.handle(), "DELETE FROM t WHERE a % 3 = 0");
    insertRows(direct.handle(), 3001, 12000, 2);
    run(direct.handle(), "COMMIT");
    QCOMPARE(inside, readInside(direct.handle()));
}

void TestWriteBehind::aFailedWriteFailsTheTransaction_data()
{
    QTest::addColumn<bool>("fileSizeLimit");
    QTest::addColumn<int>("cachePages");
    QTest::newRow("a disk full during the statements' spills") << false << 10;
    QTest::newRow("a disk full when the commit writes") << false << 4000;
    QTest::newRow("a file size limit during the statements' spills") << true << 10;
    QTest::newRow("a file size limit when the commit writes") << true << 4000;
}

// The failure of a write carried out later is the failure of a statement or of the commit, and
// the file holds nothing of the transaction once it is rolled back.
void TestWriteBehind::aFailedWriteFailsTheTransaction()
{
    QFETCH(bool, fileSizeLimit);
    QFETCH(int, cachePages);
    const QString path = pathIn("full.db");
    writeBase(path, 2000);
    const QByteArray before = readBack(path);
    const qint64 room = QFileInfo(path).size() + 256 * 1024;
    {
        SqliteConnection db(
            path, SqliteConnection::Mode::ReadWrite, 0, SqliteConnection::Writes::Behind);
        setCache(db.handle(), cachePages);
        std::optional<DataBaseError> failed;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (fileSizeLimit)
                limit = std::make_unique<FileSizeLimit>(rlim_t(room));
            else
                probe.fullBeyond = room;
            try {
                run(db.handle(), "BEGIN");
                insertRows(db.handle(), 2001, 6000, 0);
                run(db.handle(), "COMMIT");
            } catch (const DataBaseError& error) {
                failed = error;
            }
        }
        probe.fullBeyond = -1;
        QVERIFY2(failed, "the transaction was reported stored");
        if (!fileSizeLimit)
            QCOMPARE(failed->cause(), DataBaseError::Cause::Storage);
        if (db.inTransaction())
            run(db.handle(), "ROLLBACK");
        QCOMPARE(readInside(db.handle()), before);
    }
    QCOMPARE(readBack(path), before);
}

void TestWriteBehind::anUnfinishedTransactionLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("processEnds");
    QTest::newRow("rolled back after spills") << false;
    QTest::newRow("the process ends mid-transaction") << true;
}

// What the spills wrote over is restored from the journal: by the rollback, or by the next
// connection when the process ended with writes still queued.
void TestWriteBehind::anUnfinishedTransactionLeavesTheFileAsItWas()
{
    QFETCH(bool, processEnds);
    const QString path = pathIn("unfinished.db");
    writeBase(path, 2000);
    const QByteArray before = readBack(path);
    if (processEnds) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                SqliteConnection db(
                    path, SqliteConnection::Mode::ReadWrite, 0, SqliteConnection::Writes::Behind);
                changeRows(db.handle());
                insertRows(db.handle(), 3001, 8000, 2);
                // Ends with the connection open and its writes queued.
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));
    } else {
        SqliteConnection db(
            path, SqliteConnection::Mode::ReadWrite, 0, SqliteConnection::Writes::Behind);
        changeRows(db.handle());
        insertRows(db.handle(), 3001, 8000, 2);
        QVERIFY(readInside(db.handle()) != before);
        run(db.handle(), "ROLLBACK");
        QCOMPARE(readInside(db.handle()), before);
    }
    QCOMPARE(readBack(path), before);
}

QTEST_GUILESS_MAIN(TestWriteBehind)
#include "tst_writebehind.moc"
