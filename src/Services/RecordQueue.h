#pragma once

#include "Models/StoreClass.h"
#include "Services/BatchQueue.h"

#include <QString>
#include <exception>
#include <vector>

// Hospital records parsed from one batch of entries, in document order, and what ended the
// directory after them: a fault, or an entry whose id does not fit in 64 bits (what its report
// says after the hospital's place, which only the storing side counts).
struct RecordBatch
{
    std::vector<StoreClass> records;
    std::exception_ptr failure;
    QString unfitId;
};

// Handed from a thread that parses the directory to the thread that stores them; the storing
// side stops when an insert fails.
using RecordQueue = BatchQueue<RecordBatch>;
