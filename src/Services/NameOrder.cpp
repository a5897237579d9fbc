#include "Services/NameOrder.h"

#include <algorithm>
#include <cstring>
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
    if (!text)
        size = 0;
    quint64 prefix = 0;
    for (int index = 0; index < 8; ++index)
        prefix
            = prefix << 8 | (index < size ? quint64(static_cast<unsigned char>(text[index])) : 0);
    names.push_back({prefix, bytes.size(), size, rank, qsizetype(names.size())});
    if (size > 0)
        bytes.append(text, size);
}

int NameOrder::compare(
    const NameOrder& leftPart, const Name& left, const NameOrder& rightPart, const Name& right)
{
    if (left.rank != right.rank)
        return left.rank < right.rank ? -1 : 1;
    if (left.prefix != right.prefix)
        return left.prefix < right.prefix ? -1 : 1;
    const int common = std::memcmp(leftPart.bytes.constData() + left.offset,
        rightPart.bytes.constData() + right.offset, std::size_t(std::min(left.size, right.size)));
    if (common != 0)
        return common;
    return left.size == right.size ? 0 : (left.size < right.size ? -1 : 1);
}

void NameOrder::sort()
{
    std::sort(names.begin(), names.end(), [this](const Name& left, const Name& right) {
        const int order = compare(*this, left, *this, right);
        return order != 0 ? order < 0 : left.row < right.row;
    });
}

std::vector<qsizetype> NameOrder::merged(const std::vector<NameOrder>& parts)
{
    std::vector<qsizetype> firstRow;
    std::vector<std::size_t> next(parts.size());
    qsizetype total = 0;
    for (const NameOrder& part : parts) {
        firstRow.push_back(total);
        total += part.size();
    }
    std::vector<qsizetype> order;
    order.reserve(std::size_t(total));
    // A few parts: a look at each part's next row is quicker than a heap. Of equal names the
    // earlier part's row comes first, as it was read first.
    for (qsizetype placed = 0; placed < total; ++placed) {
        std::size_t best = parts.size();
        for (std::size_t part = 0; part < parts.size(); ++part) {
            if (next[part] == parts[part].names.size())
                continue;
            if (best == parts.size()
                || compare(parts[part], parts[part].names[next[part]], parts[best],
                       parts[best].names[next[best]])
                    < 0)
                best = part;
        }
        order.push_back(firstRow[best] + parts[best].names[next[best]].row);
        ++next[best];
    }
    return order;
}
