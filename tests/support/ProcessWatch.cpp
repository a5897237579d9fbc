/*
 * Reads the memory peak and the descriptor count of the running process from /proc/self, and
 * measures event loop delays with a repeating timer. An unreadable status file gives a peak of -1.
 */
#include "ProcessWatch.h"

#include <QDir>
#include <QFile>

namespace {
constexpr int tickMs = 5;
}

void ProcessWatch::resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

qint64 ProcessWatch::peakMemoryBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line such as "VmHWM:   1234 kB" becomes "1234 kB" once its 6-character label is cut,
        // which gives 1234 * 1024 = 1263616 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

int ProcessWatch::openDescriptors()
{
    // System adds the links that lead to pipes and sockets, which Files alone would leave out.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TickGaps::TickGaps()
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(tickMs);
    connect(&timer, &QTimer::timeout, this,
        [this] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    timer.start();
}
