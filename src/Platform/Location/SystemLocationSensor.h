#pragma once

#include "Platform/Location/LocationSensor.h"

#include <QGeoPositionInfoSource>
#include <memory>

// The platform's location service. Access refused or switched off is the muted state; a missing
// source, one without any positioning method or one in any other error counts as no sensor.
class SystemLocationSensor : public LocationSensor
{
    Q_OBJECT
public:
    explicit SystemLocationSensor(QObject* parent = nullptr);
    // Takes over the given source; a null one means the device has none.
    explicit SystemLocationSensor(
        std::unique_ptr<QGeoPositionInfoSource> source, QObject* parent = nullptr);

    bool isSupported() const override { return supported; }
    // A source without any positioning method is no sensor, whatever else it reports.
    bool muted() const override { return supported && refused; }
    void start() override;
    void setRequestedUpdateInterval(int milliseconds) override;
    int requestedUpdateInterval() const override { return interval; }

private:
    void takeError(QGeoPositionInfoSource::Error error);
    void takeMethods();
    void takeUpdate(const QGeoPositionInfo& update);

    QGeoPositionInfoSource* source = nullptr;
    int interval = 0;
    bool supported = false;
    bool refused = false;
};
