#include "Platform/System/DesktopIdentity.h"

#include <QApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace {
// Qt's X11 platform takes a window's WM_CLASS instance from this variable when it makes the first
// window, and keeps it for every later one.
constexpr char resourceName[] = "RESOURCE_NAME";
constexpr int iconSizes[] = {48, 64, 128, 256};
} // namespace

DesktopIdentity::DesktopIdentity(QApplication& app)
    : QObject(&app)
{
    QGuiApplication::setDesktopFileName(id);
    QApplication::setWindowIcon(icon());
    // A name the user chose stays.
    if (!qEnvironmentVariableIsEmpty(resourceName))
        return;
    qputenv(resourceName, id.toUtf8());
    namesWindows = true;
    app.installEventFilter(this);
}

DesktopIdentity::~DesktopIdentity()
{
    forgetName();
}

QIcon DesktopIdentity::icon()
{
    QIcon built;
    for (const int size : iconSizes)
        built.addFile(QStringLiteral(":/icons/%1-%2.png").arg(id).arg(size), QSize(size, size));
    return built;
}

bool DesktopIdentity::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PlatformSurface && qobject_cast<QWindow*>(watched)
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceCreated)
        forgetName();
    return false;
}

void DesktopIdentity::forgetName()
{
    if (!namesWindows)
        return;
    // The browser or dialler a link starts must not pass for this app in the dock.
    namesWindows = false;
    qunsetenv(resourceName);
    qApp->removeEventFilter(this);
}
