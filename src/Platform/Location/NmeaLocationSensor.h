#pragma once

#include "Platform/Location/LocationSensor.h"

class QGeoPositionInfo;
class QNmeaPositionInfoSource;

// Replays an NMEA log at the pace of its timestamps, like a device on the move.
class NmeaLocationSensor : public LocationSensor
{
    Q_OBJECT
public:
    // Throws std::invalid_argument when the log cannot be read.
    explicit NmeaLocationSensor(const QString& logFile, QObject* parent = nullptr);

    bool isSupported() const override { return true; }
    bool muted() const override { return false; }
    void start() override;
    void setRequestedUpdateInterval(int milliseconds) override;
    int requestedUpdateInterval() const override { return interval; }

private:
    void takeUpdate(const QGeoPositionInfo& update);

    QNmeaPositionInfoSource* source = nullptr;
    int interval = 0;
};
