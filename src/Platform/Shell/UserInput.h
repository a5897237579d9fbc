#pragma once

class QEvent;
class QObject;

// Whether an event is the user's own input (a press, a move, a wheel turn, a touch, a key, a
// context menu): what a modal layer swallows when it is meant for anything beneath it.
bool isUserInput(const QEvent* event);

// Whether an object is where a key press is first delivered: the focused widget, or the active
// window when nothing has the focus. A press left alone there travels on to its parents, and an
// application-wide filter sees it again at each of them.
bool isKeyTarget(const QObject* object);
