// The search screen's name search of a three-letter fragment over the whole directory, against
// the same statement stepped with the raw SQLite C API into the same entries.

#include "BenchSupport.h"

#include "Services/DataBase.h"

#include <stdexcept>

namespace {

const char* const query = "SELECT * from storeList WHERE name LIKE ? ORDER BY name";
// In "Hospital" and "Speciality Hospital": about a quarter of the generated names.
const char* const fragment = "spi";

void searchOurs(benchmark::State& state)
{
    importedDatabase();
    DataBase db;
    const QString text = QString::fromLatin1(fragment);
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QList<HospitalEntry>> entries = db.searchStore(text);
        if (!entries)
            throw std::runtime_error("the search found nothing");
        benchmark::DoNotOptimize(entries->constData());
        rows = entries->size();
    }
    state.counters["rows"] = double(rows);
}

void searchBaseline(benchmark::State& state)
{
    const RawDatabase db = openRaw(importedDatabase(), SQLITE_OPEN_READONLY);
    const std::string pattern = std::string("%") + fragment + "%";
    qsizetype rows = 0;
    for (auto _ : state) {
        const RawStatement select = prepareRaw(db.get(), query);
        sqlite3_stmt* s = select.get();
        checkRaw(db.get(),
            sqlite3_bind_text(s, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC),
            SQLITE_OK);
        const QList<HospitalEntry> entries = rawEntries(db.get(), s);
        benchmark::DoNotOptimize(entries.constData());
        rows = entries.size();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

void registerBenchmarks()
{
    addFigure("search", "name search (three letters)", searchOurs, searchBaseline,
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
        });
}
