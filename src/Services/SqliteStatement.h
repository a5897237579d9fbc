#pragma once

#include "Models/HospitalEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QSqlDatabase;
class SqliteConnection;
class TextPool;
struct sqlite3;
struct sqlite3_stmt;

// A statement stepped through SQLite's own interface on the handle of an open Qt connection,
// inside whatever transaction that connection holds. The bulk insert and the hospital reads go
// through it: Qt SQL costs about twice as much per row. Failures throw DataBaseError, as the
// Qt statements do. Finalise it before its connection closes: SQLite refuses to close a
// connection with a live statement.
class SqliteStatement
{
public:
    SqliteStatement(const QSqlDatabase& connection, const QString& text);
    SqliteStatement(const SqliteConnection& connection, const QString& text);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The position of a named parameter such as ":id"; throws when there is none.
    int parameter(const char* name) const;
    void bind(int position, qint64 value);
    void bind(int position, double value);
    void bind(int position, const QString& text);

    // Runs a statement that returns no rows and makes it ready to run again.
    void run();
    // Runs a query and reads its rows as hospital entries, each column into the field of its
    // name; fields without a column keep their defaults.
    QList<HospitalEntry> entries();
    // The same into the entry place gives for each row (counted from 0), giving the number of
    // rows the query returned; a row place has no entry for is counted, not read. departments
    // may be shared with the readers of other parts of one result.
    qsizetype entriesInto(
        const std::function<HospitalEntry*(qsizetype row)>& place, TextPool& departments);
    // Runs a query and gives the first column of every row as a number.
    std::vector<qint64> firstColumn();

private:
    // Reads every row into the entry next() gives, skipping a row when it gives none.
    void readRows(const std::function<HospitalEntry*()>& next, TextPool& departments);
    void prepare(const QString& text);
    [[noreturn]] void fail(int code);
    // A number bound where a text was: that text is no longer bound.
    void forget(int position);

    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    struct BoundText
    {
        QString text;
        QByteArray bytes;
        bool bound = false;
    };
    // The bound texts, by parameter position, alive until they are bound anew.
    std::vector<BoundText> texts;
};
