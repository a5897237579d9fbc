#pragma once

#include "Models/HospitalEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string>

// What every benchmark program is given on its command line.
struct BenchOptions
{
    // The directory file to import, as make_directory writes it.
    QString directoryFile;
    // Where the programs put their databases; a fresh directory below it per run.
    QString workDir;
    // When set, the summary rows are appended here instead of being printed.
    QString summaryFile;
};

BenchOptions& benchOptions();

// Defined by each benchmark program: registers its figures with addFigure.
void registerBenchmarks();

using BenchFunction = std::function<void(benchmark::State&)>;
using BenchConfig = std::function<void(benchmark::internal::Benchmark*)>;

// What a figure compares: the run's time, or a counter the run sets (peakMemoryCounter in
// bytes, countCounter as a plain number).
enum class Measure { time, peakMemory, count };
inline const char* const peakMemoryCounter = "peak RSS";
inline const char* const countCounter = "count";

// Registers "key/ours" and "key/baseline", run one after the other; the summary shows them
// as one figure under title. A function that throws is reported as an error, not a time.
void addFigure(const std::string& key, const std::string& title, BenchFunction ours,
    BenchFunction baseline, const BenchConfig& configure, Measure measure = Measure::time);
std::string figureTitle(const std::string& key);
Measure figureMeasure(const std::string& key);
// The order in which the figure was added, for the summary.
int figureOrder(const std::string& key);

// The directory file's whole text, read once.
const QByteArray& directoryText();
// The number of hospital entries in the directory file.
qsizetype directorySize();
// A fresh directory below this run's work directory, removed with the object.
std::unique_ptr<QTemporaryDir> scratchDir();
// Removes this run's work directory; main calls it at the end.
void releaseWorkDir();

// The directory imported once with the app's own import; the shared connection stays open
// on it. Gives the path of its storeDB.db.
QString importedDatabase();
// Every hospital of the directory, read back in name order as the list screen reads it.
const QList<HospitalEntry>& directoryEntries();
// The five hospitals of the shipped directory, imported as a first start does, in name order.
// Reads directoryEntries first; no database stays open afterwards.
const QList<HospitalEntry>& shippedEntries();

// One row of a "SELECT * from storeList" step loop, read as the baselines read it.
HospitalEntry rawEntry(sqlite3_stmt* statement);
// Steps statement to its end, reading every row with rawEntry.
QList<HospitalEntry> rawEntries(sqlite3* db, sqlite3_stmt* statement);

// The raw SQLite C API, for the baselines; every failure throws std::runtime_error.
using RawDatabase = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using RawStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
RawDatabase openRaw(const QString& path, int flags);
void execRaw(sqlite3* db, const char* sql);
RawStatement prepareRaw(sqlite3* db, const char* sql);
// Throws unless rc is expected.
void checkRaw(sqlite3* db, int rc, int expected);
// The number of rows in the storeList table of a database file.
qint64 storeRowCount(const QString& dbPath);
