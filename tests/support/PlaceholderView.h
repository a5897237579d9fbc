#pragma once

#include "Platform/Shell/View.h"

// A titled, empty screen to push where a test needs a screen and not its content.
class PlaceholderView : public View
{
    Q_OBJECT
public:
    explicit PlaceholderView(const QString& title, QWidget* parent = nullptr);

    static ViewFactory factory(const QString& title);
};
