/*
 * Checks how command line options and environment variables become a Settings value, and what the
 * built program prints and returns for them. Most cases call Settings::fromArguments directly,
 * with an environment made from scratch, so variables set on the machine cannot change the result.
 * Refusals arrive as std::invalid_argument, whose text is checked too. The last case runs the real
 * program as a child process and looks at its exit code and both output streams. The cases share
 * no state and can run in any order.
 */
#include "Services/Settings.h"
#include "WaitTimeout.h"

#include <QProcess>
#include <QTest>
#include <stdexcept>

namespace {
// Turns "NAME=value" texts into an environment. The split is at the first equals sign, so a value
// may contain more of them, and "VANTEL_POSITION_SOURCE=" gives a variable that is set but empty.
// Each text must contain an equals sign.
QProcessEnvironment environmentOf(const QStringList& assignments)
{
    // Starts out empty and takes nothing from the test's own process.
    QProcessEnvironment environment;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        environment.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    return environment;
}

// Puts the program's name first, as in argv. The parser has to skip it: a bare word such as
// "stray" in a later place is refused.
QStringList commandLine(const QStringList& options)
{
    return QStringList {QStringLiteral("vantel")} + options;
}

// The named setting as text, so that one table covers them all.
QString valueOf(const Settings& settings, const QString& field)
{
    // Names are compared one by one, so a setting added to Settings needs a branch here before a
    // table can use it.
    if (field == QLatin1String("dataDir"))
        return settings.dataDir;
    if (field == QLatin1String("positionSource"))
        return settings.positionSource;
    if (field == QLatin1String("tileUrl"))
        return settings.tileUrl;
    // The value is optional, and "unset" keeps a missing density apart from any number. A density
    // of 160.5 comes out as "160.5" and 240 as "240", without trailing zeros.
    if (field == QLatin1String("density"))
        return settings.density ? QString::number(*settings.density) : QStringLiteral("unset");
    if (field == QLatin1String("window")) {
        // Written in the form the option takes, so a window of 360 by 640 reads "360x640" and can
        // be compared with the input.
        return settings.window
            ? QStringLiteral("%1x%2").arg(settings.window->width()).arg(settings.window->height())
            : QStringLiteral("unset");
    }
    if (field == QLatin1String("tourDir"))
        return settings.tourDir;
    if (field == QLatin1String("directoryFile"))
        return settings.directoryFile;
    // Matches no expected value in the tables, so a misspelt field name fails its row instead of
    // passing unnoticed.
    return QStringLiteral("no such setting");
}
} // namespace

// Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner then
// runs once for each row.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutOptions_data();
    void defaultsWithoutOptions();
    void optionSetsItsSetting_data();
    void optionSetsItsSetting();
    void badOptionIsRefused_data();
    void badOptionIsRefused();
    void usageNamesEveryOption();
    void helpAndVersionAreAskedFor_data();
    void helpAndVersionAreAskedFor();
    void programAnswers_data();
    void programAnswers();
};

void TestSettings::defaultsWithoutOptions_data()
{
    // The plain literals in the rows become QString through Qt Test's own stream operator, which
    // is why they fit these columns. The values of a row must follow the order in which the
    // columns were added.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // An empty text here means that no directory was chosen; Settings does not put in a path of
    // its own.
    QTest::newRow("the data directory is left to the platform") << "dataDir"
                                                                << "";
    QTest::newRow("the system sensor is used") << "positionSource"
                                               << "system";
    QTest::newRow("the tile URL is left to the build") << "tileUrl"
                                                       << "";
    QTest::newRow("the screen's own density is used") << "density"
                                                      << "unset";
    QTest::newRow("the screen decides the window's size") << "window"
                                                          << "unset";
    QTest::newRow("no tour is taken") << "tourDir"
                                      << "";
    // The leading colon marks a path in Qt's resource system, so the default file is built into
    // the program and needs nothing on disk.
    QTest::newRow("the shipped directory is imported") << "directoryFile"
                                                       << ":/Assets/data.xml";
}

void TestSettings::defaultsWithoutOptions()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Both sources are empty, so whatever is read back can only be a default.
    const Settings settings = Settings::fromArguments(commandLine({}), QProcessEnvironment());
    QCOMPARE(valueOf(settings, field), expected);
}

// The first rows take the options in turn, as two words, as one word with an equals sign, and from
// the environment. The rows after them settle which source wins.
void TestSettings::optionSetsItsSetting_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("--data-dir DIR")
        << QStringList {"--data-dir", "/tmp/v"} << QStringList {} << "dataDir"
        << "/tmp/v";
    QTest::newRow("--data-dir=DIR")
        << QStringList {"--data-dir=/tmp/v"} << QStringList {} << "dataDir"
        << "/tmp/v";
    QTest::newRow("VANTEL_DATA_DIR")
        << QStringList {} << QStringList {"VANTEL_DATA_DIR=/tmp/e"} << "dataDir"
        << "/tmp/e";
    QTest::newRow("--position-source none")
        << QStringList {"--position-source", "none"} << QStringList {} << "positionSource"
        << "none";
    QTest::newRow("--position-source=muted")
        << QStringList {"--position-source=muted"} << QStringList {} << "positionSource"
        << "muted";
    // Only the form of the value is checked at this stage, so a path that does not exist is
    // accepted.
    QTest::newRow("--position-source nmea:FILE is taken before the file is opened")
        << QStringList {"--position-source", "nmea:/no/such/track.nmea"} << QStringList {}
        << "positionSource"
        << "nmea:/no/such/track.nmea";
    QTest::newRow("VANTEL_POSITION_SOURCE")
        << QStringList {} << QStringList {"VANTEL_POSITION_SOURCE=nmea:a.nmea"} << "positionSource"
        << "nmea:a.nmea";
    QTest::newRow("--tile-url URL keeps its placeholders")
        << QStringList {"--tile-url", "http://127.0.0.1:8080/{z}/{x}/{y}.png"} << QStringList {}
        << "tileUrl"
        << "http://127.0.0.1:8080/{z}/{x}/{y}.png";
    // The text contains three equals signs. The first ends the option's name, and the two in
    // "?key=a=b" must stay in the value.
    QTest::newRow("--tile-url=URL splits at the first equals sign only")
        << QStringList {"--tile-url=http://t.example/{z}/{x}/{y}.png?key=a=b"} << QStringList {}
        << "tileUrl"
        << "http://t.example/{z}/{x}/{y}.png?key=a=b";
    QTest::newRow("VANTEL_TILE_URL")
        << QStringList {} << QStringList {"VANTEL_TILE_URL=http://e/{z}/{x}/{y}"} << "tileUrl"
        << "http://e/{z}/{x}/{y}";
    QTest::newRow("--density DPI")
        << QStringList {"--density", "240"} << QStringList {} << "density"
        << "240";
    // The fraction must survive, so the density cannot be held as a whole number.
    QTest::newRow("--density=DPI with a fraction")
        << QStringList {"--density=160.5"} << QStringList {} << "density"
        << "160.5";
    QTest::newRow("VANTEL_DENSITY")
        << QStringList {} << QStringList {"VANTEL_DENSITY=320"} << "density"
        << "320";
    QTest::newRow("--window WIDTHxHEIGHT")
        << QStringList {"--window", "360x640"} << QStringList {} << "window"
        << "360x640";
    QTest::newRow("--window=WIDTHxHEIGHT")
        << QStringList {"--window=1600x2560"} << QStringList {} << "window"
        << "1600x2560";
    QTest::newRow("VANTEL_WINDOW")
        << QStringList {} << QStringList {"VANTEL_WINDOW=320x568"} << "window"
        << "320x568";
    QTest::newRow("--tour DIR") << QStringList {"--tour", "shots"} << QStringList {} << "tourDir"
                                << "shots";
    QTest::newRow("--tour=DIR") << QStringList {"--tour=shots"} << QStringList {} << "tourDir"
                                << "shots";
    QTest::newRow("VANTEL_TOUR") << QStringList {} << QStringList {"VANTEL_TOUR=/tmp/shots"}
                                 << "tourDir"
                                 << "/tmp/shots";
    QTest::newRow("--directory FILE")
        << QStringList {"--directory", "big.xml"} << QStringList {} << "directoryFile"
        << "big.xml";
    QTest::newRow("--directory=FILE")
        << QStringList {"--directory=big.xml"} << QStringList {} << "directoryFile"
        << "big.xml";
    QTest::newRow("VANTEL_DIRECTORY")
        << QStringList {} << QStringList {"VANTEL_DIRECTORY=e.xml"} << "directoryFile"
        << "e.xml";

    // From here on the order of precedence is checked: the command line first, then the
    // environment, then the default.
    QTest::newRow("the command line wins over the environment")
        << QStringList {"--data-dir", "/tmp/line"} << QStringList {"VANTEL_DATA_DIR=/tmp/env"}
        << "dataDir"
        << "/tmp/line";
    QTest::newRow("the command line wins over the environment in the equals form")
        << QStringList {"--density=120"} << QStringList {"VANTEL_DENSITY=320"} << "density"
        << "120";
    // The value "gps" is refused when it is used, as the table of bad options shows. Success here
    // therefore means that the variable was not checked at all.
    QTest::newRow("a bad environment value is never looked at when the command line sets it")
        << QStringList {"--position-source", "none"} << QStringList {"VANTEL_POSITION_SOURCE=gps"}
        << "positionSource"
        << "none";
    // Sources are chosen per setting, not as a whole: giving --tour on the command line does not
    // shut out the variable for the data directory.
    QTest::newRow("the environment fills what the command line leaves out")
        << QStringList {"--tour", "shots"} << QStringList {"VANTEL_DATA_DIR=/tmp/env"} << "dataDir"
        << "/tmp/env";
    // Set but empty counts as not set. On the command line an empty value is an error instead, as
    // the "--directory=" row among the bad options shows.
    QTest::newRow("an empty environment value leaves the default")
        << QStringList {} << QStringList {"VANTEL_POSITION_SOURCE="} << "positionSource"
        << "system";
    // Mixes the two forms to show that they count as the same option: "second" replaces "first".
    QTest::newRow("the last of a repeated option wins")
        << QStringList {"--tour", "first", "--tour=second"} << QStringList {} << "tourDir"
        << "second";
}

void TestSettings::optionSetsItsSetting()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, environment);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // An exception that left the slot would break off the run. Caught here, it fails only this row
    // and shows the parser's message.
    try {
        const Settings settings
            = Settings::fromArguments(commandLine(options), environmentOf(environment));
        QCOMPARE(valueOf(settings, field), expected);
    } catch (const std::invalid_argument& error) {
        QFAIL(error.what());
    }
}

// The third column is a piece of text that the error must contain, so a row passes only if the
// message tells the user what was wrong.
void TestSettings::badOptionIsRefused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("an unknown option")
        << QStringList {"--colour", "red"} << QStringList {} << "--colour";
    QTest::newRow("an unknown option in the equals form")
        << QStringList {"--colour=red"} << QStringList {} << "--colour";
    // No option takes bare words, so a stray one is an error and is not passed over.
    QTest::newRow("a word that is no option") << QStringList {"stray"} << QStringList {} << "stray";
    QTest::newRow("a single-dash option") << QStringList {"-d", "x"} << QStringList {} << "-d";
    QTest::newRow("an option without a value at the end")
        << QStringList {"--data-dir"} << QStringList {} << "--data-dir";
    // The next option must not be swallowed as the value: --tour is reported as lacking one,
    // though two more words follow.
    QTest::newRow("an option followed by another option")
        << QStringList {"--tour", "--data-dir", "x"} << QStringList {} << "--tour";
    QTest::newRow("an option with an empty value")
        << QStringList {"--directory="} << QStringList {} << "--directory";
    QTest::newRow("a density that is no number")
        << QStringList {"--density", "high"} << QStringList {} << "high";
    QTest::newRow("a density of zero") << QStringList {"--density=0"} << QStringList {} << "0";
    QTest::newRow("a negative density")
        << QStringList {"--density", "-160"} << QStringList {} << "-160";
    // Qt's number parsing accepts "inf", and infinity is greater than zero, so a check for a
    // positive number alone would let it through.
    QTest::newRow("an infinite density")
        << QStringList {"--density", "inf"} << QStringList {} << "inf";
    // The quotation marks are part of the expected text: the message must give back the whole
    // value as typed, not just a part of it.
    QTest::newRow("a window without its height")
        << QStringList {"--window", "360"} << QStringList {} << "\"360\"";
    QTest::newRow("a window of no width")
        << QStringList {"--window=0x640"} << QStringList {} << "\"0x640\"";
    QTest::newRow("a window with a negative side")
        << QStringList {"--window", "360x-640"} << QStringList {} << "\"360x-640\"";
    QTest::newRow("a window with blanks")
        << QStringList {"--window", "360 x 640"} << QStringList {} << "\"360 x 640\"";
    // The good options include a side of 2560, so the limit on a side lies somewhere from 2560 up
    // to below 9000.
    QTest::newRow("a window larger than any screen")
        << QStringList {"--window", "360x9000"} << QStringList {} << "\"360x9000\"";
    // The error must name the variable, since the user typed no --window that could be looked for.
    QTest::newRow("a bad window in the environment names its variable")
        << QStringList {} << QStringList {"VANTEL_WINDOW=big"} << "VANTEL_WINDOW";
    // The expected text is not the bad value but one of the accepted forms, so the message has to
    // say what may be given.
    QTest::newRow("a position source nobody offers")
        << QStringList {"--position-source", "gps"} << QStringList {} << "nmea:FILE";
    // The prefix alone is not enough; a file name must follow the colon.
    QTest::newRow("a replay without a file")
        << QStringList {"--position-source=nmea:"} << QStringList {} << "nmea:FILE";
    QTest::newRow("a bad density in the environment names its variable")
        << QStringList {} << QStringList {"VANTEL_DENSITY=high"} << "VANTEL_DENSITY";
    QTest::newRow("a bad position source in the environment names its variable")
        << QStringList {} << QStringList {"VANTEL_POSITION_SOURCE=gps"} << "VANTEL_POSITION_SOURCE";
}

void TestSettings::badOptionIsRefused()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, environment);
    QFETCH(QString, messagePart);

    try {
        Settings::fromArguments(commandLine(options), environmentOf(environment));
        // Reached only when nothing was thrown, that is, when the bad input was accepted.
        QFAIL("a bad option was accepted");
    } catch (const std::invalid_argument& error) {
        const QString message = QString::fromStdString(error.what());
        // Prints the full message on failure, so the wording that lacked the expected part can be
        // seen.
        QVERIFY2(message.contains(messagePart), qPrintable(message));
    }
}

void TestSettings::usageNamesEveryOption()
{
    const QString usage = Settings::usage();
    // Kept by hand: a new option or variable is checked against the usage text only once its name
    // has been added here.
    const QStringList names = {"--data-dir", "--position-source", "--tile-url", "--density",
        "--window", "--tour", "--directory", "VANTEL_DATA_DIR", "VANTEL_POSITION_SOURCE",
        "VANTEL_TILE_URL", "VANTEL_DENSITY", "VANTEL_WINDOW", "VANTEL_TOUR", "VANTEL_DIRECTORY",
        "--help", "--version"};
    for (const QString& name : names)
        QVERIFY2(usage.contains(name), qPrintable(name));
}

void TestSettings::helpAndVersionAreAskedFor_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");

    // An ordinary option must set neither flag, which guards against a parser that asks for help
    // whenever it sees arguments.
    QTest::newRow("nothing asked") << QStringList {"--tour", "shots"} << false << false;
    QTest::newRow("--help") << QStringList {"--help"} << true << false;
    // The short form is accepted here, while "-d" is refused as an unknown option in the table of
    // bad ones.
    QTest::newRow("-h") << QStringList {"-h"} << true << false;
    QTest::newRow("--version") << QStringList {"--version"} << false << true;
    // The request is noticed after other options too, and not only as the first word.
    QTest::newRow("--help among other options")
        << QStringList {"--data-dir", "/tmp/v", "--help"} << true << false;
}

void TestSettings::helpAndVersionAreAskedFor()
{
    QFETCH(QStringList, options);
    QFETCH(bool, help);
    QFETCH(bool, version);

    const Settings settings = Settings::fromArguments(commandLine(options), QProcessEnvironment());
    QCOMPARE(settings.helpAsked, help);
    QCOMPARE(settings.versionAsked, version);
}

// Exit code 0 goes with an answer on standard output, and 2 with a complaint on standard error. An
// empty text means that the stream must stay empty.
void TestSettings::programAnswers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("--help prints the usage and quits")
        << QStringList {"--help"} << 0 << "Usage: vantel [options]"
        << "";
    // VANTEL_VERSION is joined to the literals beside it, so the build must define it as a quoted
    // string. The line break at the end makes sure that nothing follows the version on its line.
    QTest::newRow("--version prints the version and quits")
        << QStringList {"--version"} << 0 << QStringLiteral("Vantel " VANTEL_VERSION "\n") << "";
    QTest::newRow("a bad option is named before the usage")
        << QStringList {"--colour", "red"} << 2 << ""
        << "vantel: unknown option --colour";
    // Spells out the message with the quoted value, so a change of its wording in the program has
    // to be made here as well.
    QTest::newRow("a bad value is named before the usage")
        << QStringList {"--density=high"} << 2 << ""
        << "vantel: --density needs a positive number of dots per inch, not \"high\"";
}

void TestSettings::programAnswers()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QProcess program;
    // The child gets a copy of the machine's environment, so that what it needs to start, such as
    // library paths, is still there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the offscreen platform the program needs no display, so the case also runs on a machine
    // without a screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // VANTEL_APP has to be a string literal with the program's path. The options are passed as a
    // list and not through a shell, so they need no quoting.
    program.start(QStringLiteral(VANTEL_APP), options);
    // False also when the program could not be started, so this one check covers a missing program
    // as well as one that does not quit in time.
    QVERIFY(program.waitForFinished(waitTimeoutMs));
    // Must come before the exit code is compared, because that code means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // The empty case is handled apart because every text starts with an empty one: startsWith
    // alone would let unexpected output pass.
    if (output.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(output), qPrintable(out));
    // The error has to open the stream, with the usage somewhere after it, so the user reads first
    // what was wrong.
    if (errors.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.startsWith(errors) && err.contains(QStringLiteral("Usage: vantel")),
            qPrintable(err));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
