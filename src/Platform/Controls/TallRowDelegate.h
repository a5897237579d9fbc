#pragma once

#include <QStyledItemDelegate>

// Draws item views' rows as usual, but never lower than a finger needs.
class TallRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TallRowDelegate(int minimumHeight, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int minimumHeight;
};
