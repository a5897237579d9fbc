// The app for the start-up benchmarks: builds the shell as main.cpp does, from the same library
// and options, and writes "listed" on standard output once the hospital list has been painted
// with its rows. It then waits for its standard input to close, so that the benchmark can read
// its peak memory before it exits.
//
//   start_probe [the options of vantel]

#include "Platform/List/RowList.h"
#include "Platform/Location/LocationSensor.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/Theme.h"
#include "Services/DataBase.h"
#include "Services/Settings.h"
#include "Vantel.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int giveUpMs = 120000;

// Sees every paint; once the hospital list's viewport paints rows, the next turn of the event
// loop finds that paint done.
class ListPainted : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || done || !Vantel::sts)
            return false;
        auto* list = qobject_cast<RowList*>(watched->parent());
        if (!list || list->viewport() != watched || list->count() == 0
            || list->objectName() != QStringLiteral("hospitalList"))
            return false;
        done = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("listed\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantel"));
    QApplication::setOrganizationName(QStringLiteral("Vantel"));

    Settings settings;
    std::unique_ptr<LocationSensor> sensor;
    try {
        settings = Settings::fromArguments(
            QApplication::arguments(), QProcessEnvironment::systemEnvironment());
        sensor = LocationSensor::fromOption(settings.positionSource);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "start_probe: %s\n", error.what());
        return 2;
    }
    DataBase::setStorageDirectory(settings.dataDir);
    Density::setOverride(settings.density);
    Theme::apply(app);

    ListPainted painted;
    app.installEventFilter(&painted);
    QTimer::singleShot(giveUpMs, &app, [] {
        std::fprintf(stderr, "start_probe: the hospital list was not painted in time\n");
        QCoreApplication::exit(1);
    });

    Vantel shell(sensor.get(), settings.directoryFile);
    shell.resize(1280, 800);
    shell.show();
    const int code = QApplication::exec();
    if (code != 0)
        return code;
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) { }
    return 0;
}
