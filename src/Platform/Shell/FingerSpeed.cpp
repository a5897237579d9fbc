/*
 * Turns timed positions into a signed, smoothed speed; start must set the reference point before
 * follow is called.
 */
#include "Platform/Shell/FingerSpeed.h"

#include "Platform/Shell/ScrollFeel.h"

#include <algorithm>

void FingerSpeed::start(double position, quint64 milliseconds)
{
    last = position;
    lastTime = milliseconds;
    speed = 0;
}

void FingerSpeed::follow(double position, quint64 milliseconds)
{
    const double moved = position - last;
    last = position;
    // Guards the division below against zero, and the unsigned subtraction against wrapping when
    // time runs backwards.
    if (milliseconds <= lastTime)
        return;
    const quint64 elapsed = milliseconds - lastTime;
    lastTime = milliseconds;
    const double sample = moved * 1000.0 / double(elapsed);
    // A sample over a short step counts for less; after a rest the finger starts afresh.
    const bool sameWay = sample == 0 || (sample < 0) == (speed < 0);
    if (speed != 0 && qint64(elapsed) < ScrollFeel::restMilliseconds && sameWay) {
        // A 10 ms step gets a fifth of the full weight; from 50 ms on it gets all of it.
        const double weight
            = ScrollFeel::speedSmoothing * double(std::min<quint64>(elapsed, 50)) / 50.0;
        speed = sample * weight + speed * (1 - weight);
    } else {
        speed = sample;
    }
}
