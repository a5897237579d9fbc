/*
 * Runs a worker thread that opens the file for itself and asks Linux to start writing it out every
 * 100 ms, until the destructor sets the flag, wakes the thread and joins it.
 */
#include "Platform/System/FileWriteBack.h"

#include <QFile>
#include <chrono>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace {
constexpr std::chrono::milliseconds interval(100);
} // namespace

FileWriteBack::FileWriteBack(const QString& path)
{
#if defined(Q_OS_LINUX)
    writer = std::thread([this, path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        std::unique_lock<std::mutex> hold(lock);
        // wait_for gives false on a timeout, which means another round, and true once ending is
        // set.
        while (!ended.wait_for(hold, interval, [this] { return ending; })) {
            // Released during the system call, so the destructor can set the flag meanwhile.
            hold.unlock();
            // Only a hint: a refusal leaves the work to the sync.
            sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
            hold.lock();
        }
    });
#else
    Q_UNUSED(path);
#endif
}

FileWriteBack::~FileWriteBack()
{
    {
        const std::lock_guard<std::mutex> hold(lock);
        ending = true;
    }
    ended.notify_all();
    // Without a started thread, as on other systems, there is nothing to join.
    if (writer.joinable())
        writer.join();
}
