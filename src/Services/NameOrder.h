#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>
#include <vector>

// The name order of the hospitals a first start stores, worked out beside the import, so that
// the list need not be read back for SQLite to sort it: the order of "ORDER BY name" in a UTF-8
// file whose storeList this first start made, where names compare as their bytes (SQLite's
// BINARY collation). Where two names are equal the order is SQLite's own, so none is given.
class NameOrder
{
public:
    void reserve(std::size_t names);
    // The next stored name; its bytes stay valid until sorted() returns.
    void add(QByteArrayView name);
    // The places in the order of add() of the names in name order, or nothing when two names
    // are equal; the names are let go.
    std::optional<std::vector<quint32>> sorted();

private:
    // A name's first eight bytes as one number, so that most comparisons need no memcmp.
    struct Key
    {
        quint64 prefix;
        QByteArrayView name;
        quint32 place;
    };
    std::vector<Key> keys;
};
