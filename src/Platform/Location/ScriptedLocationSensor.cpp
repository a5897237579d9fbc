/*
 * Holds the state that the caller sets and emits signals when told to; start() just records that
 * it was called, and positions go out whether or not it was.
 */
#include "Platform/Location/ScriptedLocationSensor.h"

ScriptedLocationSensor::ScriptedLocationSensor(bool supported, bool muted, QObject* parent)
    : LocationSensor(parent)
    , supported(supported)
    , refused(muted)
{
}

void ScriptedLocationSensor::start()
{
    running = true;
}

void ScriptedLocationSensor::setRequestedUpdateInterval(int milliseconds)
{
    requests.append(milliseconds);
}

int ScriptedLocationSensor::requestedUpdateInterval() const
{
    // Zero until a first interval has been asked for.
    return requests.isEmpty() ? 0 : requests.last();
}

void ScriptedLocationSensor::deliver(double latitude, double longitude)
{
    Q_EMIT positionUpdated(latitude, longitude);
}

void ScriptedLocationSensor::grant(double latitude, double longitude)
{
    // Cleared before the position goes out, so a directly connected listener already reads muted()
    // as false.
    refused = false;
    deliver(latitude, longitude);
}

void ScriptedLocationSensor::emitStatus(const QString& status)
{
    Q_EMIT statusChanged(status);
}
