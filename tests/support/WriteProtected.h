#pragma once

#include <QByteArray>
#include <QString>

// A directory nothing can be written into while this lives: immutable for root, who passes
// any mode bits, and without write bits for everyone else.
class WriteProtected
{
public:
    explicit WriteProtected(const QString& path);
    ~WriteProtected();
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;

    bool applied = false;

private:
    bool setImmutable(bool on);

    QByteArray path;
};
