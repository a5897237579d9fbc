#include "Services/DirectoryOrder.h"

#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"
#include "Services/SqliteStatement.h"

#include <QByteArrayView>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace {

// One range of rowids, [low, high], in name order.
struct Range
{
    qint64 low = 0;
    qint64 high = 0;
    std::optional<SqliteConnection> connection;
    std::unique_ptr<SqliteStatement> select;
    bool atRow = false;
    std::optional<DataBaseError> failure;

    void start(const QString& path)
    {
        try {
            connection.emplace(DirectoryOrder::readOnly(path));
            // SQLite's sorter merges its spilled runs on helper threads while the merge steps.
            connection->exec("PRAGMA threads = 2");
            select = std::make_unique<SqliteStatement>(*connection,
                QStringLiteral("SELECT rowid, name FROM storeList WHERE rowid BETWEEN :low AND "
                               ":high ORDER BY name"));
            select->bind(select->parameter(":low"), low);
            select->bind(select->parameter(":high"), high);
            atRow = select->next();
        } catch (const DataBaseError& error) {
            failure = error;
        }
    }
};

// SQLite's BINARY collation: the bytes, then the shorter first.
bool before(QByteArrayView left, QByteArrayView right)
{
    const int compared
        = std::memcmp(left.data(), right.data(), std::size_t(std::min(left.size(), right.size())));
    return compared != 0 ? compared < 0 : left.size() < right.size();
}

// The ranges' rows in one order; nothing when a name is not a text, which the bytes cannot order.
std::optional<std::vector<qint64>> merged(std::vector<Range>& ranges)
{
    std::vector<qint64> order;
    for (;;) {
        // Equal names: the range of lower rowids first, as in SQLite's own order.
        Range* first = nullptr;
        for (Range& range : ranges) {
            if (!range.atRow)
                continue;
            if (!range.select->isText(1))
                return std::nullopt;
            if (!first || before(range.select->bytes(1), first->select->bytes(1)))
                first = &range;
        }
        if (!first)
            return order;
        order.push_back(first->select->number(0));
        first->atRow = first->select->next();
    }
}

} // namespace

SqliteConnection DirectoryOrder::readOnly(const QString& path)
{
    SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly, 0);
    // Every page is read once: a large cache would only hold memory.
    connection.exec("PRAGMA cache_size = -256");
    return connection;
}

bool DirectoryOrder::mergeable(const SqliteConnection& connection)
{
    SqliteStatement encoding(connection, QStringLiteral("PRAGMA encoding"));
    const bool utf8 = encoding.next() && encoding.text(0) == QLatin1String("UTF-8");
    encoding.reset();
    return utf8 && qstricmp(connection.collation("storeList", "name").constData(), "BINARY") == 0;
}

std::vector<qint64> DirectoryOrder::read(const QString& path, int ranges)
{
    const SqliteConnection connection = DirectoryOrder::readOnly(path);
    const std::vector<qint64> ends = SqliteStatement(connection,
        QStringLiteral(
            "SELECT max(rowid) FROM storeList UNION ALL SELECT min(rowid) FROM storeList"))
                                         .firstColumn();
    if (ranges > 1 && ends.size() == 2 && mergeable(connection)) {
        // Even stretches of the rowids' span; the first and last reach every rowid there may be.
        const qint64 low = ends[1];
        const auto span = quint64(ends[0]) - quint64(low);
        std::vector<Range> parts;
        parts.resize(std::size_t(ranges));
        for (int index = 0; index < ranges; ++index) {
            const auto begin = qint64(quint64(low) + span / quint64(ranges) * quint64(index));
            parts[std::size_t(index)].low = index == 0 ? std::numeric_limits<qint64>::min() : begin;
            if (index > 0)
                parts[std::size_t(index - 1)].high = begin - 1;
        }
        parts.back().high = std::numeric_limits<qint64>::max();
        QThreadPool threads;
        threads.setMaxThreadCount(ranges);
        QtConcurrent::blockingMap(&threads, parts, [&path](Range& range) { range.start(path); });
        for (const Range& range : parts) {
            if (range.failure)
                throw *range.failure;
        }
        if (std::optional<std::vector<qint64>> order = merged(parts))
            return std::move(*order);
    }
    return SqliteStatement(connection, QStringLiteral("SELECT rowid FROM storeList ORDER BY name"))
        .firstColumn();
}
