#include "Services/DirectoryRead.h"

#include "Platform/System/LogCategories.h"
#include "Platform/System/ReturnFreedMemory.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"
#include "Services/SqliteStatement.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace {

// Fewer rows than this per part are read as quickly by one statement.
constexpr qsizetype rowsPerPart = 4096;
constexpr int mostParts = 4;

// A read-only connection of its own. A file another connection holds is not waited for: the
// caller's own read waits and tells the user, as it would without this one.
SqliteConnection readOnly(const QString& path)
{
    SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly, 0);
    // Every page is read once: a large cache would only hold memory.
    connection.exec("PRAGMA cache_size = -256");
    return connection;
}

// A row of the name order: its rowid and its place in that order.
struct Placed
{
    qint64 rowid;
    qsizetype place;
};

// The rows [begin, end) of the name order sorted by rowid: one stretch of rowids.
struct Part
{
    qsizetype begin = 0;
    qsizetype end = 0;
    bool read = false;
};

// A part's rows, read in rowid order, each straight into its place in name order; read only
// when the stretch holds exactly the rows the name order gave it.
void readPart(
    const QString& path, Part& part, const std::vector<Placed>& byRowid, HospitalEntry* room)
{
    try {
        const SqliteConnection connection = readOnly(path);
        SqliteStatement select(connection,
            QStringLiteral("SELECT * FROM storeList WHERE rowid BETWEEN :low AND :high "
                           "ORDER BY rowid"));
        select.bind(select.parameter(":low"), byRowid[std::size_t(part.begin)].rowid);
        select.bind(select.parameter(":high"), byRowid[std::size_t(part.end - 1)].rowid);
        const qsizetype rows = part.end - part.begin;
        const auto place = [&](qsizetype row) -> HospitalEntry* {
            return row < rows ? room + byRowid[std::size_t(part.begin + row)].place : nullptr;
        };
        // The stretch holds the rows the order gave it, and no others: each row's id is its rowid.
        part.read = select.entriesInto(place) == rows;
        for (qsizetype row = part.begin; part.read && row < part.end; ++row) {
            const Placed& placed = byRowid[std::size_t(row)];
            part.read = room[placed.place].id == placed.rowid;
        }
    } catch (const DataBaseError& error) {
        qCDebug(lcDb) << "a part of the directory read failed:" << error.what();
    }
}

// Whether one statement reads the directory as quickly as parts would, as the shipped one of
// five hospitals: told by the span of its rowids (it never holds more rows than they span), which
// costs no scan.
bool fewRows(const SqliteConnection& connection)
{
    const std::vector<qint64> ends = SqliteStatement(connection,
        QStringLiteral(
            "SELECT max(rowid) FROM storeList UNION ALL SELECT min(rowid) FROM storeList"))
                                         .firstColumn();
    // Unsigned, so that the span of any two rowids fits.
    return ends.size() != 2 || quint64(ends[0]) - quint64(ends[1]) < quint64(2 * rowsPerPart);
}

// SQLite's own name order of the rowids, its sorter working on helper threads of its own.
std::vector<qint64> orderByName(const QString& path)
{
    SqliteConnection connection = readOnly(path);
    connection.exec(QStringLiteral("PRAGMA threads = %1")
                        .arg(std::min(mostParts, QThread::idealThreadCount()))
                        .toUtf8()
                        .constData());
    return SqliteStatement(connection, QStringLiteral("SELECT rowid FROM storeList ORDER BY name"))
        .firstColumn();
}

} // namespace

std::optional<QList<HospitalEntry>> DirectoryRead::readInParts(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<qint64> order;
    try {
        order = orderByName(path);
    } catch (const DataBaseError& error) {
        qCDebug(lcDb) << "the directory's name order cannot be read:" << error.what();
        return std::nullopt;
    }
    const qsizetype total = qsizetype(order.size());
    qCDebug(lcDb) << "name order of" << total << "rows read in" << timer.elapsed() << "ms";
    // The sorter's memory goes back to the system before the rows are read, on other threads.
    returnFreedMemory();
    if (total == 0)
        return QList<HospitalEntry>();
    std::vector<Placed> byRowid(order.size());
    for (qsizetype place = 0; place < total; ++place)
        byRowid[std::size_t(place)] = {order[std::size_t(place)], place};
    order = {};
    std::sort(byRowid.begin(), byRowid.end(),
        [](const Placed& left, const Placed& right) { return left.rowid < right.rowid; });

    const qsizetype count = std::clamp(total / rowsPerPart, qsizetype(1),
        qsizetype(std::min(mostParts, QThread::idealThreadCount())));
    std::vector<Part> parts;
    for (qsizetype index = 0; index < count; ++index)
        parts.push_back({total * index / count, total * (index + 1) / count});
    std::erase_if(parts, [](const Part& part) { return part.begin == part.end; });

    // Sized once, so that the list never holds spare room.
    QList<HospitalEntry> entries(total);
    HospitalEntry* const room = entries.data();
    // Threads of its own: this read runs on a worker of the shared pool, whose threads may all be
    // taken by reads waiting for their parts.
    QThreadPool threads;
    threads.setMaxThreadCount(int(parts.size()));
    QtConcurrent::blockingMap(
        &threads, parts, [&](Part& part) { readPart(path, part, byRowid, room); });
    if (!std::all_of(parts.cbegin(), parts.cend(), [](const Part& part) { return part.read; }))
        return std::nullopt;
    // The parts' scratch memory (page caches, the writers' lookups) goes back to the system now,
    // before the list screen builds on the entries.
    returnFreedMemory();
    qCDebug(lcDb) << "directory read in" << parts.size() << "parts in" << timer.elapsed() << "ms";
    return entries;
}

std::optional<QList<HospitalEntry>> DirectoryRead::readAll(
    const QString& path, const QString& statement)
{
    try {
        const SqliteConnection connection = readOnly(path);
        if (statement == wholeDirectoryByName && !fewRows(connection))
            return readInParts(path);
        return SqliteStatement(connection, statement).entries();
    } catch (const DataBaseError& error) {
        // The caller reads on the shared connection and reports from there.
        qCDebug(lcDb) << "the directory read failed:" << error.what();
        return std::nullopt;
    }
}
