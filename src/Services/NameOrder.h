#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// The name order of the hospitals a first start stores, worked out beside the import, so that
// the read-back that follows need not have SQLite sort them: the order of "ORDER BY name" in a
// UTF-8 file whose storeList this first start made, where names compare as their bytes
// (SQLite's BINARY collation). Where two names are equal the order is SQLite's own, so none
// is given.
class NameOrder
{
public:
    // A stored name (the bytes bound, shared, not copied) and its row's rowid.
    void add(const QByteArray& name, qint64 rowid);
    // The rowids in name order, or nothing when two names are equal; the names are let go.
    std::optional<std::vector<qint64>> sorted();

private:
    std::vector<std::pair<QByteArray, qint64>> rows;
};
