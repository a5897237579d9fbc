#include "Services/NameOrder.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

NameOrder::NameOrder(std::function<QByteArrayView(quint32 place)> nameAt)
    : nameAt(std::move(nameAt))
{
}

// Names hold no NUL byte (they are C strings to the parser), so padding the prefix with zeros
// orders a shorter name first, as BINARY does.
void NameOrder::add(QByteArrayView name)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::size_t(std::min<qsizetype>(8, name.size())));
    keys.push_back({qFromBigEndian<quint64>(bytes), {}, quint32(keys.size())});
    if (keys.size() - unsorted == runSize)
        sortLastRun();
}

// memcmp, then the shorter first: the BINARY collation.
bool NameOrder::before(const Key& left, const Key& right)
{
    return left.prefix != right.prefix ? left.prefix < right.prefix : left.name < right.name;
}

void NameOrder::findNames(std::size_t begin)
{
    for (auto key = keys.begin() + std::ptrdiff_t(begin); key != keys.end(); ++key)
        key->name = nameAt(key->place);
}

void NameOrder::sortLastRun()
{
    findNames(unsorted);
    std::sort(keys.begin() + std::ptrdiff_t(unsorted), keys.end(), before);
    unsorted = keys.size();
}

std::optional<std::vector<quint32>> NameOrder::sorted()
{
    struct Run
    {
        std::size_t next;
        std::size_t end;
    };
    std::vector<Run> runs;
    for (std::size_t start = 0; start < keys.size(); start += runSize)
        runs.push_back({start, std::min(start + runSize, keys.size())});
    const int threadCount = std::clamp(QThread::idealThreadCount(), 1, mostThreads);
    QThreadPool threads;
    threads.setMaxThreadCount(threadCount);
    // Every name where it is now, and the last run sorted; then the runs are merged in parts
    // at once, each part the names between two taken from the runs at even steps.
    QtConcurrent::blockingMap(&threads, runs, [this](const Run& run) {
        const auto begin = keys.begin() + std::ptrdiff_t(run.next);
        const auto end = keys.begin() + std::ptrdiff_t(run.end);
        for (auto key = begin; key != end; ++key)
            key->name = nameAt(key->place);
        if (run.next >= unsorted)
            std::sort(begin, end, before);
    });
    const std::vector<Key> sorting = std::exchange(keys, {});
    unsorted = 0;
    std::vector<Key> samples;
    for (const Run& run : runs) {
        for (std::size_t step = 1; step < samplesPerRun; ++step)
            samples.push_back(sorting[run.next + (run.end - run.next) * step / samplesPerRun]);
    }
    std::sort(samples.begin(), samples.end(), before);
    struct Part
    {
        std::vector<Run> runs;
        std::size_t out = 0;
        bool equal = false;
    };
    auto parts = std::vector<Part>(std::size_t(threadCount));
    std::size_t out = 0;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        Part& part = parts[index];
        part.out = out;
        // Equal names fall on the same side of a bound, and so in the same part.
        const auto boundIn = [&](const Run& run, std::size_t bound) {
            if (bound == 0)
                return run.next;
            if (bound == parts.size())
                return run.end;
            const Key& at = samples[samples.size() * bound / parts.size()];
            return std::size_t(std::lower_bound(sorting.begin() + std::ptrdiff_t(run.next),
                                   sorting.begin() + std::ptrdiff_t(run.end), at, before)
                - sorting.begin());
        };
        for (const Run& run : runs) {
            const Run share {boundIn(run, index), boundIn(run, index + 1)};
            if (share.next < share.end)
                part.runs.push_back(share);
            out += share.end - share.next;
        }
    }
    std::vector<quint32> order(sorting.size());
    // The next name always the least of the runs' first ones.
    QtConcurrent::blockingMap(&threads, parts, [&sorting, &order](Part& part) {
        const auto later = [&sorting](const Run& left, const Run& right) {
            return before(sorting[right.next], sorting[left.next]);
        };
        std::priority_queue<Run, std::vector<Run>, decltype(later)> heads(
            later, std::move(part.runs));
        const Key* previous = nullptr;
        for (std::size_t place = part.out; !heads.empty(); ++place) {
            Run run = heads.top();
            heads.pop();
            const Key& key = sorting[run.next];
            if (previous && previous->name == key.name) {
                part.equal = true;
                return;
            }
            previous = &key;
            order[place] = key.place;
            if (++run.next < run.end)
                heads.push(run);
        }
    });
    if (std::any_of(parts.cbegin(), parts.cend(), [](const Part& part) { return part.equal; }))
        return std::nullopt;
    return order;
}
