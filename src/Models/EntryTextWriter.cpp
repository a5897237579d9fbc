#include "Models/EntryTextWriter.h"

#include <algorithm>
#include <cstring>

using TextBlockCoding::appendNumber;
using TextBlockCoding::numberSize;
using TextBlockCoding::writeNumber;

std::optional<quint32> EntryTextWriter::pooled(Column& column, QByteArrayView text)
{
    if (!column.pooling || text.isEmpty() || text.size() > longestPooled)
        return std::nullopt;
    // Pooling pays while at least one text in eight repeats. Judged over many texts: a
    // directory's departments and doctors come in many combinations, each seen now and then.
    // Names and addresses, which never repeat, are let go much sooner.
    ++column.looked;
    if ((column.looked == firstLook && column.found < firstLook / 256)
        || (column.looked == trialTexts && column.found < trialTexts / 8)) {
        column.pooling = false;
        column.places = {};
        return std::nullopt;
    }
    // Looked up without a copy of the bytes.
    const auto found = column.places.constFind(QByteArray::fromRawData(text.data(), text.size()));
    if (found != column.places.cend()) {
        ++column.found;
        return *found;
    }
    if (column.places.size() >= mostPooled)
        return std::nullopt;
    const quint32 place = pool(text);
    column.places.insert(text.toByteArray(), place);
    return place;
}

EntryTextWriter::EntryTextWriter(QExplicitlySharedDataPointer<TextBlock> pool)
    : poolBlock(std::move(pool))
{
}

quint32 EntryTextWriter::pool(QByteArrayView text)
{
    if (!poolBlock)
        poolBlock = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
    const auto place = quint32(poolBlock->bytes.size());
    appendNumber(poolBlock->bytes, quint64(text.size()));
    poolBlock->bytes.append(text.data(), text.size());
    return place;
}

TextBlock& EntryTextWriter::roomFor(const EntryTexts::Utf8& texts)
{
    if (!poolBlock)
        poolBlock = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
    // The most an entry's texts take: a header of at most ten bytes and the bytes of each.
    qsizetype most = 0;
    for (const QByteArrayView text : texts)
        most += 10 + text.size();
    if (!block || block->bytes.capacity() - block->bytes.size() < most) {
        block = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
        block->bytes.reserve(std::max(blockSize, most));
        block->pool = QExplicitlySharedDataPointer<const TextBlock>(poolBlock.data());
    }
    return *block;
}

EntryTexts EntryTextWriter::add(const EntryTexts::Utf8& texts)
{
    Places places;
    for (int index = 0; index < EntryTexts::fieldCount; ++index)
        places[index] = pooled(columns[index], texts[index]);
    return add(texts, places);
}

EntryTexts EntryTextWriter::add(const EntryTexts::Utf8& texts, const Places& known)
{
    // Each text's header: its place in the pool, or its length before its bytes; the lowest bit
    // tells which.
    std::array<quint64, EntryTexts::fieldCount> headers;
    qsizetype size = 0;
    for (int index = 0; index < EntryTexts::fieldCount; ++index) {
        const std::optional<quint32> place = known[index];
        headers[index] = place ? (quint64(*place) << 1) | 1 : quint64(texts[index].size()) << 1;
        size += numberSize(headers[index]) + (place ? 0 : texts[index].size());
    }
    QByteArray& bytes = roomFor(texts).bytes;
    const auto at = quint32(bytes.size());
    // Within the room the block keeps: written in place, without a reallocation.
    bytes.resize(at + size);
    char* next = bytes.data() + at;
    for (int index = 0; index < EntryTexts::fieldCount; ++index) {
        next = writeNumber(next, headers[index]);
        if (!known[index] && !texts[index].isEmpty()) {
            std::memcpy(next, texts[index].data(), std::size_t(texts[index].size()));
            next += texts[index].size();
        }
    }
    return EntryTexts(QExplicitlySharedDataPointer<const TextBlock>(block.data()), at);
}
