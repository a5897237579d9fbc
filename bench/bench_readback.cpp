// The list screen's read of every hospital in name order, against a raw SQLite step loop
// filling the same entries.

#include "BenchSupport.h"

#include "Services/DataBase.h"

namespace {

// Both sides run this same text, so the figure compares how the rows are read, not two different
// queries.
const char* const query = "SELECT * from storeList ORDER BY name";

void readOurs(benchmark::State& state)
{
    // Called for its effect, before the loop so that the import is not timed; the path it returns
    // is needed only by the baseline.
    importedDatabase();
    DataBase db;
    const QString text = QString::fromLatin1(query);
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<HospitalEntry> entries = db.selectTable(text);
        benchmark::DoNotOptimize(entries.constData());
        rows = entries.size();
    }
    state.counters["rows"] = double(rows);
}

void readBaseline(benchmark::State& state)
{
    const RawDatabase db = openRaw(importedDatabase(), SQLITE_OPEN_READONLY);
    qsizetype rows = 0;
    for (auto _ : state) {
        // Prepared anew in each pass, so its cost is timed, while the connection is opened once,
        // outside the loop, and outlives every statement.
        const RawStatement select = prepareRaw(db.get(), query);
        sqlite3_stmt* s = select.get();
        const QList<HospitalEntry> entries = rawEntries(db.get(), s);
        benchmark::DoNotOptimize(entries.constData());
        rows = entries.size();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

void registerBenchmarks()
{
    addFigure("readback", "read back all, by name", readOurs, readBaseline,
        [](benchmark::internal::Benchmark* b) {
            // Wall-clock time, so waiting on the disk counts too.
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
        });
}
