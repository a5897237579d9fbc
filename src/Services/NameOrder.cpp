#include "Services/NameOrder.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
// A name's first eight bytes as one number, so that most comparisons need no memcmp: names hold
// no NUL byte (they are C strings to the parser), so padding with zeros orders a shorter name
// first, as BINARY does.
struct Key
{
    quint64 prefix;
    QByteArrayView name;
    qint64 rowid;
};

quint64 prefixOf(QByteArrayView name)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::size_t(std::min<qsizetype>(8, name.size())));
    return qFromBigEndian<quint64>(bytes);
}
} // namespace

void NameOrder::add(const QByteArray& name, qint64 rowid)
{
    rows.emplace_back(name, rowid);
}

std::optional<std::vector<qint64>> NameOrder::sorted()
{
    const auto named = std::exchange(rows, {});
    std::vector<Key> keys;
    keys.reserve(named.size());
    for (const auto& [name, rowid] : named)
        keys.push_back({prefixOf(name), name, rowid});
    // memcmp, then the shorter first: the BINARY collation.
    std::sort(keys.begin(), keys.end(), [](const Key& left, const Key& right) {
        return left.prefix != right.prefix ? left.prefix < right.prefix : left.name < right.name;
    });
    const auto equal = std::adjacent_find(keys.cbegin(), keys.cend(),
        [](const Key& left, const Key& right) { return left.name == right.name; });
    if (equal != keys.cend())
        return std::nullopt;
    std::vector<qint64> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.rowid);
    return order;
}
