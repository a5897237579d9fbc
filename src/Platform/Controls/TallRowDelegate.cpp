/*
 * Takes the style's own size hint for a row and raises only its height to the given minimum, so
 * taller rows and all widths stay as they were.
 */
#include "Platform/Controls/TallRowDelegate.h"

#include <algorithm>

TallRowDelegate::TallRowDelegate(int minimumHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , minimumHeight(minimumHeight)
{
}

QSize TallRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {natural.width(), std::max(natural.height(), minimumHeight)};
}
