#include "Services/NameOrder.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

NameOrder::NameOrder(std::function<QByteArrayView(quint32 place)> nameAt)
    : nameAt(std::move(nameAt))
{
}

// Names hold no NUL byte (they are C strings to the parser), so padding the prefix with zeros
// orders a shorter name first, as BINARY does.
void NameOrder::add(QByteArrayView name)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::size_t(std::min<qsizetype>(8, name.size())));
    keys.push_back({qFromBigEndian<quint64>(bytes), {}, quint32(keys.size())});
    if (keys.size() - unsorted == runSize)
        sortLastRun();
}

// memcmp, then the shorter first: the BINARY collation.
bool NameOrder::before(const Key& left, const Key& right)
{
    return left.prefix != right.prefix ? left.prefix < right.prefix : left.name < right.name;
}

void NameOrder::findNames(std::size_t begin)
{
    for (auto key = keys.begin() + std::ptrdiff_t(begin); key != keys.end(); ++key)
        key->name = nameAt(key->place);
}

void NameOrder::sortLastRun()
{
    findNames(unsorted);
    std::sort(keys.begin() + std::ptrdiff_t(unsorted), keys.end(), before);
    unsorted = keys.size();
}

std::optional<std::vector<quint32>> NameOrder::sorted()
{
    findNames(0);
    std::sort(keys.begin() + std::ptrdiff_t(unsorted), keys.end(), before);
    const std::vector<Key> sorting = std::exchange(keys, {});
    unsorted = 0;
    // The runs merged, the next name always the least of the runs' first ones.
    struct Run
    {
        std::size_t next;
        std::size_t end;
    };
    const auto later = [&sorting](const Run& left, const Run& right) {
        return before(sorting[right.next], sorting[left.next]);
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
        if (previous && previous->name == key.name)
            return std::nullopt;
        previous = &key;
        order.push_back(key.place);
        if (++run.next < run.end)
            heads.push(run);
    }
    return order;
}
