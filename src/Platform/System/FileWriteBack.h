#pragma once

#include <QFile>
#include <QString>

// Starts writing what has been written to a file so far from memory to its disk, without
// waiting for it: a later sync of the file then has less left to wait for. It never stands in
// for that sync. Does nothing where the system offers no such call.
class FileWriteBack
{
public:
    explicit FileWriteBack(const QString& path);

    void start();

private:
    QFile file;
};
