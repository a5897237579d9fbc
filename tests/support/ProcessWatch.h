#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// What the test process itself uses, read from /proc/self.
namespace ProcessWatch {
// Starts the peak of resident memory afresh from what is resident now.
void resetPeakMemory();
// The peak of resident memory since the last reset (VmHWM), in bytes.
qint64 peakMemoryBytes();
// The file descriptors open in the process.
int openDescriptors();
} // namespace ProcessWatch

// A timer on the UI thread ticking every few milliseconds, which records the longest gap
// between two of its ticks: how long the UI thread was kept from its events.
class TickGaps : public QObject
{
public:
    TickGaps();
    qint64 longestMs() const { return longest; }

private:
    QTimer timer;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
};
