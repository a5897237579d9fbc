#pragma once

#include "Models/EntryTexts.h"
#include "Models/TextBlock.h"

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <array>
#include <optional>

// Writes the texts of a read's entries into shared blocks, one after the other. A column whose
// texts repeat (a directory names the same few departments and pictures again and again) keeps
// each distinct text once, in the pool of this writer's blocks; a column whose texts turn out
// mostly distinct stops looking after a while. One writer serves one thread.
class EntryTextWriter
{
public:
    // Places in this writer's pool, for texts a caller already knows to repeat.
    using Places = std::array<std::optional<quint32>, EntryTexts::fieldCount>;

    EntryTextWriter() = default;
    // Writes into blocks that share pool with other writers: these, on other threads, only read
    // it, and only through add with known places.
    explicit EntryTextWriter(QExplicitlySharedDataPointer<TextBlock> pool);

    EntryTexts add(const EntryTexts::Utf8& texts);
    // The same, with the texts that have a place in known written as that place.
    EntryTexts add(const EntryTexts::Utf8& texts, const Places& known);
    // The place of text in the pool, added there now.
    quint32 pool(QByteArrayView text);

private:
    // Bytes to come: the room a new block starts with unless one entry needs more.
    static constexpr qsizetype blockSize = 64 * 1024;
    static constexpr qsizetype longestPooled = 255;
    static constexpr qsizetype firstLook = 1024;
    static constexpr qsizetype trialTexts = 16384;
    static constexpr qsizetype mostPooled = 65536;

    struct Column
    {
        // Each pooled text by its place in the pool.
        QHash<QByteArray, quint32> places;
        qsizetype looked = 0;
        qsizetype found = 0;
        bool pooling = true;
    };

    // The place of text in the pool, or nothing when it is written in the entry's own bytes.
    std::optional<quint32> pooled(Column& column, QByteArrayView text);

    // The block with room for an entry of these texts.
    TextBlock& roomFor(const EntryTexts::Utf8& texts);

    QExplicitlySharedDataPointer<TextBlock> block;
    QExplicitlySharedDataPointer<TextBlock> poolBlock;
    std::array<Column, EntryTexts::fieldCount> columns;
};
