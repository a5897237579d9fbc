#pragma once

#include "Models/EntryTextWriter.h"
#include "Models/FacilityText.h"
#include "Models/HospitalEntry.h"
#include "Services/NameOrder.h"

#include <QList>
#include <optional>

class StoreClass;

// The list a first start shows, built from the records while the import stores them, so that
// the rows need not be read back after the commit: each entry as a fresh read of its row gives
// it, in SQLite's name order. Only for a storeList this first run made in a UTF-8 file, whose
// columns are the import's own (DataBase::namesOrderAsBytes). Filled on one thread.
class ImportedEntries
{
public:
    ImportedEntries();
    Q_DISABLE_COPY_MOVE(ImportedEntries)

    // The next stored record, in the order of the inserts.
    void add(const StoreClass& record);
    // Every entry in name order, or nothing when two names are equal and so only SQLite knows
    // their order. Leaves none behind.
    std::optional<QList<HospitalEntry>> byName();

private:
    EntryTextWriter writer;
    QList<HospitalEntry> entries;
    NameOrder names;
    FacilityText offered;
    FacilityText missing;
};
