#pragma once

class QEvent;

// Whether an event is the user's own input (a press, a move, a wheel turn, a touch, a key, a
// context menu): what a modal layer swallows when it is meant for anything beneath it.
bool isUserInput(const QEvent* event);
