/*
 * Maps the platform's position source onto two flags, supported and refused, and forwards its
 * valid positions. The constructor reads the source's state once and then follows its signals;
 * takeMethods and takeError write supported, while takeError sets refused and takeUpdate clears
 * it. Without a source the object stays unsupported and its calls do nothing but remember the
 * interval.
 */
#include "Platform/Location/SystemLocationSensor.h"

#include <QGeoPositionInfo>

SystemLocationSensor::SystemLocationSensor(QObject* parent)
    : SystemLocationSensor(std::unique_ptr<QGeoPositionInfoSource>(
                               QGeoPositionInfoSource::createDefaultSource(nullptr)),
        parent)
{
}

SystemLocationSensor::SystemLocationSensor(
    std::unique_ptr<QGeoPositionInfoSource> given, QObject* parent)
    : LocationSensor(parent)
{
    if (!given)
        return;
    // Ownership moves from the unique_ptr to the QObject parent; keeping both would delete the
    // source twice.
    source = given.release();
    source->setParent(this);
    takeMethods();
    // Comes after takeMethods, which assigns supported outright and would undo a failure found
    // here. Nobody is connected during construction, so the notice goes unheard but the flags
    // remain.
    takeError(source->error());
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, &SystemLocationSensor::takeError);
    connect(source, &QGeoPositionInfoSource::supportedPositioningMethodsChanged, this,
        &SystemLocationSensor::takeMethods);
    connect(
        source, &QGeoPositionInfoSource::positionUpdated, this, &SystemLocationSensor::takeUpdate);
}

void SystemLocationSensor::start()
{
    if (source)
        source->startUpdates();
}

void SystemLocationSensor::setRequestedUpdateInterval(int milliseconds)
{
    // Setting the interval restarts some sources, so only a change is passed on.
    if (milliseconds == interval)
        return;
    // Remembered even without a source, so that requestedUpdateInterval reports what was asked.
    interval = milliseconds;
    if (source)
        source->setUpdateInterval(milliseconds);
}

void SystemLocationSensor::takeError(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    // The constructor passes in the current error, which is usually this one.
    case QGeoPositionInfoSource::NoError:
        return;
    case QGeoPositionInfoSource::AccessError:
        refused = true;
        Q_EMIT statusChanged(QStringLiteral("location access refused"));
        return;
    case QGeoPositionInfoSource::ClosedError:
        refused = true;
        Q_EMIT statusChanged(QStringLiteral("location services switched off"));
        return;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        // No fix yet is not the absence of a sensor.
        Q_EMIT statusChanged(QStringLiteral("no position yet"));
        return;
    case QGeoPositionInfoSource::UnknownSourceError:
        break;
    }
    // Reached by the unknown error and by values without a case of their own.
    supported = false;
    Q_EMIT statusChanged(QStringLiteral("location source failed"));
}

void SystemLocationSensor::takeMethods()
{
    supported
        = source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

void SystemLocationSensor::takeUpdate(const QGeoPositionInfo& update)
{
    const QGeoCoordinate coordinate = update.coordinate();
    if (!coordinate.isValid())
        return;
    // A position shows that access is allowed again.
    refused = false;
    Q_EMIT positionUpdated(coordinate.latitude(), coordinate.longitude());
}
