/*
 * Filters events at the application object, so it meets widgets made after it as well. Each
 * matching show or hide adds one character and one time together, so an index means the same
 * change in both.
 */
#include "ShownTimes.h"

#include <QCoreApplication>
#include <QEvent>

ShownTimes::ShownTimes(const QString& objectName, const QElapsedTimer& clock)
    : name(objectName)
    , clock(clock)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ShownTimes::eventFilter(QObject* watched, QEvent* event)
{
    const bool change = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (change && watched->isWidgetType() && watched->objectName() == name) {
        seen += event->type() == QEvent::Show ? QLatin1Char('+') : QLatin1Char('-');
        times.append(clock.elapsed());
    }
    return QObject::eventFilter(watched, event);
}
