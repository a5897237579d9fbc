#pragma once

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>

// The texts of many hospital entries side by side as UTF-8, shared through Qt's implicit sharing
// by the entries that point into it: one allocation for some hundred entries in place of five
// for each. The texts that repeat across a read (departments, pictures) stand once in the pool
// its blocks share. A block is freed with the last entry that points into it.
struct TextBlock : QSharedData
{
    QByteArray bytes;
    QExplicitlySharedDataPointer<const TextBlock> pool;
};

namespace TextBlockCoding {
// A number in as few bytes as it needs, seven bits a byte, the lowest first.
inline void appendNumber(QByteArray& bytes, quint64 number)
{
    while (number >= 0x80) {
        bytes.append(char((number & 0x7f) | 0x80));
        number >>= 7;
    }
    bytes.append(char(number));
}

// The bytes appendNumber takes for number.
inline qsizetype numberSize(quint64 number)
{
    qsizetype size = 1;
    for (; number >= 0x80; number >>= 7)
        ++size;
    return size;
}

// appendNumber into room already there; gives the byte after it.
inline char* writeNumber(char* at, quint64 number)
{
    while (number >= 0x80) {
        *at++ = char((number & 0x7f) | 0x80);
        number >>= 7;
    }
    *at++ = char(number);
    return at;
}

inline quint64 readNumber(const char*& at)
{
    quint64 number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*at++);
        number |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return number;
    }
}
} // namespace TextBlockCoding
