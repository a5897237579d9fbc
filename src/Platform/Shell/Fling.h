#pragma once

// The path of a fling along one axis, as ScrollFeel sets it for every scrolling area: let go at a
// speed, it slows at a constant rate until it stands still.
class Fling
{
public:
    Fling() = default;
    // speed in pixels per second, signed; pixelsPerMeter: the screen's physical scale. A speed
    // under ScrollFeel's minimum gives no fling, one over its maximum flings as the maximum.
    Fling(double speed, double pixelsPerMeter);

    bool moves() const { return speed != 0; }
    // Seconds from the release to standstill.
    double duration() const;
    // Pixels travelled since the release, signed as the speed.
    double distanceAt(double seconds) const;

private:
    double speed = 0;
    double slowing = 0;
};
