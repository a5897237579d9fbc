#include "Services/NameOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <sqlite3.h>

void NameOrder::add(int type, const char* text, int size)
{
    int rank = 1;
    if (type == SQLITE_NULL)
        rank = 0;
    else if (type == SQLITE_BLOB)
        rank = 2;
    else if (type != SQLITE_TEXT)
        ++numbersSeen;
    names.push_back({bytes.size(), size, rank});
    if (text && size > 0)
        bytes.append(text, size);
}

std::vector<qsizetype> NameOrder::order(const std::vector<NameOrder>& parts)
{
    struct Key
    {
        const char* bytes;
        int size;
        int rank;
    };
    std::vector<Key> keys;
    for (const NameOrder& part : parts) {
        for (const Name& name : part.names)
            keys.push_back({part.bytes.constData() + name.offset, name.size, name.rank});
    }
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Stable, so that rows of one name keep the order they were read in.
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype left, qsizetype right) {
        const Key& a = keys[std::size_t(left)];
        const Key& b = keys[std::size_t(right)];
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const int common = std::memcmp(a.bytes, b.bytes, std::size_t(std::min(a.size, b.size)));
        return common != 0 ? common < 0 : a.size < b.size;
    });
    return order;
}
