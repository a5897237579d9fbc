#include "Services/NameOrder.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

namespace {
// Names hold no NUL byte (they are C strings to the parser), so padding with zeros orders a
// shorter name first, as BINARY does.
quint64 bytesAt(QByteArrayView name, qsizetype from)
{
    unsigned char bytes[8] = {};
    if (name.size() > from)
        std::memcpy(
            bytes, name.data() + from, std::size_t(std::min<qsizetype>(8, name.size() - from)));
    return qFromBigEndian<quint64>(bytes);
}
} // namespace

NameOrder::NameOrder(std::function<QByteArrayView(quint32 place)> nameAt)
    : nameAt(std::move(nameAt))
{
}

void NameOrder::add(QByteArrayView name)
{
    keys.push_back({bytesAt(name, 0), bytesAt(name, 8), quint32(keys.size())});
    if (keys.size() - unsorted == runSize)
        sortLastRun();
}

// memcmp, then the shorter first: the BINARY collation.
int NameOrder::compare(const Key& left, const Key& right) const
{
    if (left.first != right.first)
        return left.first < right.first ? -1 : 1;
    if (left.second != right.second)
        return left.second < right.second ? -1 : 1;
    const QByteArrayView a = nameAt(left.place);
    const QByteArrayView b = nameAt(right.place);
    return a == b ? 0 : a < b ? -1 : 1;
}

void NameOrder::sortLastRun()
{
    std::sort(keys.begin() + std::ptrdiff_t(unsorted), keys.end(),
        [this](const Key& left, const Key& right) { return compare(left, right) < 0; });
    unsorted = keys.size();
}

std::optional<std::vector<quint32>> NameOrder::sorted()
{
    sortLastRun();
    const std::vector<Key> sorting = std::exchange(keys, {});
    unsorted = 0;
    // The runs merged, the next name always the least of the runs' first ones.
    struct Run
    {
        std::size_t next;
        std::size_t end;
    };
    const auto later = [this, &sorting](const Run& left, const Run& right) {
        return compare(sorting[left.next], sorting[right.next]) > 0;
    };
    std::priority_queue<Run, std::vector<Run>, decltype(later)> heads(later);
    for (std::size_t start = 0; start < sorting.size(); start += runSize)
        heads.push({start, std::min(start + runSize, sorting.size())});
    std::vector<quint32> order;
    order.reserve(sorting.size());
    const Key* previous = nullptr;
    while (!heads.empty()) {
        Run run = heads.top();
        heads.pop();
        const Key& key = sorting[run.next];
        if (previous && compare(*previous, key) == 0)
            return std::nullopt;
        previous = &key;
        order.push_back(key.place);
        if (++run.next < run.end)
            heads.push(run);
    }
    return order;
}
