#include "BuildSettings.h"
#include "Platform/Location/LocationSensor.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/RefusalWindow.h"
#include "Platform/Shell/ScreenFit.h"
#include "Platform/Shell/Theme.h"
#include "Platform/System/DataDirLock.h"
#include "Platform/System/DesktopIdentity.h"
#include "Platform/System/QuitOnSignal.h"
#include "Platform/System/RuntimeDirectory.h"
#include "Platform/System/Translations.h"
#include "Services/DataBase.h"
#include "Services/Settings.h"
#include "Tour.h"
#include "Vantel.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

namespace {
const char noDisplayMessage[]
    = "vantel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start Vantel on a "
      "desktop, or give --tour DIR to write its screens offscreen\n";

// Without any display Qt would abort; it runs offscreen instead, so that --help and a tour still
// work on a headless machine. True when it had to.
bool fallBackToOffscreen()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
#endif
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // The lines a user reads on standard error start "vantel: " whatever their category;
    // QT_MESSAGE_PATTERN still overrides this, for example with "%{category}: %{message}".
    qSetMessagePattern(QStringLiteral("%{message}"));
    const bool noDisplay = fallBackToOffscreen();
    RuntimeDirectory::ensure();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantel"));
    QApplication::setOrganizationName(QStringLiteral("Vantel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTEL_VERSION));
    DesktopIdentity desktopIdentity(app);

    Settings settings;
    std::unique_ptr<LocationSensor> sensor;
    try {
        settings = Settings::fromArguments(
            QApplication::arguments(), QProcessEnvironment::systemEnvironment());
        if (settings.helpAsked || settings.versionAsked) {
            const QString text = settings.helpAsked ? Settings::usage() : Settings::versionText();
            std::printf("%s\n", qPrintable(text));
            return 0;
        }
        sensor = LocationSensor::fromOption(settings.positionSource);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "vantel: %s\n\n%s\n", error.what(), qPrintable(Settings::usage()));
        return 2;
    }
    // An app nobody can see would hold the data directory for nothing.
    if (noDisplay && settings.tourDir.isEmpty()) {
        std::fputs(noDisplayMessage, stderr);
        return 2;
    }
    if (settings.dataDir.isEmpty())
        settings.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    Translations::install(settings.language.isEmpty()
            ? Translations::choose(QLocale::system().uiLanguages())
            : settings.language);
    DataBase::setStorageDirectory(settings.dataDir);
    Density::setOverride(settings.density);
    Theme::apply(app);

    // Held for the whole run: two apps on one directory would not keep its file whole.
    DataDirLock dataDirLock(settings.dataDir);
    if (!dataDirLock.acquire())
        return RefusalWindow::refuse(dataDirLock.refusalText(), settings.tourDir.isEmpty());

    QuitOnSignal quitOnSignal;
    Vantel shell(sensor.get(), settings.directoryFile);
    shell.setTileUrl(
        settings.tileUrl.isEmpty() ? QString::fromUtf8(BuildSettings::tileUrl) : settings.tileUrl);
    // The tour's screenshots keep one size, whatever screen it runs on.
    const QSize units = settings.window.value_or(ScreenFit::windowUnits);
    if (!settings.tourDir.isEmpty()) {
        shell.resize(Density::px(units.width()), Density::px(units.height()));
        Tour tour(shell, settings.tourDir);
        tour.start();
        return QApplication::exec();
    }
    if (settings.window)
        shell.resize(Density::px(units.width()), Density::px(units.height()));
    else
        ScreenFit::fit(shell);
    shell.show();
    return QApplication::exec();
}
