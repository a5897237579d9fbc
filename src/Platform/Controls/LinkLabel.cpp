/*
 * Turns left presses and a few keys on a text label into one tapped signal. The tracker gets the
 * press, move and release in turn, and its answer at the release, with the button and the
 * pointer's place, decides whether it was a tap.
 */
#include "Platform/Controls/LinkLabel.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/Shell/Density.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(Density::px(TapIcon::minimumTargetUnits));
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // Not passed on to QLabel, the press stays accepted, so the release comes here too.
    tracker.press(event->globalPosition().toPoint());
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    tracker.follow(event->globalPosition().toPoint());
    QLabel::mouseMoveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // release() stands first so that the tracker hears of the release whatever the button or
    // place.
    const bool tap = tracker.release() && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (tap)
        Q_EMIT tapped();
    else
        QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            Q_EMIT tapped();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
