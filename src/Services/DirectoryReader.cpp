#include "Services/DirectoryReader.h"

#include "Services/DataBaseError.h"
#include "Services/NameOrder.h"
#include "Services/SqliteStatement.h"
#include "Services/TextPool.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Below this many rows one statement is as quick as several parts.
constexpr qint64 rowsWorthParts = 8192;
constexpr int mostParts = 4;

// A read-only connection of its own, made, used and removed on the thread that made it.
class Connection
{
public:
    explicit Connection(const QString& path)
    {
        static QAtomicInt made;
        name = QStringLiteral("vantel-directory-read-%1").arg(made.fetchAndAddRelaxed(1));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file another connection holds is not waited for: the caller's own read waits and
        // tells the user, as it would without this one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open())
            return;
        try {
            // Every page is read once: a large cache would only hold memory.
            SqliteStatement(db, QStringLiteral("PRAGMA cache_size = -256")).run();
        } catch (const DataBaseError&) {
            // Not a database, or one that cannot be read: the reads say so.
            db.close();
        }
    }
    ~Connection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db.isOpen(); }
    const QSqlDatabase& handle() const { return db; }

private:
    QString name;
    QSqlDatabase db;
};

// A stretch of rowids, both ends included, and where its rows go in the whole list.
struct Part
{
    qint64 low = 0;
    qint64 high = 0;
    qsizetype first = 0;
    qsizetype rows = 0;
    NameOrder names;
    bool read = false;
};

// Splits [low, high] into at most count stretches of about equal width.
std::vector<Part> partsOf(qint64 low, qint64 high, int count)
{
    // Unsigned, so that the span of any two rowids fits.
    const quint64 width = (quint64(high) - quint64(low)) / quint64(count) + 1;
    std::vector<Part> parts;
    for (quint64 start = quint64(low);; start += width) {
        Part& part = parts.emplace_back();
        part.low = qint64(start);
        if (quint64(high) - start < width) {
            part.high = high;
            return parts;
        }
        part.high = qint64(start + width - 1);
    }
}

void readPart(const QString& path, Part& part, HospitalEntry* room, TextPool& departments)
{
    try {
        Connection connection(path);
        if (!connection.isOpen())
            return;
        SqliteStatement select(connection.handle(),
            QStringLiteral("SELECT * FROM storeList WHERE rowid BETWEEN :low AND :high "
                           "ORDER BY rowid"));
        select.bind(select.parameter(":low"), part.low);
        select.bind(select.parameter(":high"), part.high);
        part.read = select.entriesInto(room, part.rows, part.names, departments) == part.rows
            && part.names.size() == part.rows && part.names.sortable();
    } catch (const DataBaseError&) {
        part.read = false;
    }
}

// Puts rows into order: row order[i] goes to place i.
void arrange(QList<HospitalEntry>& rows, const std::vector<qsizetype>& order)
{
    std::vector<bool> placed(order.size());
    HospitalEntry* const row = rows.data();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        HospitalEntry first = std::move(row[start]);
        std::size_t place = start;
        while (std::size_t(order[place]) != start) {
            row[place] = std::move(row[order[place]]);
            placed[place] = true;
            place = std::size_t(order[place]);
        }
        row[place] = std::move(first);
        placed[place] = true;
    }
}

// The whole directory by name, read in stretches of rowids on several threads at once and
// sorted here; nothing when that cannot be done, and the caller reads with one statement.
std::optional<QList<HospitalEntry>> readInParts(const Connection& connection, const QString& path)
{
    const int threads = std::min(mostParts, QThread::idealThreadCount());
    const std::vector<qint64> bounds = SqliteStatement(connection.handle(),
        QStringLiteral("SELECT count(*), min(rowid), max(rowid) FROM storeList"))
                                           .numbers();
    if (threads < 2 || bounds.size() != 3 || bounds[0] < rowsWorthParts)
        return std::nullopt;
    std::vector<Part> parts = partsOf(bounds[1], bounds[2], threads);
    SqliteStatement count(connection.handle(),
        QStringLiteral("SELECT count(*) FROM storeList WHERE rowid BETWEEN :low AND :high"));
    qsizetype total = 0;
    for (Part& part : parts) {
        count.bind(count.parameter(":low"), part.low);
        count.bind(count.parameter(":high"), part.high);
        part.first = total;
        part.rows = count.numbers().at(0);
        total += part.rows;
    }
    if (total != bounds[0])
        return std::nullopt;

    // Sized once, so that the list never holds spare room.
    QList<HospitalEntry> entries(total);
    HospitalEntry* const room = entries.data();
    TextPool departments;
    std::vector<std::thread> helpers;
    for (std::size_t index = 1; index < parts.size(); ++index) {
        helpers.emplace_back([&path, &part = parts[index], room, &departments] {
            readPart(path, part, room + part.first, departments);
        });
    }
    readPart(path, parts.front(), room + parts.front().first, departments);
    for (std::thread& helper : helpers)
        helper.join();
    if (!std::all_of(parts.cbegin(), parts.cend(), [](const Part& part) { return part.read; }))
        return std::nullopt;

    std::vector<NameOrder> names;
    for (Part& part : parts)
        names.push_back(std::move(part.names));
    const std::vector<qsizetype> order = NameOrder::order(names);
    names.clear();
    arrange(entries, order);
#if defined(__GLIBC__)
    // The threads' scratch memory (page caches, the pool, the name keys) goes back to the
    // system now, before the list screen builds on the entries.
    malloc_trim(0);
#endif
    return entries;
}

// Runs on the worker thread; nothing when the file cannot be opened or read.
std::optional<QList<HospitalEntry>> readAll(const QString& path, const QString& statement)
{
    const Connection connection(path);
    if (!connection.isOpen())
        return std::nullopt;
    try {
        if (statement == DirectoryReader::wholeDirectoryByName) {
            std::optional<QList<HospitalEntry>> entries = readInParts(connection, path);
            if (entries)
                return entries;
        }
        return SqliteStatement(connection.handle(), statement).entries();
    } catch (const DataBaseError&) {
        // The caller reads on the shared connection and reports from there.
        return std::nullopt;
    }
}
} // namespace

struct DirectoryReader::Read
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::optional<QList<HospitalEntry>> entries;
};

void DirectoryReader::start(const QString& path, const QString& statement)
{
    read = std::make_shared<Read>();
    QThreadPool::globalInstance()->start([read = read, path, statement] {
        std::optional<QList<HospitalEntry>> entries = readAll(path, statement);
        {
            const std::lock_guard<std::mutex> hold(read->lock);
            read->entries = std::move(entries);
            read->finished = true;
        }
        read->done.notify_all();
    });
}

bool DirectoryReader::isRunning() const
{
    if (!read)
        return false;
    const std::lock_guard<std::mutex> hold(read->lock);
    return !read->finished;
}

std::optional<QList<HospitalEntry>> DirectoryReader::take()
{
    if (!read)
        return std::nullopt;
    std::unique_lock<std::mutex> hold(read->lock);
    read->done.wait(hold, [this] { return read->finished; });
    // Handed over whole, so that the entries have a single owner.
    return std::exchange(read->entries, std::nullopt);
}
