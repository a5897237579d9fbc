#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// While it lives, sets the disk writing what has been written to a file so far, on a thread of
// its own every tenth of a second, without waiting for the disk: a later sync of the file then
// has less left to wait for. It never stands in for that sync. Does nothing where the system
// offers no such call.
class FileWriteBack
{
public:
    explicit FileWriteBack(const QString& path);
    ~FileWriteBack();
    FileWriteBack(const FileWriteBack&) = delete;
    FileWriteBack& operator=(const FileWriteBack&) = delete;

private:
    std::mutex lock;
    std::condition_variable ended;
    bool ending = false;
    std::thread writer;
};
