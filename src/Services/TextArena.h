#pragma once

#include <QString>
#include <QStringDecoder>

// The distinct texts of a long result (names, addresses, websites of a whole directory), kept
// side by side in a few shared blocks instead of one allocation each: a directory of 100,000
// hospitals would otherwise spend about 10 MB on the headers and rounding of 300,000 small
// allocations. Each text is an ordinary QString that shares its block, as any copy of a QString
// shares its data: changing one copies it out first, and a block is freed with the last text
// that uses it. The texts read as QString::fromUtf8 would read them.
class TextArena
{
public:
    QString text(const char* utf8, qsizetype size);

private:
    void startBlock(qsizetype room);

    QStringPrivate block;
    qsizetype used = 0;
    qsizetype nextCapacity = 1024;
    // Each text on its own, a leading byte order mark dropped, as QString::fromUtf8 reads it.
    QStringDecoder decoder {QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};
