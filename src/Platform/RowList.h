#pragma once

#include "Platform/RowWidget.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QVariant>
#include <functional>
#include <utility>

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRange();
    void layoutRows();
    void refill();
    std::pair<int, int> wantedRange() const;
    void placeRows();
    RowWidget* makeRow();
    void drop(RowWidget* row);
    void watch(QObject* object);
    int rowAt(const QPoint& viewportPos) const;
    void updateHighlights();
    void beginPress(const QPoint& global, quint64 timestamp);
    void followPress(const QPoint& global, quint64 timestamp);
    void startFling(double speed);
    void stopFling();

    RowFactory factory;
    std::function<QVariant(int)> itemAt;
    int rowCount = 0;
    int height = 80;
    int selected = -1;

    // Materialised rows by index, and rows kept aside for reuse.
    QMap<int, RowWidget*> shown;
    QList<RowWidget*> spare;
    bool replacing = false;

    // The press in progress: where it began, and how the finger moved since.
    bool pressing = false;
    bool dragging = false;
    QPoint pressGlobal;
    int pressOffset = 0;
    int pressedIndex = -1;
    QPoint lastGlobal;
    quint64 lastTime = 0;
    double fingerSpeed = 0;

    int flingTimer = 0;
    double flingSpeed = 0;
    double flingPos = 0;
    QElapsedTimer flingClock;
};
