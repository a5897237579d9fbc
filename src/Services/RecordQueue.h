#pragma once

#include "Models/StoreClass.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// Hospital records handed from the thread that parses the directory to the thread that stores
// them, a batch at a time. Only a few batches wait at once, so the parsed directory is never
// held whole, and either side can end the hand-over: the parser when the file ends or breaks,
// the storing side when an insert fails.
class RecordQueue
{
public:
    // Each record with its place among the directory's hospitals.
    using Batch = std::vector<std::pair<int, StoreClass>>;

    // Waits while the queue is full; false once the storing side has stopped taking.
    bool push(Batch batch);
    // No more batches; failure, when given, is what broke the parse after them.
    void finish(std::exception_ptr failure = nullptr);
    // The next batch, waiting for one; nothing once the parser has finished and all are taken.
    std::optional<Batch> pop();
    // A stored batch goes back to be freed by the parsing thread, whose memory it is: freeing
    // another thread's memory costs the allocator a lock each time.
    void giveBack(Batch stored);
    // The storing side takes no more: a waiting or later push returns false.
    void stop();
    std::exception_ptr failure() const;

private:
    static constexpr std::size_t mostWaiting = 4;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Batch> waiting;
    std::vector<Batch> givenBack;
    std::exception_ptr failed;
    bool finished = false;
    bool stopped = false;
};
