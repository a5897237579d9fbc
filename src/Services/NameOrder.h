#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

// The name order of the hospitals a first start stores, worked out beside the import, so that
// the list need not be read back for SQLite to sort it: the order of "ORDER BY name" in a UTF-8
// file whose storeList this first start made, where names compare as their bytes (SQLite's
// BINARY collation). Where two names are equal the order is SQLite's own, so none is given.
// The names are sorted a run at a time as they come, so that little is left once the last has.
class NameOrder
{
public:
    // nameAt gives the name added as the place-th where it is now: its bytes may move while
    // more are added. It is asked on the thread that adds and in sorted().
    explicit NameOrder(std::function<QByteArrayView(quint32 place)> nameAt);

    void add(QByteArrayView name);
    // The places in the order of add() of the names in name order, or nothing when two names
    // are equal.
    std::optional<std::vector<quint32>> sorted();

    // Names are sorted a run of this many at a time, as they come.
    static constexpr std::size_t runSize = 65536;

private:
    // A name's first eight bytes as one number, so that most comparisons need no memcmp.
    struct Key
    {
        quint64 prefix;
        QByteArrayView name;
        quint32 place;
    };
    // The final merge: threads at most, and the names taken from each run to part it.
    static constexpr int mostThreads = 8;
    static constexpr std::size_t samplesPerRun = 64;

    static bool before(const Key& left, const Key& right);
    // The names of the keys from begin on, where they are now.
    void findNames(std::size_t begin);
    void sortLastRun();

    std::function<QByteArrayView(quint32)> nameAt;
    std::vector<Key> keys;
    // Where the run not yet sorted begins.
    std::size_t unsorted = 0;
};
