#pragma once

#include "Models/TextBlock.h"

#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QtGlobal>
#include <array>

// The five texts of a hospital entry, stored as UTF-8 in a shared block and made into a QString
// when read. Each text is a length and its bytes, or the place of a repeated text in the block's
// pool; see EntryTextWriter. Copies share the block; changing a text gives the entry a block of
// its own.
class EntryTexts
{
public:
    enum Field { name, address, website, imgUrl, dept, fieldCount };
    using Utf8 = std::array<QByteArrayView, fieldCount>;

    EntryTexts() = default;
    EntryTexts(QExplicitlySharedDataPointer<const TextBlock> block, quint32 at);
    // Texts of an entry alone, in a block of their own.
    explicit EntryTexts(const Utf8& texts);

    QString text(Field field) const;
    // The text's bytes, valid while these texts live.
    QByteArrayView utf8(Field field) const;
    void set(Field field, const QString& text);

    friend bool operator==(const EntryTexts& left, const EntryTexts& right);

private:
    QExplicitlySharedDataPointer<const TextBlock> block;
    quint32 at = 0;
};
