#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Sizes a top-level window to the screen it opens on: full screen where the platform expects
// it (Android, iOS), a window at a tablet's size where the screen has room for one, else the
// whole available area.
class ScreenFit
{
public:
    // A desktop window's size, in layout units, turned to the screen's orientation.
    static constexpr QSize windowUnits {1280, 800};

    // Sets the window's size and state; showing it is left to the caller.
    static void fit(QWidget& window);
    // The window's geometry on a screen whose available area is available, for a window
    // preferring preferred: centred at that size when it fits with room to spare, else the
    // whole area (isFilling tells which).
    static QRect geometryOn(const QRect& available, QSize preferred);
    static bool isFilling(const QRect& available, QSize preferred);
    static bool wantsFullScreen();
};
