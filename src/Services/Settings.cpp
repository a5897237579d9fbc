/*
 * Builds the run-time settings from the command line and the environment, and the texts that help
 * and version print. One table of options drives both: addOptions registers its rows with a
 * parser, and fromArguments walks it twice, first to reject missing values, then to apply the
 * given ones through each row's function. A checking setter tests the value before storing it, and
 * a bad one ends the whole call with std::invalid_argument. Defaults of a fresh Settings stand
 * wherever neither source gives a value.
 */
#include "Services/Settings.h"

#include "Platform/Location/LocationSensor.h"
#include "Platform/System/Translations.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

void setPositionSource(Settings& settings, const QString& value, const QString& origin)
{
    // Only the form of the value is checked here; it is stored as the text the user gave.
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

void setLanguage(Settings& settings, const QString& value, const QString& origin)
{
    const QStringList codes = Translations::available();
    // The match is exact and respects case, so a code must be written just as the list spells it.
    if (!codes.contains(value))
        fail(QStringLiteral("%1: no translation for \"%2\"; use %3")
                 .arg(origin, value, codes.join(QStringLiteral(", "))));
    settings.language = value;
}

// The largest side a window may ask for, in layout units: far beyond any screen, and small
// enough that the pixels of a tour's screenshot stay countable.
constexpr int largestWindowSide = 8192;

void setWindow(Settings& settings, const QString& value, const QString& origin)
{
    // Five digits at most keep toInt from overflowing, as the largest capture is 99999. "360x640"
    // gives 360 and 640. Text that does not match leaves both sides 0, which the range test below
    // refuses, so one message covers a wrong form and a wrong size.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(value);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 1 || height < 1 || width > largestWindowSide || height > largestWindowSide)
        fail(QStringLiteral("%1 needs WIDTHxHEIGHT in layout units from 1 to %2, such as "
                            "360x640, not \"%3\"")
                 .arg(origin)
                 .arg(largestWindowSide)
                 .arg(value));
    settings.window = QSize(width, height);
}

// One row of the table: the option's name without dashes, its environment variable, two texts for
// the help, and the function that stores a value. origin is the option or variable the value came
// from, for use in error messages. apply is a plain function pointer, so a lambda in the table
// cannot capture anything.
struct Option
{
    QString name;
    QString variable;
    QString valueName;
    QString description;
    void (*apply)(Settings& settings, const QString& value, const QString& origin);
};

// A new row is parsed, listed in the help and read from the environment without further code, but
// environmentNote names the variables by hand and has to be extended with it.
const Option options[] = {
    {QStringLiteral("data-dir"), QStringLiteral("VANTEL_DATA_DIR"), QStringLiteral("DIR"),
        QStringLiteral("keep the database in DIR (default: the app-data location)"),
        [](Settings& settings, const QString& value, const QString&) { settings.dataDir = value; }},
    {QStringLiteral("position-source"), QStringLiteral("VANTEL_POSITION_SOURCE"),
        QStringLiteral("SRC"), QStringLiteral("system, none, muted or nmea:FILE (default: system)"),
        setPositionSource},
    {QStringLiteral("tile-url"), QStringLiteral("VANTEL_TILE_URL"), QStringLiteral("URL"),
        QStringLiteral("map tile URL template with {z}, {x} and {y}"),
        [](Settings& settings, const QString& value, const QString&) { settings.tileUrl = value; }},
    {QStringLiteral("density"), QStringLiteral("VANTEL_DENSITY"), QStringLiteral("DPI"),
        QStringLiteral("screen density to lay out for, in dots per inch"), setDensity},
    {QStringLiteral("window"), QStringLiteral("VANTEL_WINDOW"), QStringLiteral("WIDTHxHEIGHT"),
        QStringLiteral("open the window (and the tour) at this size in layout units"), setWindow},
    {QStringLiteral("tour"), QStringLiteral("VANTEL_TOUR"), QStringLiteral("DIR"),
        QStringLiteral("show every screen offscreen, one screenshot each into DIR"),
        [](Settings& settings, const QString& value, const QString&) { settings.tourDir = value; }},
    {QStringLiteral("language"), QStringLiteral("VANTEL_LANGUAGE"), QStringLiteral("CODE"),
        QStringLiteral("speak this language, such as hi or kn; en gives the English texts "
                       "(default: the system's)"),
        setLanguage},
    {QStringLiteral("directory"), QStringLiteral("VANTEL_DIRECTORY"), QStringLiteral("FILE"),
        QStringLiteral("hospital directory to import on the first start"),
        [](Settings& settings, const QString& value, const QString&) {
            settings.directoryFile = value;
        }},
};

const QString helpName = QStringLiteral("help");
const QString versionName = QStringLiteral("version");

const QString environmentNote = QStringLiteral(
    "Each option may also be written --option=value, or set in the environment as\n"
    "VANTEL_DATA_DIR, VANTEL_POSITION_SOURCE, VANTEL_TILE_URL, VANTEL_DENSITY, VANTEL_WINDOW,\n"
    "VANTEL_TOUR, VANTEL_LANGUAGE and VANTEL_DIRECTORY; the command line wins.");

// Help and version options of our own: Qt's would add --help-all, which lists Qt's internal
// options, and -v.
void addOptions(QCommandLineParser& parser)
{
    // An option that follows a stray argument is still read as an option, not as one more stray
    // argument.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const Option& option : options)
        parser.addOption(QCommandLineOption(option.name, option.description, option.valueName));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("h"), helpName}, QStringLiteral("show this help and quit")));
    parser.addOption(QCommandLineOption(versionName, QStringLiteral("show the version and quit")));
}

// The argument, as the user wrote it, in which the parser found the unknown option name (a
// single dash gives one name per letter).
QString writtenAs(const QStringList& arguments, const QString& name)
{
    // The first argument is the program itself, so the search starts at 1. "--colour=red" is cut
    // to "--colour" and compared whole, while "-xy" is found by its first letter x and reported as
    // "-xy".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString written = arguments.at(i).section(QLatin1Char('='), 0, 0);
        const bool found = written.startsWith(QLatin1String("--"))
            ? written.mid(2) == name
            : written.startsWith(QLatin1Char('-')) && written.mid(1).startsWith(name);
        if (found)
            return written;
    }
    return QLatin1String("--") + name;
}
} // namespace

Settings Settings::fromArguments(
    const QStringList& arguments, const QProcessEnvironment& environment)
{
    QCommandLineParser parser;
    addOptions(parser);
    // parse only reports a failure, where the parser's process would print the error and quit the
    // program by itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            fail(QStringLiteral("unknown option %1").arg(writtenAs(arguments, unknown.first())));
        // Reached for faults other than an unknown name, such as a last option with no value after
        // it.
        fail(parser.errorText());
    }
    for (const Option& option : options) {
        // The parser takes whatever follows an option as its value, even the next option.
        const QString value = parser.value(option.name);
        // Without this test "--tour --help" would take "--help" as the tour's directory and never
        // show the help. A value with a single dash passes here and is left to the option's own
        // check.
        if (parser.isSet(option.name) && (value.isEmpty() || value.startsWith(QLatin1String("--"))))
            fail(QStringLiteral("option --%1 needs a value").arg(option.name));
    }
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        fail(QStringLiteral("unexpected argument \"%1\"").arg(stray.first()));

    Settings settings;
    // Asking for help or the version skips no check: a bad value elsewhere on the command line or
    // in the environment still throws.
    settings.helpAsked = parser.isSet(helpName);
    settings.versionAsked = parser.isSet(versionName);
    for (const Option& option : options) {
        if (parser.isSet(option.name)) {
            // The origin passed on is "--density" in this branch and "VANTEL_DENSITY" in the
            // other, so an error names the place to correct. A variable overruled by the command
            // line is not even checked, and an empty one counts as unset.
            option.apply(settings, parser.value(option.name), QLatin1String("--") + option.name);
        } else if (const QString value = environment.value(option.variable); !value.isEmpty()) {
            // The environment only fills what the command line leaves out.
            option.apply(settings, value, option.variable);
        }
    }
    return settings;
}

QString Settings::usage()
{
    // Nothing is parsed here; the parser is filled with the same options only to have it lay out
    // their help.
    QCommandLineParser parser;
    addOptions(parser);
    parser.setApplicationDescription(
        QStringLiteral("Vantel, a hospital finder for touch tablets."));
    QString text = parser.helpText();
    // The parser names the program by the path it was started with.
    const qsizetype endOfUsage = text.indexOf(QLatin1Char('\n'));
    // The line break itself stays, so the description still starts on its own line.
    text.replace(0, endOfUsage, QStringLiteral("Usage: vantel [options]"));
    return text + QLatin1Char('\n') + environmentNote;
}

QString Settings::versionText()
{
    // QStringLiteral accepts only a string literal, so VANTEL_VERSION must be a macro that expands
    // to a quoted text.
    return QStringLiteral("Vantel %1").arg(QStringLiteral(VANTEL_VERSION));
}
