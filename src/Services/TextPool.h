#pragma once

#include "Services/TextArena.h"

#include <QSet>
#include <QString>
#include <array>
#include <atomic>
#include <mutex>

// Texts that repeat across a whole result, not only from row to row: a directory names the
// same few departments and doctors in many combinations. Each distinct text is kept once, in
// the pool's own arenas. When the texts turn out mostly distinct the pool stops after a while,
// and they go to the reader's arena. One pool may serve readers of several parts of a result
// on several threads: it is split in shards by the text's hash, so that they seldom wait.
class TextPool
{
public:
    QString text(const char* bytes, int size, TextArena& distinct);

private:
    static constexpr qsizetype trialTexts = 16384;

    struct Shard
    {
        std::mutex lock;
        QSet<QString> pool;
        TextArena kept;
    };
    std::array<Shard, 16> shards;
    std::atomic<qsizetype> seen = 0;
    std::atomic<qsizetype> pooled = 0;
    std::atomic<bool> pooling = true;
};
