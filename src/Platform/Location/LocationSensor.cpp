/*
 * Turns a text option into the position source it names. The option is checked first, so creation
 * can treat whatever is not a fixed word as the prefixed form. Matching is case-sensitive.
 */
#include "Platform/Location/LocationSensor.h"

#include "Platform/Location/NmeaLocationSensor.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Location/SystemLocationSensor.h"

#include <stdexcept>

namespace {
const QString nmeaPrefix = QStringLiteral("nmea:");
}

// Throws std::invalid_argument, listing the accepted forms, for an unknown option. The caller owns
// the result.
std::unique_ptr<LocationSensor> LocationSensor::fromOption(const QString& option)
{
    if (!isValidOption(option)) {
        throw std::invalid_argument(QStringLiteral("unknown position source \"%1\"; use %2")
                                        .arg(option, optionForms())
                                        .toStdString());
    }
    if (option == QLatin1String("system"))
        return std::make_unique<SystemLocationSensor>();
    if (option == QLatin1String("none"))
        return std::make_unique<ScriptedLocationSensor>(false, false);
    if (option == QLatin1String("muted"))
        return std::make_unique<ScriptedLocationSensor>(true, true);
    // Only the prefixed form is left here: "nmea:track.txt" loses its first 5 characters and
    // passes on "track.txt".
    return std::make_unique<NmeaLocationSensor>(option.mid(nmeaPrefix.size()));
}

// The prefix alone is refused, as its size of 5 is not greater than 5. Whether the named file
// exists is not checked.
bool LocationSensor::isValidOption(const QString& option)
{
    return option == QLatin1String("system") || option == QLatin1String("none")
        || option == QLatin1String("muted")
        || (option.startsWith(nmeaPrefix) && option.size() > nmeaPrefix.size());
}

QString LocationSensor::optionForms()
{
    return QStringLiteral("system, none, muted or nmea:FILE");
}
