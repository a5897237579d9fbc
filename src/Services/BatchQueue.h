#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Batches handed from one thread to another in order. Only a few batches wait at once, so
// what flows through is never held whole, and either side can end the hand-over: the giving
// side when its input ends (a fault travels in the last batch), the taking side when it stops.
template<typename Item> class BatchQueue
{
public:
    using Batch = Item;

    explicit BatchQueue(std::size_t mostWaiting = 4)
        : mostWaiting(mostWaiting)
    {
    }

    // Waits while the queue is full; false once the taking side has stopped.
    bool push(Batch batch)
    {
        std::vector<Batch> taken;
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return stopped || waiting.size() < mostWaiting; });
        if (stopped)
            return false;
        waiting.push_back(std::move(batch));
        taken.swap(givenBack);
        changed.notify_all();
        hold.unlock();
        // Freed here, on the giving thread, outside the lock.
        taken.clear();
        return true;
    }

    // No more batches.
    void finish()
    {
        const std::lock_guard<std::mutex> hold(lock);
        finished = true;
        changed.notify_all();
    }

    // The next batch, waiting for one; nothing once the giving side has finished and all are
    // taken.
    std::optional<Batch> pop()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return finished || !waiting.empty(); });
        if (waiting.empty())
            return std::nullopt;
        Batch batch = std::move(waiting.front());
        waiting.pop_front();
        changed.notify_all();
        return batch;
    }

    // A used batch goes back to be freed by the giving thread, whose memory it is: freeing
    // another thread's memory costs the allocator a lock each time.
    void giveBack(Batch used)
    {
        const std::lock_guard<std::mutex> hold(lock);
        givenBack.push_back(std::move(used));
    }

    // The taking side takes no more: a waiting or later push returns false.
    void stop()
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopped = true;
        waiting.clear();
        changed.notify_all();
    }

private:
    const std::size_t mostWaiting;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Batch> waiting;
    std::vector<Batch> givenBack;
    bool finished = false;
    bool stopped = false;
};
