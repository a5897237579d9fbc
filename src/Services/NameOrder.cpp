#include "Services/NameOrder.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Names hold no NUL byte (they are C strings to the parser), so padding with zeros orders a
// shorter name first, as BINARY does.
quint64 prefixOf(QByteArrayView name)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::size_t(std::min<qsizetype>(8, name.size())));
    return qFromBigEndian<quint64>(bytes);
}
} // namespace

void NameOrder::reserve(std::size_t names)
{
    keys.reserve(names);
}

void NameOrder::add(QByteArrayView name)
{
    keys.push_back({prefixOf(name), name, quint32(keys.size())});
}

std::optional<std::vector<quint32>> NameOrder::sorted()
{
    std::vector<Key> sorting = std::exchange(keys, {});
    // memcmp, then the shorter first: the BINARY collation.
    std::sort(sorting.begin(), sorting.end(), [](const Key& left, const Key& right) {
        return left.prefix != right.prefix ? left.prefix < right.prefix : left.name < right.name;
    });
    const auto equal = std::adjacent_find(sorting.cbegin(), sorting.cend(),
        [](const Key& left, const Key& right) { return left.name == right.name; });
    if (equal != sorting.cend())
        return std::nullopt;
    std::vector<quint32> order;
    order.reserve(sorting.size());
    for (const Key& key : sorting)
        order.push_back(key.place);
    return order;
}
