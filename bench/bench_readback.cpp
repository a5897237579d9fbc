// The list screen's read of every hospital in name order, against a raw SQLite step loop
// filling the same entries.

#include "BenchSupport.h"

#include "Services/DataBase.h"

namespace {

const char* const query = "SELECT * from storeList ORDER BY name";

void readOurs(benchmark::State& state)
{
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

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
        sqlite3_column_bytes(statement, column));
}

void readBaseline(benchmark::State& state)
{
    const RawDatabase db = openRaw(importedDatabase(), SQLITE_OPEN_READONLY);
    qsizetype rows = 0;
    for (auto _ : state) {
        const RawStatement select = prepareRaw(db.get(), query);
        sqlite3_stmt* s = select.get();
        QList<HospitalEntry> entries;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            entries.append(HospitalEntry {
                .id = sqlite3_column_int64(s, 0),
                .name = columnText(s, 1),
                .address = columnText(s, 2),
                .website = columnText(s, 3),
                .phone = sqlite3_column_int64(s, 4),
                .imgUrl = columnText(s, 5),
                .latitude = sqlite3_column_double(s, 6),
                .longitude = sqlite3_column_double(s, 7),
                .pharmacy = columnText(s, 8),
                .ambulance = columnText(s, 9),
                .beds = columnText(s, 10),
                .opt = columnText(s, 11),
                .rating = sqlite3_column_int64(s, 12),
                .dept = columnText(s, 13),
            });
        }
        checkRaw(db.get(), rc, SQLITE_DONE);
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
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
        });
}
