#pragma once

#include <QPoint>

class QMouseEvent;

// Tells taps from drags for the controls that report taps (TapIcon, LinkLabel): a press that
// ends before the finger travelled a drag's distance is a tap; a cancelled one is none.
class TapTracker
{
public:
    // A mouse event made from a touch: a control that takes touches itself acts on the touch.
    static bool fromTouch(const QMouseEvent* event);

    void press(const QPoint& global);
    void follow(const QPoint& global);
    // True when the press ends as a tap.
    bool release();
    void cancel();
    // A press rests on the control and may still become a tap.
    bool isDown() const { return pressed && !dragged; }

private:
    QPoint pressPos;
    bool pressed = false;
    bool dragged = false;
};
