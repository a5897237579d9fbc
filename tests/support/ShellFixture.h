#pragma once

#include "TestSupport.h"

#include <QSize>
#include <QString>
#include <memory>

class ListView;
class ScriptedLocationSensor;
class Vantel;

// How a case starts the app; the defaults are a tablet start on the shipped directory.
struct ShellStart
{
    QString directory = shippedDirectory;
    // Without a sensor the shell runs as on a device that has none.
    bool sensor = true;
    bool supported = false;
    bool muted = false;
    // The window's size; an invalid size keeps the shell's own.
    QSize size {1280, 800};
    // As on a real screen of that size, the window's minimum gives way to the screen.
    bool minimumGivesWay = false;
    // Waits until the window has the focus, for key presses.
    bool active = false;
    // Waits until the first pass has built the list and unlocked the tabs.
    bool listed = true;
};

// What the tests of the running app share: a fresh data directory per case, a scripted location
// sensor and the shell in a window. A test class derives from it beside QObject and calls
// beginCase() from its init() and endCase() from its cleanup().
class ShellFixture
{
protected:
    ShellFixture();
    ~ShellFixture();

    // A fresh data directory, and the platform of a desktop whatever runs the test.
    void beginCase();
    // Closes the shell before its sensor and the directory go.
    void endCase();
    // Builds the shell (after closing one still open), shows it and waits as start asks.
    void startShell(const ShellStart& start = {});
    // The list screen while it is the list tab's visible screen, or null.
    ListView* listView() const;
    // Taps "Ok" on every alert open over the shell.
    void closeAlert();

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<ScriptedLocationSensor> sensor;
    std::unique_ptr<Vantel> shell;
};
