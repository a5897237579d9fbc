/*
 * Passes batches between threads in order, under one mutex and one condition variable. push waits
 * while mostWaiting batches are queued, and pop waits while there are none. stop discards what is
 * queued and makes push return false.
 */
#include "Services/EntryTextQueue.h"

#include <utility>

bool EntryTextQueue::push(Batch batch)
{
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return stopped || waiting.size() < mostWaiting; });
    if (stopped)
        return false;
    waiting.push_back(std::move(batch));
    changed.notify_all();
    return true;
}

void EntryTextQueue::finish(std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> hold(lock);
    finished = true;
    failed = std::move(failure);
    changed.notify_all();
}

std::optional<EntryTextQueue::Batch> EntryTextQueue::pop()
{
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return finished || !waiting.empty(); });
    // Batches queued before finish are still handed out; nothing is returned only once they are
    // gone, and failure() then tells an error from a normal end.
    if (waiting.empty())
        return std::nullopt;
    Batch batch = std::move(waiting.front());
    waiting.pop_front();
    changed.notify_all();
    return batch;
}

void EntryTextQueue::stop()
{
    const std::lock_guard<std::mutex> hold(lock);
    stopped = true;
    waiting.clear();
    changed.notify_all();
}

std::exception_ptr EntryTextQueue::failure() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return failed;
}
