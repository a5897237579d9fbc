#pragma once

#include "Platform/RowWidget.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QVariant>
#include <functional>

// A virtualised list of fixed-height rows. It asks its factory for rows only for what is
// visible plus a small margin and recycles them while scrolling. A tap is delivered to the
// tapped control first, then the list selects the row and emits rowTapped.
class RowList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);
    ~RowList() override;

    void setRowFactory(RowFactory factory);
    void setRowHeight(int pixels);
    int rowHeight() const { return height; }

    // The list's data: count items, each produced on demand by itemAt.
    void setRows(int count, std::function<QVariant(int)> itemAt);
    int count() const { return rowCount; }

    int selectedIndex() const { return selected; }
    QVariant selectedItem() const;
    void setSelectedIndex(int index);

    // The row widget showing index, or null when that row is not materialised.
    RowWidget* rowWidgetAt(int index) const;
    // Every row widget that currently exists, in index order.
    QList<RowWidget*> rowWidgets() const;
    void scrollToIndex(int index);

Q_SIGNALS:
    void rowTapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    RowFactory factory;
    std::function<QVariant(int)> itemAt;
    int rowCount = 0;
    int height = 80;
    int selected = -1;
};
