#pragma once

#include "Models/HospitalEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class SqliteConnection;
class StoreClass;
struct sqlite3;
struct sqlite3_stmt;

// A statement stepped through SQLite's own interface on a connection the app opened, inside
// whatever transaction that connection holds; every statement of the app runs as one. Failures
// throw DataBaseError. A connection closed while a statement lives stays open until it goes.
class SqliteStatement
{
public:
    SqliteStatement(const SqliteConnection& connection, const QString& text);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The position of a named parameter such as ":id"; throws when there is none.
    int parameter(const char* name) const;
    void bind(int position, qint64 value);
    void bind(int position, double value);
    void bind(int position, const QString& text);
    void bind(int position, QByteArrayView utf8);
    // Binds text as it is, in UTF-8, without a copy: it must stay alive and unchanged until
    // the statement has run.
    void bindBorrowed(int position, QByteArrayView text);
    // Binds each parameter named after a column (":id" to ":dept") to the entry's field.
    void bindEntry(const HospitalEntry& entry);
    // The same from a hospital record, without a copy (see bindBorrowed), a facility flag as
    // setFlag or clearFlag. With a row, the statement's parameters are numbered instead, the
    // columns of each row one after the other: row 0 binds 1 to 14, row 1 15 to 28.
    void bindRecord(
        const StoreClass& record, QByteArrayView setFlag, QByteArrayView clearFlag, int row = -1);
    // The columns bindRecord binds, in their order.
    static QStringList recordColumns();
    bool runsOn(const SqliteConnection& connection) const;

    // Runs a statement that returns no rows and makes it ready to run again.
    void run();
    // Steps to the next row; false, and ready to run again, after the last.
    bool next();
    // Ready to run again, holding no lock.
    void reset();
    // The current row's value in column as text, or nothing when the query has no such column.
    QString text(int column) const;
    // The position of the column named name (ignoring case), or -1.
    int column(const char* name) const;
    // Runs a query and reads its rows as hospital entries, each column into the field of its
    // name; fields without a column keep their defaults.
    QList<HospitalEntry> entries();
    // The same into the entry place gives for each row (counted from 0), giving the number of
    // rows the query returned; a row place has no entry for is counted, not read.
    qsizetype entriesInto(const std::function<HospitalEntry*(qsizetype row)>& place);
    // Runs a query and gives the first column of every row as a number.
    std::vector<qint64> firstColumn();

private:
    // Reads every row into the entry next() gives, skipping a row when it gives none.
    void readRows(const std::function<HospitalEntry*()>& next);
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
    // The positions of the entry's parameters, in column order, once bindEntry or bindRecord
    // has run.
    const std::vector<int>& entryParameters();
    std::vector<int> entryPositions;
};
