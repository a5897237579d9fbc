/*
 * Hands file writes from a caller to a thread, with one mutex over all shared state that is
 * released during the write itself. push joins or appends at the back of pending while the thread
 * takes from the front. queued wakes the thread, and landed tells a waiting caller that a write is
 * done. A failure code stays until push or drain collects it.
 */
#include "Services/WriteBehindQueue.h"

#include <algorithm>
#include <utility>

WriteBehindQueue::WriteBehindQueue(Write write)
    : write(std::move(write))
{
}

WriteBehindQueue::~WriteBehindQueue()
{
    {
        const std::lock_guard<std::mutex> hold(lock);
        ending = true;
    }
    queued.notify_one();
    if (writer.joinable())
        writer.join();
}

int WriteBehindQueue::push(const char* data, int size, qint64 offset)
{
    std::unique_lock<std::mutex> hold(lock);
    // Started with the first write: a file only read needs no thread.
    if (!writer.joinable())
        writer = std::thread([this] { writeInTurn(); });
    // Waiting here means that over 2 MiB are queued, more than wakingSize, so the thread has
    // already been woken. An empty queue accepts any size.
    if (!pending.empty() && waiting + std::size_t(size) > waitingLimit) {
        // Room for several writes at once, so that each one does not wait on its own.
        landed.wait(hold,
            [this] { return failure != 0 || pending.empty() || waiting <= waitingLimit / 2; });
    }
    if (failure != 0)
        return std::exchange(failure, 0);
    waiting += std::size_t(size);
    Pending* last = pending.empty() ? nullptr : &pending.back();
    // With 8192 bytes held for offset 0, a write at 8192 joins them. Only the last entry is tried,
    // which keeps the order.
    if (last && !last->taken && last->offset + qint64(last->data.size()) == offset
        && last->data.size() + std::size_t(size) <= joinedLimit) {
        last->data.insert(last->data.end(), data, data + size);
    } else {
        std::vector<char> buffer = emptyBuffer();
        buffer.assign(data, data + size);
        pending.push_back(Pending {.offset = offset, .data = std::move(buffer)});
    }
    if (waiting >= wakingSize)
        wakeWriter(hold);
    return 0;
}

int WriteBehindQueue::drain()
{
    std::unique_lock<std::mutex> hold(lock);
    ++draining;
    wakeWriter(hold);
    landed.wait(hold, [this] { return pending.empty(); });
    --draining;
    return std::exchange(failure, 0);
}

void WriteBehindQueue::wakeWriter(std::unique_lock<std::mutex>& hold)
{
    if (!idle || pending.empty())
        return;
    // Cleared at once, so further pushes do not notify again before the thread next waits.
    idle = false;
    hold.unlock();
    queued.notify_one();
    hold.lock();
}

void WriteBehindQueue::writeInTurn()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        idle = true;
        queued.wait(hold, [this] {
            return ending || (!pending.empty() && (draining > 0 || waiting >= wakingSize));
        });
        idle = false;
        // Only ending wakes the thread with nothing pending, so the destructor's leftovers are
        // written first.
        if (pending.empty())
            return;
        while (!pending.empty()) {
            // Only this thread removes from the front, and nothing is joined to a taken write.
            Pending& next = pending.front();
            next.taken = true;
            hold.unlock();
            const int code = write(next.data.data(), int(next.data.size()), next.offset);
            hold.lock();
            if (code != 0 && failure == 0)
                failure = code;
            waiting -= next.data.size();
            // Keeps at most 64 buffers (4 MiB / 64 KiB) for emptyBuffer to reuse.
            if (spare.size() < waitingLimit / joinedLimit) {
                next.data.clear();
                spare.push_back(std::move(next.data));
            }
            pending.pop_front();
            landed.notify_all();
        }
    }
}

std::vector<char> WriteBehindQueue::emptyBuffer()
{
    if (spare.empty()) {
        std::vector<char> buffer;
        buffer.reserve(joinedLimit);
        return buffer;
    }
    std::vector<char> buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
}
