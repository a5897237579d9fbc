#pragma once

class QApplication;

// The one light theme of the app: a single style sheet sized in layout units.
class Theme
{
public:
    static void apply(QApplication& app);
};
