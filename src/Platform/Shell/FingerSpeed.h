#pragma once

#include <QtGlobal>

// A finger's speed along one axis, from its moves, smoothed as QScroller smooths it (with
// ScrollFeel's numbers), so that the same finger flings the same everywhere.
class FingerSpeed
{
public:
    void start(double position, quint64 milliseconds);
    void follow(double position, quint64 milliseconds);
    // Pixels per second in the finger's direction of travel.
    double pixelsPerSecond() const { return speed; }

private:
    double last = 0;
    quint64 lastTime = 0;
    double speed = 0;
};
