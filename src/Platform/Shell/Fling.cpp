/*
 * Computes a fling's position directly from the elapsed time, with speed and slowing fixed at
 * construction.
 */
#include "Platform/Shell/Fling.h"

#include "Platform/Shell/ScrollFeel.h"

#include <algorithm>
#include <cmath>

Fling::Fling(double pixelsPerSecond, double pixelsPerMeter)
{
    const double limit = ScrollFeel::maximumSpeed * pixelsPerMeter;
    if (std::abs(pixelsPerSecond) < ScrollFeel::minimumSpeed * pixelsPerMeter)
        return;
    speed = std::clamp(pixelsPerSecond, -limit, limit);
    slowing = ScrollFeel::deceleration * pixelsPerMeter;
}

double Fling::duration() const
{
    return moves() ? std::abs(speed) / slowing : 0;
}

double Fling::distanceAt(double seconds) const
{
    // Past standstill the formula would run backwards, so time stops there: speed 1000 with
    // slowing 2000 ends after 0.5 s at 250 pixels.
    const double t = std::clamp(seconds, 0.0, duration());
    const double direction = speed < 0 ? -1 : 1;
    return speed * t - direction * slowing * t * t / 2;
}
