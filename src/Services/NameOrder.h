#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// The names of rows as a query read them, to sort the rows as ORDER BY name would: rows
// without a name first, then names by their bytes (the column's binary collation), then BLOBs,
// rows of one name in the order they were read. Rows read in rowid order and sorted here come
// out as that statement gives them. Rows read in parts, each part sorted on its own thread,
// are merged into one order.
class NameOrder
{
public:
    // One row's name: its SQLite type and bytes.
    void add(int type, const char* bytes, int size);
    qsizetype size() const { return qsizetype(names.size()); }
    // False once a name stored as a number was seen: SQLite orders those by value, and such
    // rows are better sorted by SQLite itself.
    bool sortable() const { return numbersSeen == 0; }

    // Sorts this part's rows.
    void sort();
    // For each place in name order, the row that goes there, counting the rows of the sorted
    // parts one part after another; a part before another holds the earlier rows.
    static std::vector<qsizetype> merged(const std::vector<NameOrder>& parts);

private:
    struct Name
    {
        // The first eight bytes, most significant first, so that most names compare as one
        // number; zeros after a shorter name.
        quint64 prefix;
        qsizetype offset;
        int size;
        // NULL, then texts, then BLOBs.
        int rank;
        // The row's place in the part, in the order read.
        qsizetype row;
    };
    // By name alone; rows of one name compare equal.
    static int compare(
        const NameOrder& leftPart, const Name& left, const NameOrder& rightPart, const Name& right);

    QByteArray bytes;
    std::vector<Name> names;
    qsizetype numbersSeen = 0;
};
