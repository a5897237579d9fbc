/*
 * Makes titled views with no content, directly or through a factory that keeps its own copy of the
 * title.
 */
#include "PlaceholderView.h"

PlaceholderView::PlaceholderView(const QString& title, QWidget* parent)
    : View(parent)
{
    setTitle(title);
}

ViewFactory PlaceholderView::factory(const QString& title)
{
    return [title] { return new PlaceholderView(title); };
}
