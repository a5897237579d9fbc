/*
 * Keeps one press at a time as two flags and a start point, in global coordinates so that a
 * control moving under the finger does not count as travel.
 */
#include "Platform/Controls/TapTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <utility>

bool TapTracker::fromTouch(const QMouseEvent* event)
{
    return event->source() != Qt::MouseEventNotSynthesized;
}

void TapTracker::press(const QPoint& global)
{
    pressed = true;
    dragged = false;
    pressPos = global;
}

void TapTracker::follow(const QPoint& global)
{
    // Once set, dragged stays set until the next press, even if the finger returns.
    if (pressed && (global - pressPos).manhattanLength() >= QApplication::startDragDistance())
        dragged = true;
}

bool TapTracker::release()
{
    return std::exchange(pressed, false) && !dragged;
}

void TapTracker::cancel()
{
    pressed = false;
}
