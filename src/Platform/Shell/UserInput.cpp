/*
 * Two stateless tests for event filters: one sorts events by type, the other compares an object
 * with the current keyboard focus.
 */
#include "Platform/Shell/UserInput.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool isKeyTarget(const QObject* object)
{
    // The focus is looked up afresh on each call. With neither a focused widget nor an active
    // window, only a null object matches.
    const QWidget* focused = QApplication::focusWidget();
    return object == (focused ? focused : QApplication::activeWindow());
}
