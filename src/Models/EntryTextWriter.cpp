#include "Models/EntryTextWriter.h"

#include <algorithm>

using TextBlockCoding::appendNumber;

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
    const auto place = quint32(pool->bytes.size());
    appendNumber(pool->bytes, quint64(text.size()));
    pool->bytes.append(text.data(), text.size());
    column.places.insert(text.toByteArray(), place);
    return place;
}

EntryTexts EntryTextWriter::add(const EntryTexts::Utf8& texts)
{
    if (!pool)
        pool = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
    // The most an entry's texts take: a header of at most ten bytes and the bytes of each.
    qsizetype most = 0;
    for (const QByteArrayView text : texts)
        most += 10 + text.size();
    if (!block || block->bytes.capacity() - block->bytes.size() < most) {
        block = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
        block->bytes.reserve(std::max(blockSize, most));
        block->pool = QExplicitlySharedDataPointer<const TextBlock>(pool.data());
    }
    QByteArray& bytes = block->bytes;
    const auto at = quint32(bytes.size());
    for (int index = 0; index < EntryTexts::fieldCount; ++index) {
        const QByteArrayView text = texts[index];
        if (const std::optional<quint32> place = pooled(columns[index], text)) {
            appendNumber(bytes, (quint64(*place) << 1) | 1);
        } else {
            appendNumber(bytes, quint64(text.size()) << 1);
            bytes.append(text.data(), text.size());
        }
    }
    return EntryTexts(QExplicitlySharedDataPointer<const TextBlock>(block.data()), at);
}
