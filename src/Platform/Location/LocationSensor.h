#pragma once

#include <QObject>
#include <QString>
#include <memory>

// The device's location sensor: presence, muted state, status notices, position updates.
class LocationSensor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Builds the sensor an option names: "system", "none", "muted" or "nmea:FILE".
    // Throws std::invalid_argument for an unknown option.
    static std::unique_ptr<LocationSensor> fromOption(const QString& option);
    // True for every form fromOption accepts; a log file is only opened by fromOption.
    static bool isValidOption(const QString& option);
    // The accepted forms, for messages to the user.
    static QString optionForms();

    // False when the device has no sensor at all.
    virtual bool isSupported() const = 0;
    // True while the user has refused or switched off location access.
    virtual bool muted() const = 0;
    // Begins delivering status notices and position updates to whoever is connected.
    virtual void start() = 0;
    // Asks for updates every interval milliseconds from now on.
    virtual void setRequestedUpdateInterval(int milliseconds) = 0;
    virtual int requestedUpdateInterval() const = 0;

Q_SIGNALS:
    void statusChanged(const QString& status);
    void positionUpdated(double latitude, double longitude);
};
