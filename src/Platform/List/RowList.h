#pragma once

#include "Platform/List/RowWidget.h"
#include "Platform/Shell/FingerSpeed.h"
#include "Platform/Shell/Fling.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <utility>

// A virtualised list of fixed-height rows. It asks its factory for rows only for what is
// visible plus a small margin and recycles them while scrolling. A tap, by mouse or by touch, is
// delivered to the tapped control first, then the list selects the row and emits rowTapped.
// New data never breaks the finger's gesture: a pressed item stays pressed where the new data
// holds it (found by value), a drag goes on under the finger and a fling keeps running; a press
// whose item is gone ends without a tap.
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
    // Home, End, Page Up and Page Down move the list to its top, its end or by a page; true when
    // key is one of them.
    bool scrollByKey(int key);

Q_SIGNALS:
    void rowTapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRange();
    void layoutRows();
    void refill(RowWidget* kept, int keptIndex);
    int indexOf(const QVariant& item, int near) const;
    std::pair<int, int> wantedRange() const;
    void placeRows();
    RowWidget* makeRow();
    void drop(RowWidget* row);
    void watch(QObject* object);
    int rowAt(const QPoint& viewportPos) const;
    void updateHighlights();
    void beginPress(const QPoint& global, quint64 timestamp, bool onRowItself);
    void followPress(const QPoint& global, quint64 timestamp);
    void endPress(quint64 timestamp);
    void endTouch(const QEvent* event);
    void cancelPress();
    void dropOrphan();
    void startFling(double pixelsPerSecond);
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
    // The press went to the row itself, not to a control of the row that shows its own press.
    bool onRow = false;
    // The press came while a fling ran: it only stops the fling.
    bool stopsFling = false;
    // New data no longer holds the pressed item under the finger: the press ends without a tap.
    bool tapCancelled = false;
    bool forwardingTouch = false;
    QPoint pressGlobal;
    quint64 pressTime = 0;
    int pressOffset = 0;
    int pressedIndex = -1;
    QVariant pressedItem;
    // The row replaced under the finger: kept, hidden, until the finger lifts, since the
    // rest of the gesture is still delivered to it.
    QPointer<RowWidget> orphan;
    QPoint lastGlobal;
    quint64 lastTime = 0;
    FingerSpeed fingerSpeed;

    int flingTimer = 0;
    Fling fling;
    int flingFrom = 0;
    QElapsedTimer flingClock;
};
