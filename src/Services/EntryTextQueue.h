#pragma once

#include "Services/BatchQueue.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// The texts of directory entries, copied out of the file a batch at a time.
struct EntryTextBatch
{
    struct Entry
    {
        // In the batch's text.
        qsizetype start;
        qsizetype size;
        // Where the entry starts in the directory file.
        qsizetype offset;
    };
    QByteArray text;
    std::vector<Entry> entries;
};

// From the thread that reads and splits the directory to the thread that parses it, in
// document order.
using EntryTextQueue = BatchQueue<EntryTextBatch>;
