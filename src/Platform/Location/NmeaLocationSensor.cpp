/*
 * Plays a recorded NMEA log through Qt's simulation source and passes its fixes on as
 * positionUpdated. The constructor opens the log and makes the connections, start() sets the
 * replay going, and takeUpdate filters what arrives.
 */
#include "Platform/Location/NmeaLocationSensor.h"

#include <QFile>
#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>
#include <stdexcept>

NmeaLocationSensor::NmeaLocationSensor(const QString& logFile, QObject* parent)
    : LocationSensor(parent)
{
    // The file is a child of this object, so the throw below does not leak it: the QObject base,
    // already built, deletes its children.
    auto* file = new QFile(logFile, this);
    if (!file->open(QIODevice::ReadOnly)) {
        throw std::invalid_argument(QStringLiteral("cannot read the NMEA log \"%1\": %2")
                                        .arg(logFile, file->errorString())
                                        .toStdString());
    }
    source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    // The source reads from file during the replay, so both share this object as parent.
    source->setDevice(file);
    connect(
        source, &QGeoPositionInfoSource::positionUpdated, this, &NmeaLocationSensor::takeUpdate);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this,
        [this] { Q_EMIT statusChanged(QStringLiteral("NMEA replay failed")); });
}

void NmeaLocationSensor::start()
{
    source->startUpdates();
}

void NmeaLocationSensor::setRequestedUpdateInterval(int milliseconds)
{
    // A recorded track plays at the pace of its timestamps, so that a demo keeps moving.
    interval = milliseconds;
}

void NmeaLocationSensor::takeUpdate(const QGeoPositionInfo& update)
{
    const QGeoCoordinate coordinate = update.coordinate();
    // A record without a valid coordinate is dropped without a signal.
    if (coordinate.isValid())
        Q_EMIT positionUpdated(coordinate.latitude(), coordinate.longitude());
}
