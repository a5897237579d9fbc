#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// The names of rows as a query read them, to sort the rows as ORDER BY name would: rows
// without a name first, then names by their bytes (the column's binary collation), rows of one
// name in the order they were read. Rows read in rowid order and sorted here come out as that
// statement gives them.
class NameOrder
{
public:
    // One row's name: its SQLite type and bytes.
    void add(int type, const char* bytes, int size);
    qsizetype size() const { return qsizetype(names.size()); }
    // False once a name stored as a number was seen: SQLite orders those by value, and such
    // rows are better sorted by SQLite itself.
    bool sortable() const { return numbersSeen == 0; }

    // For each place in name order, the row that goes there, counting the rows of parts one
    // part after another.
    static std::vector<qsizetype> order(const std::vector<NameOrder>& parts);

private:
    struct Name
    {
        qsizetype offset;
        int size;
        // NULL, then texts, then BLOBs.
        int rank;
    };
    QByteArray bytes;
    std::vector<Name> names;
    qsizetype numbersSeen = 0;
};
