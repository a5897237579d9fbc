// The first start's import of the whole directory into a new database, against pugixml and
// the raw SQLite C API doing the same inserts in one transaction with one prepared statement.

#include "BenchSupport.h"

#include "Services/DataBase.h"
#include "Services/XmlLoaderParser.h"

#include <QDir>
#include <cstdlib>
#include <pugixml.hpp>
#include <stdexcept>

namespace {

// The columns stand in the order in which rawEntry reads them, but parameters count from 1: the
// name is parameter 2 here and column 1 there.
const char* const insertStore
    = "INSERT INTO storeList(id,name,address,website,phone,imgUrl,latitude,longitude,pharmacy,"
      "ambulance,beds,opt,rating,dept) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Counts the rows through a separate connection. A mismatch throws, so the figure shows an error
// instead of the time of a partial import.
void checkImported(benchmark::State& state, const QString& dbPath)
{
    const qint64 rows = storeRowCount(dbPath);
    state.counters["rows"] = double(rows);
    if (rows != directorySize())
        throw std::runtime_error("imported " + std::to_string(rows) + " of "
            + std::to_string(directorySize()) + " hospitals");
}

void importOurs(benchmark::State& state)
{
    // Loaded before the loop, so that reading the file is not timed.
    const QByteArray& text = directoryText();
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        // Must precede the next line, which deletes the previous iteration's directory along with
        // its database.
        DataBase::resetForTests();
        dir = scratchDir();
        DataBase::setStorageDirectory(dir->path());
        state.ResumeTiming();

        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(text);
        db.finishFirstRun();
    }
    DataBase::resetForTests();
    checkImported(state, QDir(dir->path()).filePath(DataBase().dbName));
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive and
// unchanged while it is bound.
void bindText(sqlite3_stmt* statement, int column, const char* text)
{
    sqlite3_bind_text(statement, column, text, -1, SQLITE_STATIC);
}

void importBaseline(benchmark::State& state)
{
    const QByteArray& text = directoryText();
    // The app's own table definition, so both sides fill the same table.
    const QByteArray createStore = DataBase::crtStoreTable.toUtf8();
    std::unique_ptr<QTemporaryDir> dir;
    QString dbPath;
    for (auto _ : state) {
        state.PauseTiming();
        dir = scratchDir();
        dbPath = QDir(dir->path()).filePath(QStringLiteral("raw.db"));
        state.ResumeTiming();

        // Declared before the statement and so destroyed after it: the bound texts point into this
        // document.
        pugi::xml_document document;
        if (!document.load_buffer(text.constData(), size_t(text.size()),
                pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8))
            throw std::runtime_error("the directory file is not valid XML");
        const RawDatabase db = openRaw(dbPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Covers the table's creation and all the inserts. If something throws before COMMIT,
        // closing the connection rolls everything back.
        execRaw(db.get(), "BEGIN");
        execRaw(db.get(), createStore.constData());
        const RawStatement insert = prepareRaw(db.get(), insertStore);
        sqlite3_stmt* s = insert.get();
        for (const pugi::xml_node& entry : document.document_element().children("hospital")) {
            // A missing element reads as an empty string, which becomes 0 here and empty text in
            // bindText.
            sqlite3_bind_int64(s, 1, std::strtoll(entry.child("id").child_value(), nullptr, 10));
            bindText(s, 2, entry.child("name").child_value());
            bindText(s, 3, entry.child("address").child_value());
            bindText(s, 4, entry.child("website").child_value());
            sqlite3_bind_int64(s, 5, std::strtoll(entry.child("phone").child_value(), nullptr, 10));
            bindText(s, 6, entry.child("image").child_value());
            sqlite3_bind_double(s, 7, std::strtod(entry.child("latitude").child_value(), nullptr));
            sqlite3_bind_double(s, 8, std::strtod(entry.child("longitude").child_value(), nullptr));
            // Parameters 9 to 12 are pharmacy, ambulance, beds and opt, which get a constant
            // instead of a value from the file.
            for (int flag = 9; flag <= 12; ++flag)
                bindText(s, flag, "yes");
            sqlite3_bind_int64(
                s, 13, std::strtoll(entry.child("rating").child_value(), nullptr, 10));
            bindText(s, 14, entry.child("dept").child_value());
            checkRaw(db.get(), sqlite3_step(s), SQLITE_DONE);
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive the reset, but the next entry overwrites all 14.
            checkRaw(db.get(), sqlite3_reset(s), SQLITE_OK);
        }
        execRaw(db.get(), "COMMIT");
    }
    checkImported(state, dbPath);
}

} // namespace

void registerBenchmarks()
{
    addFigure("import", "first-start import (whole directory)", importOurs, importBaseline,
        [](benchmark::internal::Benchmark* b) {
            // One iteration is one whole import into a new database; five repetitions give the
            // summary its median. Real time also counts waiting for the disk.
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
        });
}
