/*
 * Each text is decoded, then looked up under its shard's lock, while two shared counters decide
 * whether pooling goes on.
 */
#include "Services/TextPool.h"

#include <QByteArrayView>
#include <QHashFunctions>

QString TextPool::text(const char* bytes, int size, TextArena& distinct)
{
    if (!pooling.load(std::memory_order_relaxed))
        return distinct.text(bytes, size);
    QString text = QString::fromUtf8(bytes, size);
    if (text.isEmpty())
        return text;
    // Pooling pays while at least about one text in seven repeats.
    if (seen.fetch_add(1, std::memory_order_relaxed) + 1 == trialTexts
        && pooled.load(std::memory_order_relaxed) > trialTexts * 85 / 100) {
        // At the 16384th non-empty text, 13927 or more pooled ones end pooling for good; the
        // equality lets one thread alone decide.
        pooling.store(false, std::memory_order_relaxed);
    }
    if (!pooling.load(std::memory_order_relaxed))
        return text;
    Shard& shard = shards[qHash(QByteArrayView(bytes, size)) % shards.size()];
    const std::lock_guard<std::mutex> hold(shard.lock);
    const auto found = shard.pool.constFind(text);
    if (found != shard.pool.cend())
        return *found;
    pooled.fetch_add(1, std::memory_order_relaxed);
    // Decoded again into the shard's arena, which the lock guards too, so the lookup's own
    // allocation is not kept.
    return *shard.pool.insert(shard.kept.text(bytes, size));
}
