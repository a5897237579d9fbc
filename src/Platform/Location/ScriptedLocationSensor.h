#pragma once

#include "Platform/Location/LocationSensor.h"

#include <QList>

// A sensor driven by hand: tests and demos set its state and hand it positions.
class ScriptedLocationSensor : public LocationSensor
{
    Q_OBJECT
public:
    explicit ScriptedLocationSensor(
        bool supported = true, bool muted = false, QObject* parent = nullptr);

    bool isSupported() const override { return supported; }
    bool muted() const override { return refused; }
    void start() override;
    void setRequestedUpdateInterval(int milliseconds) override;
    int requestedUpdateInterval() const override;

    void setSupported(bool value) { supported = value; }
    void setMuted(bool value) { refused = value; }
    bool started() const { return running; }
    // Every interval asked for, in order.
    const QList<int>& intervalRequests() const { return requests; }

    void deliver(double latitude, double longitude);
    // The user allows location access and the first fix arrives.
    void grant(double latitude, double longitude);
    void emitStatus(const QString& status);

private:
    QList<int> requests;
    bool supported;
    bool refused;
    bool running = false;
};
