#include "Services/Settings.h"

#include "Platform/LocationSensor.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

void setPositionSource(Settings& settings, const QString& value, const QString& origin)
{
    if (!LocationSensor::isValidOption(value)) {
        fail(QStringLiteral("%1: unknown position source \"%2\"; use %3")
                 .arg(origin, value, LocationSensor::optionForms()));
    }
    settings.positionSource = value;
}

void setDensity(Settings& settings, const QString& value, const QString& origin)
{
    bool ok = false;
    const double dpi = value.toDouble(&ok);
    if (!ok || !std::isfinite(dpi) || dpi <= 0)
        fail(QStringLiteral("%1 needs a positive number of dots per inch, not \"%2\"")
                 .arg(origin, value));
    settings.density = dpi;
}

struct Option
{
    QString name;
    QString variable;
    void (*apply)(Settings& settings, const QString& value, const QString& origin);
};

const Option options[] = {
    {QStringLiteral("--data-dir"), QStringLiteral("VANTEL_DATA_DIR"),
        [](Settings& settings, const QString& value, const QString&) { settings.dataDir = value; }},
    {QStringLiteral("--position-source"), QStringLiteral("VANTEL_POSITION_SOURCE"),
        setPositionSource},
    {QStringLiteral("--tile-url"), QStringLiteral("VANTEL_TILE_URL"),
        [](Settings& settings, const QString& value, const QString&) { settings.tileUrl = value; }},
    {QStringLiteral("--density"), QStringLiteral("VANTEL_DENSITY"), setDensity},
    {QStringLiteral("--tour"), QStringLiteral("VANTEL_TOUR"),
        [](Settings& settings, const QString& value, const QString&) { settings.tourDir = value; }},
    {QStringLiteral("--directory"), QStringLiteral("VANTEL_DIRECTORY"),
        [](Settings& settings, const QString& value, const QString&) {
            settings.directoryFile = value;
        }},
};

const Option* optionNamed(const QString& name)
{
    for (const Option& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}
} // namespace

Settings Settings::fromArguments(
    const QStringList& arguments, const QProcessEnvironment& environment)
{
    // The first argument is the program itself; a repeated option keeps its last value.
    std::map<const Option*, QString> given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--")))
            fail(QStringLiteral("unexpected argument \"%1\"").arg(argument));
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const Option* option = optionNamed(name);
        if (!option)
            fail(QStringLiteral("unknown option %1").arg(name));
        QString value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
            value = arguments.at(++i);
        if (value.isEmpty())
            fail(QStringLiteral("option %1 needs a value").arg(name));
        given[option] = value;
    }

    // The environment only fills what the command line leaves out.
    Settings settings;
    for (const Option& option : options) {
        if (const auto found = given.find(&option); found != given.end()) {
            option.apply(settings, found->second, option.name);
        } else if (const QString value = environment.value(option.variable); !value.isEmpty()) {
            option.apply(settings, value, option.variable);
        }
    }
    return settings;
}

QString Settings::usage()
{
    return QStringLiteral(
        "Usage: vantel [options]\n"
        "  --data-dir DIR          keep the database in DIR (default: the app-data location)\n"
        "  --position-source SRC   system, none, muted or nmea:FILE (default: system)\n"
        "  --tile-url URL          map tile URL template with {z}, {x} and {y}\n"
        "  --density DPI           screen density to lay out for, in dots per inch\n"
        "  --tour DIR              show every screen offscreen, one screenshot each into DIR\n"
        "  --directory FILE        hospital directory to import on the first start\n"
        "Each option may also be written --option=value, or set in the environment as\n"
        "VANTEL_DATA_DIR, VANTEL_POSITION_SOURCE, VANTEL_TILE_URL, VANTEL_DENSITY, VANTEL_TOUR\n"
        "and VANTEL_DIRECTORY; the command line wins.");
}
