/*
 * Passes batches from a producing thread to a consuming one through a bounded queue, with one
 * mutex and one condition variable serving both directions. push blocks while the queue is full,
 * pop while it is empty and unfinished. Stored batches return through giveBack, and the next
 * successful push frees them.
 */
#include "Services/RecordQueue.h"

bool RecordQueue::push(Batch batch)
{
    std::vector<Batch> stored;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return stopped || waiting.size() < mostWaiting; });
    if (stopped)
        return false;
    waiting.push_back(std::move(batch));
    stored.swap(givenBack);
    changed.notify_all();
    hold.unlock();
    // Freed here, on the parsing thread, outside the lock.
    stored.clear();
    return true;
}

void RecordQueue::finish(std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> hold(lock);
    // Batches still waiting are not dropped: pop hands them out first and gives nothing only once
    // the queue is empty.
    finished = true;
    failed = std::move(failure);
    changed.notify_all();
}

std::optional<RecordQueue::Batch> RecordQueue::pop()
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

void RecordQueue::giveBack(Batch stored)
{
    const std::lock_guard<std::mutex> hold(lock);
    givenBack.push_back(std::move(stored));
}

void RecordQueue::stop()
{
    const std::lock_guard<std::mutex> hold(lock);
    stopped = true;
    waiting.clear();
    changed.notify_all();
}

std::exception_ptr RecordQueue::failure() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return failed;
}
