#pragma once

#include <QScroller>
#include <QtGlobal>

class QAbstractScrollArea;
class QWidget;

// The one scrolling feel of the app. Areas that QScroller moves take it through apply(); the row
// list runs its own drag and fling (so that a press reaches a row's icons at once) through Fling
// and FingerSpeed, which read the same numbers. Everywhere a fling slows at one constant rate and
// stops at the ends without overshoot, and a press on a moving area only stops it.
class ScrollFeel
{
public:
    // Metres per second squared, on the screen's physical scale.
    static constexpr double deceleration = 0.8;
    // Metres per second: a faster finger flings no further; a slower one does not fling.
    static constexpr double maximumSpeed = 0.8;
    static constexpr double minimumSpeed = 0.05;
    // Weight of a new finger-speed sample taken 50 ms or more after the previous one.
    static constexpr double speedSmoothing = 0.8;
    // A finger that rested this long before lifting does not fling.
    static constexpr qint64 restMilliseconds = 100;

    static void apply(QAbstractScrollArea* area,
        QScroller::ScrollerGestureType gesture = QScroller::TouchGesture);
    // The physical scale QScroller measures speeds on.
    static double pixelsPerMeter(const QWidget* widget);
};
