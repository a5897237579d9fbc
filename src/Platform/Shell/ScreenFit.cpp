#include "Platform/Shell/ScreenFit.h"

#include "Platform/Shell/Density.h"
#include "Platform/System/PlatformId.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// Room left around a desktop window for the window frame and the desktop's panels.
constexpr int marginUnits = 48;

QSize turnedLike(QSize size, const QRect& area)
{
    const bool portrait = area.height() > area.width();
    if (portrait != (size.height() > size.width()))
        size.transpose();
    return size;
}
} // namespace

void ScreenFit::fit(QWidget& window)
{
    if (wantsFullScreen()) {
        window.setWindowState(Qt::WindowFullScreen);
        return;
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A minimum larger than the screen would push the tab bar off it.
    window.setMinimumSize(window.minimumSize().boundedTo(available.size()));
    const QSize preferred(Density::px(windowUnits.width()), Density::px(windowUnits.height()));
    // The geometry alone already fills the screen where no window manager maximises.
    window.setGeometry(geometryOn(available, preferred));
    if (isFilling(available, preferred))
        window.setWindowState(Qt::WindowMaximized);
}

QRect ScreenFit::geometryOn(const QRect& available, QSize preferred)
{
    if (isFilling(available, preferred))
        return available;
    QRect window(QPoint(), turnedLike(preferred, available));
    window.moveCenter(available.center());
    return window;
}

bool ScreenFit::isFilling(const QRect& available, QSize preferred)
{
    const int margin = Density::px(marginUnits);
    const QSize wanted = turnedLike(preferred, available) + QSize(margin, margin);
    return wanted.width() > available.width() || wanted.height() > available.height();
}

bool ScreenFit::wantsFullScreen()
{
    const QString code = PlatformId::code();
    return code.startsWith(QStringLiteral("AND")) || code.startsWith(QStringLiteral("IOS"));
}
