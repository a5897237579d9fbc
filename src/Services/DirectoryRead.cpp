#include "Services/DirectoryRead.h"

#include "Services/DataBaseError.h"
#include "Services/NameOrder.h"
#include "Services/SqliteStatement.h"
#include "Services/TextPool.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Below this many rows one statement is as quick as several parts. The span of the ids stands
// in for the count, which would cost a scan of its own: a directory never holds more rows than
// its ids span.
constexpr quint64 rowsWorthParts = 8192;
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
    // Its first row's index over all parts, in rowid order.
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

// Runs work for each part, each on a thread of its own but the first, which runs on this one.
template<class Work> void onEveryPart(std::vector<Part>& parts, const Work& work)
{
    std::vector<std::thread> helpers;
    for (std::size_t index = 1; index < parts.size(); ++index)
        helpers.emplace_back([&work, &part = parts[index]] { work(part); });
    work(parts.front());
    for (std::thread& helper : helpers)
        helper.join();
}

bool everyPartRead(const std::vector<Part>& parts)
{
    return std::all_of(parts.cbegin(), parts.cend(), [](const Part& part) { return part.read; });
}

QString partQuery(const char* columns)
{
    return QStringLiteral(
        "SELECT %1 FROM storeList WHERE rowid BETWEEN :low AND :high ORDER BY rowid")
        .arg(QLatin1String(columns));
}

void bindPart(SqliteStatement& select, const Part& part)
{
    select.bind(select.parameter(":low"), part.low);
    select.bind(select.parameter(":high"), part.high);
}

// A part's names in rowid order, then sorted.
void readNames(const QString& path, Part& part)
{
    try {
        const Connection connection(path);
        if (!connection.isOpen())
            return;
        SqliteStatement select(connection.handle(), partQuery("name"));
        bindPart(select, part);
        part.rows = select.namesInto(part.names);
        part.read = part.names.sortable();
        if (part.read)
            part.names.sort();
    } catch (const DataBaseError&) {
        part.read = false;
    }
}

// A part's rows, each straight into its place in name order.
void readRows(const QString& path, Part& part, HospitalEntry* room,
    const std::vector<qsizetype>& placeOf, TextPool& departments)
{
    part.read = false;
    try {
        const Connection connection(path);
        if (!connection.isOpen())
            return;
        const auto place = [&part, room, &placeOf](qsizetype row) -> HospitalEntry* {
            return row < part.rows ? room + placeOf[std::size_t(part.first + row)] : nullptr;
        };
        SqliteStatement select(connection.handle(), partQuery("*"));
        bindPart(select, part);
        part.read = select.entriesInto(place, departments) == part.rows;
    } catch (const DataBaseError&) {
        part.read = false;
    }
}

// The whole directory by name, read in stretches of rowids on several threads at once: first
// the names, sorted here as SQLite sorts them, then every row straight into its place. Nothing
// when that cannot be done, and the caller reads with one statement. Nothing writes the file
// meanwhile: the data directory's lock keeps other copies of the app out, and this one writes
// only after taking the read.
std::optional<QList<HospitalEntry>> readInParts(const Connection& connection, const QString& path)
{
    const int threads = std::min(mostParts, QThread::idealThreadCount());
    const std::vector<qint64> bounds = SqliteStatement(
        connection.handle(), QStringLiteral("SELECT min(rowid), max(rowid) FROM storeList"))
                                           .numbers();
    if (threads < 2 || bounds.size() != 2
        || quint64(bounds[1]) - quint64(bounds[0]) < rowsWorthParts - 1)
        return std::nullopt;
    std::vector<Part> parts = partsOf(bounds[0], bounds[1], threads);
    onEveryPart(parts, [&path](Part& part) { readNames(path, part); });
    if (!everyPartRead(parts))
        return std::nullopt;

    qsizetype total = 0;
    std::vector<NameOrder> names;
    for (Part& part : parts) {
        part.first = total;
        total += part.rows;
        names.push_back(std::move(part.names));
    }
    std::vector<qsizetype> placeOf(static_cast<std::size_t>(total));
    {
        const std::vector<qsizetype> order = NameOrder::merged(names);
        names.clear();
        for (std::size_t place = 0; place < order.size(); ++place)
            placeOf[std::size_t(order[place])] = qsizetype(place);
    }

    // Sized once, so that the list never holds spare room.
    QList<HospitalEntry> entries(total);
    HospitalEntry* const room = entries.data();
    TextPool departments;
    onEveryPart(parts, [&](Part& part) { readRows(path, part, room, placeOf, departments); });
    if (!everyPartRead(parts))
        return std::nullopt;
#if defined(__GLIBC__)
    // The threads' scratch memory (page caches, the pool, the names) goes back to the system
    // now, before the list screen builds on the entries.
    malloc_trim(0);
#endif
    return entries;
}

} // namespace

std::optional<QList<HospitalEntry>> DirectoryRead::readAll(
    const QString& path, const QString& statement)
{
    const Connection connection(path);
    if (!connection.isOpen())
        return std::nullopt;
    try {
        if (statement == wholeDirectoryByName) {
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
