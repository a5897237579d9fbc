#include "Platform/Shell/BackKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

BackKeys::BackKeys(QWidget* window, std::function<bool()> handler)
    : QObject(window)
    , window(window)
    , handler(std::move(handler))
{
    // Seen at the application, because key presses go to whichever widget has the focus and a
    // focused list or button would take Escape or Alt+Left for itself.
    qApp->installEventFilter(this);
}

BackKeys::~BackKeys()
{
    qApp->removeEventFilter(this);
}

bool BackKeys::isBackKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Back:
        return true;
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
        return modifiers == Qt::AltModifier;
    default:
        return false;
    }
}

bool BackKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isBackKey(key))
        return false;
    // Held down, the key repeats; it goes back once, not once per repeat.
    if (key->isAutoRepeat())
        return swallowRelease;
    if (type == QEvent::KeyRelease)
        return std::exchange(swallowRelease, false);
    // A widget that has a use for the key (a name box closing its suggestions) claims it the way
    // Qt asks before a shortcut fires, and keeps it.
    QKeyEvent claim(QEvent::ShortcutOverride, key->key(), key->modifiers());
    claim.ignore();
    QCoreApplication::sendEvent(watched, &claim);
    if (claim.isAccepted())
        return false;
    swallowRelease = handler();
    return swallowRelease;
}
