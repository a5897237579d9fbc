/*
 * Keeps the registry of figures, imports directories into databases under a per-run work
 * directory, and wraps the SQLite C API so that errors become exceptions. addFigure registers both
 * sides of a figure and files its title, measure and order, which the summary looks up later by
 * key. Nearly everything shared is a function-local static built on first use, so the options must
 * be filled in before the first call that reads them. The imports go through DataBase, whose
 * storage directory is shared by the whole program; they reset it before pointing it elsewhere.
 */
#include "BenchSupport.h"

#include "Services/DataBase.h"
#include "Services/XmlLoaderParser.h"

#include <QDir>
#include <QFile>
#include <exception>
#include <map>
#include <stdexcept>

namespace {

struct FigureInfo
{
    std::string title;
    Measure measure = Measure::time;
    int order = 0;
};

std::map<std::string, FigureInfo>& figureInfo()
{
    static std::map<std::string, FigureInfo> map;
    return map;
}

std::unique_ptr<QTemporaryDir>& runDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Creates the run's directory on the first call and gives the same path afterwards.
QString workDir()
{
    std::unique_ptr<QTemporaryDir>& dir = runDir();
    if (!dir) {
        const QString root
            = benchOptions().workDir.isEmpty() ? QDir::tempPath() : benchOptions().workDir;
        // QTemporaryDir does not create missing parents, so the root has to exist first.
        QDir().mkpath(root);
        // The trailing X's are replaced by a unique suffix, so runs that share a root do not
        // collide.
        dir = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("run-XXXXXX")));
        if (!dir->isValid())
            throw std::runtime_error("cannot create a work directory in " + root.toStdString());
    }
    return dir->path();
}

// Exceptions end the benchmark with an error instead of ending the program.
benchmark::internal::Benchmark* registerGuarded(const std::string& name, BenchFunction function)
{
    return benchmark::RegisterBenchmark(
        name.c_str(), [function = std::move(function)](benchmark::State& state) {
            try {
                function(state);
            } catch (const std::exception& error) {
                // The message comes back to SummaryReporter in the run's error_message and ends up
                // in the figure's row.
                state.SkipWithError(error.what());
            }
        });
}

} // namespace

BenchOptions& benchOptions()
{
    static BenchOptions options;
    return options;
}

void addFigure(const std::string& key, const std::string& title, BenchFunction ours,
    BenchFunction baseline, const BenchConfig& configure, Measure measure)
{
    // Read before the insertion below, so the count is that of the figures already there: the
    // first gets 0, the third gets 2.
    const int order = int(figureInfo().size());
    figureInfo()[key] = FigureInfo {title, measure, order};
    // The summary takes the median of the repetitions; the console shows their spread.
    for (benchmark::internal::Benchmark* b : {registerGuarded(key + "/ours", std::move(ours)),
             registerGuarded(key + "/baseline", std::move(baseline))}) {
        // Both sides get the same unit, iterations and repetitions.
        configure(b);
        b->ReportAggregatesOnly(true);
    }
}

std::string figureTitle(const std::string& key)
{
    const auto found = figureInfo().find(key);
    return found == figureInfo().end() ? key : found->second.title;
}

// An unknown key sorts after every registered one: with five figures holding 0 to 4 it gets 5.
int figureOrder(const std::string& key)
{
    const auto found = figureInfo().find(key);
    return found == figureInfo().end() ? int(figureInfo().size()) : found->second.order;
}

Measure figureMeasure(const std::string& key)
{
    const auto found = figureInfo().find(key);
    return found == figureInfo().end() ? Measure::time : found->second.measure;
}

// The path is read on the first call only. If reading throws, the static stays uninitialized and
// the next call tries again.
const QByteArray& directoryText()
{
    static const QByteArray text = [] {
        QFile file(benchOptions().directoryFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the directory file "
                + benchOptions().directoryFile.toStdString() + ": "
                + file.errorString().toStdString());
        return file.readAll();
    }();
    return text;
}

// Counts the literal opening tag, so an entry whose tag carried attributes would not be counted.
qsizetype directorySize()
{
    static const qsizetype count = directoryText().count("<hospital>");
    return count;
}

std::unique_ptr<QTemporaryDir> scratchDir()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir(workDir()).filePath(QStringLiteral("XXXXXX")));
    if (!dir->isValid())
        throw std::runtime_error("cannot create a scratch directory in " + workDir().toStdString());
    return dir;
}

// Deletes the directory with everything in it. Nothing may use the databases afterwards:
// importedDatabase would still return its cached path.
void releaseWorkDir()
{
    runDir().reset();
}

// Only the first call imports and points DataBase at the result; later calls just return the path,
// wherever DataBase points by then.
QString importedDatabase()
{
    static QString path;
    if (path.isEmpty()) {
        const QString dir = QDir(workDir()).filePath(QStringLiteral("imported"));
        DataBase::resetForTests();
        DataBase::setStorageDirectory(dir);
        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(directoryText());
        db.finishFirstRun();
        // Set last, so an import that throws is not remembered as done.
        path = QDir(dir).filePath(db.dbName);
    }
    return path;
}

const QList<HospitalEntry>& directoryEntries()
{
    static const QList<HospitalEntry> entries = [] {
        importedDatabase();
        return DataBase().selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"));
    }();
    return entries;
}

const QList<HospitalEntry>& shippedEntries()
{
    static const QList<HospitalEntry> entries = [] {
        // Reads the big directory while DataBase can still be pointed at it; the lines below move
        // DataBase to a scratch directory.
        directoryEntries();
        const std::unique_ptr<QTemporaryDir> dir = scratchDir();
        QFile file(QStringLiteral(":/Assets/data.xml"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the shipped directory");
        DataBase::resetForTests();
        DataBase::setStorageDirectory(dir->path());
        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(file.readAll());
        db.finishFirstRun();
        const QList<HospitalEntry> read
            = db.selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"));
        // Must come before dir goes out of scope, which deletes the database's directory.
        DataBase::resetForTests();
        return read;
    }();
    return entries;
}

namespace {
// Copies the text, so the result outlives the next step. A NULL column gives an empty string.
QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
        sqlite3_column_bytes(statement, column));
}
} // namespace

// Columns are taken by position, counted from 0, and so depend on the column order of storeList.
HospitalEntry rawEntry(sqlite3_stmt* s)
{
    return HospitalEntry({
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

QList<HospitalEntry> rawEntries(sqlite3* db, sqlite3_stmt* statement)
{
    QList<HospitalEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        entries.append(rawEntry(statement));
    // The loop stops on errors too; only SQLITE_DONE means that every row was read.
    checkRaw(db, rc, SQLITE_DONE);
    return entries;
}

RawDatabase openRaw(const QString& path, int flags)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    // Owned before the check, because SQLite usually hands out a handle even when opening fails,
    // and that handle holds the message and must be closed.
    RawDatabase db(handle, &sqlite3_close);
    checkRaw(db.get(), rc, SQLITE_OK);
    return db;
}

void execRaw(sqlite3* db, const char* sql)
{
    checkRaw(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
}

// The statement must be destroyed before its database, since sqlite3_close refuses while
// statements are open. Declaring it after the database ensures that.
RawStatement prepareRaw(sqlite3* db, const char* sql)
{
    sqlite3_stmt* handle = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &handle, nullptr);
    RawStatement statement(handle, &sqlite3_finalize);
    checkRaw(db, rc, SQLITE_OK);
    return statement;
}

// The message describes the latest call on db, so check before making another one.
void checkRaw(sqlite3* db, int rc, int expected)
{
    if (rc != expected)
        throw std::runtime_error(
            std::string("sqlite: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
}

qint64 storeRowCount(const QString& dbPath)
{
    // Read-only without the create flag: a missing file is an error, not a new empty database.
    const RawDatabase db = openRaw(dbPath, SQLITE_OPEN_READONLY);
    const RawStatement count = prepareRaw(db.get(), "SELECT count(*) FROM storeList");
    checkRaw(db.get(), sqlite3_step(count.get()), SQLITE_ROW);
    return sqlite3_column_int64(count.get(), 0);
}
