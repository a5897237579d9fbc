/*
 * Reads and replaces an entry's five texts, which lie one after another in a shared block from
 * offset at. There is no index, so utf8 walks the headers from the first field, and text, set and
 * the comparison go through it. Changing a text builds a new block, so copies keep theirs.
 */
#include "Models/EntryTexts.h"

#include <utility>

using TextBlockCoding::appendNumber;
using TextBlockCoding::readNumber;

EntryTexts::EntryTexts(QExplicitlySharedDataPointer<const TextBlock> block, quint32 at)
    : block(std::move(block))
    , at(at)
{
}

EntryTexts::EntryTexts(const Utf8& texts)
{
    auto own = QExplicitlySharedDataPointer<TextBlock>(new TextBlock);
    for (const QByteArrayView text : texts) {
        // An inline text: its length, doubled so that the lowest bit tells it from a pooled one.
        appendNumber(own->bytes, quint64(text.size()) << 1);
        own->bytes.append(text.data(), text.size());
    }
    block = QExplicitlySharedDataPointer<const TextBlock>(own.data());
}

QByteArrayView EntryTexts::utf8(Field field) const
{
    if (!block)
        return {};
    const char* next = block->bytes.constData() + at;
    for (int skipped = 0;; ++skipped) {
        const quint64 header = readNumber(next);
        // Header 10 means five bytes follow here; header 25 means offset 12 in the pool, where a
        // length and the bytes stand.
        const bool pooled = header & 1;
        if (skipped == field) {
            if (!pooled)
                return QByteArrayView(next, qsizetype(header >> 1));
            const char* text = block->pool->bytes.constData() + (header >> 1);
            const auto size = qsizetype(readNumber(text));
            return QByteArrayView(text, size);
        }
        // A pooled text has only its header here, so there is nothing more to step over.
        if (!pooled)
            next += header >> 1;
    }
}

QString EntryTexts::text(Field field) const
{
    return QString::fromUtf8(utf8(field));
}

void EntryTexts::set(Field field, const QString& text)
{
    const QByteArray changed = text.toUtf8();
    Utf8 texts;
    // These are views into changed and the old block; both must last until the new block has
    // copied them.
    for (int index = 0; index < fieldCount; ++index)
        texts[index] = index == field ? QByteArrayView(changed) : utf8(Field(index));
    *this = EntryTexts(texts);
}

bool operator==(const EntryTexts& left, const EntryTexts& right)
{
    if (left.block == right.block && left.at == right.at)
        return true;
    // Compared by content, since equal texts may be pooled in one block and inline in another.
    for (int index = 0; index < EntryTexts::fieldCount; ++index) {
        const auto field = EntryTexts::Field(index);
        if (left.utf8(field) != right.utf8(field))
            return false;
    }
    return true;
}
