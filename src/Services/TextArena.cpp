#include "Services/TextArena.h"

#include <QByteArrayView>
#include <algorithm>

namespace {
// Longer texts are rare and get their own allocation.
constexpr qsizetype longestInBlock = 4096;
constexpr qsizetype largestBlock = 32768;
} // namespace

void TextArena::startBlock(qsizetype room)
{
    const qsizetype capacity = std::max(room, nextCapacity);
    nextCapacity = std::min(capacity * 2, largestBlock);
    block = QStringPrivate(QTypedArrayData<char16_t>::allocate(capacity));
    used = 0;
}

QString TextArena::text(const char* utf8, qsizetype size)
{
    if (!utf8 || size <= 0 || size > longestInBlock)
        return QString::fromUtf8(utf8, size);
    // The converted text and the terminating null QString promises.
    const qsizetype room = decoder.requiredSpace(size) + 1;
    if (!block.d_ptr() || block.constAllocatedCapacity() - used < room)
        startBlock(room);
    char16_t* const start = block.data() + used;
    const QChar* const end
        = decoder.appendToBuffer(reinterpret_cast<QChar*>(start), QByteArrayView(utf8, size));
    const qsizetype length = end - reinterpret_cast<const QChar*>(start);
    start[length] = u'\0';
    used += length + 1;
    // The new text holds a reference of its own, as a copy would.
    block.d_ptr()->ref();
    return QString(QStringPrivate(block.d_ptr(), start, length));
}
