#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

// The texts of directory entries handed from the thread that reads and splits the directory
// to the thread that parses them, a batch at a time and in document order. Only a few batches
// wait at once, and either side can end the hand-over: the splitter when the file ends or
// breaks, the parser when it stops.
class EntryTextQueue
{
public:
    struct Entry
    {
        // In the batch's text.
        qsizetype start;
        qsizetype size;
        // Where the entry starts in the directory file.
        qsizetype offset;
    };
    struct Batch
    {
        QByteArray text;
        std::vector<Entry> entries;
    };

    // Waits while the queue is full; false once the parsing side has stopped taking.
    bool push(Batch batch);
    // No more batches; failure, when given, is what broke the reading after them.
    void finish(std::exception_ptr failure = nullptr);
    // The next batch, waiting for one; nothing once the splitter has finished and all are
    // taken.
    std::optional<Batch> pop();
    // The parsing side takes no more: a waiting or later push returns false.
    void stop();
    std::exception_ptr failure() const;

private:
    static constexpr std::size_t mostWaiting = 4;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Batch> waiting;
    std::exception_ptr failed;
    bool finished = false;
    bool stopped = false;
};
