#include "Platform/Shell/Stacking.h"

#include <QWidget>

namespace {
// The widget and its ancestors, the outermost first.
QList<const QWidget*> lineage(const QWidget* widget)
{
    QList<const QWidget*> chain;
    for (; widget; widget = widget->parentWidget())
        chain.prepend(widget);
    return chain;
}

bool isAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<const QWidget*> up = lineage(upper);
    const QList<const QWidget*> low = lineage(lower);
    qsizetype depth = 0;
    while (depth < up.size() && depth < low.size() && up.at(depth) == low.at(depth))
        ++depth;
    // One holds the other: the one inside is painted over it.
    if (depth == up.size() || depth == low.size())
        return depth == low.size() && depth < up.size();
    // Two windows, or siblings under the nearest common parent: the later child is on top.
    if (depth == 0)
        return false;
    const QObjectList& siblings = up.at(depth - 1)->children();
    return siblings.indexOf(up.at(depth)) > siblings.indexOf(low.at(depth));
}
} // namespace

QWidget* topmostOf(const QList<QWidget*>& widgets)
{
    QWidget* top = nullptr;
    for (QWidget* widget : widgets) {
        if (!top || isAbove(widget, top))
            top = widget;
    }
    return top;
}
