#pragma once

#include "Services/BatchQueue.h"

#include <QByteArray>
#include <QtGlobal>

#include <exception>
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
    // What ended the file's reading after these entries.
    std::exception_ptr failure;
};

// From the thread that reads and splits the directory to a thread that parses it, in document
// order.
using EntryTextQueue = BatchQueue<EntryTextBatch>;
