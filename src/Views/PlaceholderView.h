#pragma once

#include "Platform/View.h"

// A titled, empty screen standing in for a screen that is not built yet.
class PlaceholderView : public View
{
    Q_OBJECT
public:
    explicit PlaceholderView(const QString& title, QWidget* parent = nullptr);

    static ViewFactory factory(const QString& title);
};
