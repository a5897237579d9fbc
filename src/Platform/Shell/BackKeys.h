#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The keys that mean "back" in one window: the device back key (Android's only way back),
// Escape and Alt+Left. Each press goes to the handler before any widget sees it, unless the
// focused widget claims it by accepting the shortcut override (a name box with its suggestions
// open); a press the handler takes (returns true for) is swallowed with its release, any other
// passes on, so that the platform can still act on it (Android leaves the app on an unhandled
// back key).
class BackKeys : public QObject
{
    Q_OBJECT
public:
    BackKeys(QWidget* window, std::function<bool()> handler);
    ~BackKeys() override;

    static bool isBackKey(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    std::function<bool()> handler;
    bool swallowRelease = false;
};
