#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Run-time options, from the command line or their environment twins.
struct Settings
{
    QString dataDir; // --data-dir, VANTEL_DATA_DIR
    QString positionSource = "system"; // --position-source, VANTEL_POSITION_SOURCE
    QString tileUrl; // --tile-url, VANTEL_TILE_URL
    std::optional<double> density; // --density, VANTEL_DENSITY
    QString tourDir; // --tour, VANTEL_TOUR
    // The window's size in layout units; the screen decides when unset.
    std::optional<QSize> window; // --window, VANTEL_WINDOW
    // A code of Translations::available(); the system's languages decide when empty.
    QString language; // --language, VANTEL_LANGUAGE
    QString directoryFile = QStringLiteral(":/Assets/data.xml"); // --directory, VANTEL_DIRECTORY
    // --help and --version ask for their text instead of a run.
    bool helpAsked = false;
    bool versionAsked = false;

    // Command-line options win over the environment. Throws std::invalid_argument with a
    // message for the user on a bad option.
    static Settings fromArguments(
        const QStringList& arguments, const QProcessEnvironment& environment);
    static QString usage();
    // "Vantel 0.1.0", for --version.
    static QString versionText();
};
