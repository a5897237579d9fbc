#pragma once

#include <QList>

class QWidget;

// The widget of a list painted above all the others (a child above its parent, a later sibling
// above an earlier one, as raise() leaves them), or null for an empty list.
QWidget* topmostOf(const QList<QWidget*>& widgets);
