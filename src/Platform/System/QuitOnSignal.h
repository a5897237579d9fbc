#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a normal quit of the event loop, so that screens
// close their work (an unfinished first start is rolled back) instead of dying mid-statement.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // True from a signal on, even before the event loop has seen it: long work on the UI
    // thread asks this to end early.
    static bool requested();

private:
    std::unique_ptr<QSocketNotifier> notifier;
};
