#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Writes to one file handed over by one caller at a time, copied, and carried out in their order
// on a thread of its own, so that the caller goes on meanwhile. At most waitingLimit bytes wait at
// once: a caller beyond it waits for room, so memory stays flat. The first failure of a write is
// kept and given, once, to the next call of the caller's.
class WriteBehindQueue
{
public:
    // Carries out one write; 0 on success, else a failure code.
    using Write = std::function<int(const char* data, int size, qint64 offset)>;

    static constexpr std::size_t waitingLimit = std::size_t(4) << 20;
    // The thread is woken once this much waits, or for a drain: waking it costs the caller
    // about as much as a write of a few pages would.
    static constexpr std::size_t wakingSize = std::size_t(1) << 20;
    // Writes that follow each other in the file are joined into one up to this size; SQLite's
    // default VFS cuts a write of 128 KiB or more short.
    static constexpr std::size_t joinedLimit = std::size_t(64) << 10;

    explicit WriteBehindQueue(Write write);
    // Carries out what still waits.
    ~WriteBehindQueue();
    WriteBehindQueue(const WriteBehindQueue&) = delete;
    WriteBehindQueue& operator=(const WriteBehindQueue&) = delete;

    // Queues a copy of size bytes of data for offset; returns a failure of an earlier write
    // instead, without queueing this one.
    int push(const char* data, int size, qint64 offset);
    // Returns once every write queued so far is carried out, with the failure among them.
    int drain();

private:
    struct Pending
    {
        qint64 offset = 0;
        std::vector<char> data;
        // Being written: nothing more is joined to it.
        bool taken = false;
    };

    void writeInTurn();
    void wakeWriter(std::unique_lock<std::mutex>& hold);
    std::vector<char> emptyBuffer();

    const Write write;
    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable landed;
    std::deque<Pending> pending;
    std::vector<std::vector<char>> spare;
    std::size_t waiting = 0;
    int failure = 0;
    int draining = 0;
    // The thread waits for writes, and nobody has woken it yet.
    bool idle = false;
    bool ending = false;
    std::thread writer;
};
