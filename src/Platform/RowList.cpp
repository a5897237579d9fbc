/*
 * Shows a long list of equally high rows with widgets for little more than the visible ones,
 * reusing them as the list scrolls. The scroll bar's value is turned into a range of indexes;
 * layoutRows() brings the shown rows in line with it and parks the others in spare, while refill()
 * does so for new data. Presses and moves arrive from the viewport and, through an event filter,
 * from the rows and their children. They end as a tap or a drag, and a quick drag runs on as a
 * timer-driven fling. Dragging and flinging only set the scroll bar, which calls back into
 * scrollContentsBy().
 */
#include "Platform/RowList.h"

#include "Platform/Density.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// Rows materialised beyond each edge of the visible range, so a small scroll needs no new row.
constexpr int marginRows = 2;
// Deceleration time constant of a fling, in seconds.
constexpr double flingTimeConstant = 0.325;
// A finger that rested this long before lifting does not fling.
constexpr quint64 restMilliseconds = 100;
// About 60 steps a second.
constexpr int frameMilliseconds = 16;
} // namespace

RowList::RowList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
}

RowList::~RowList()
{
    // Rows are only told here. They are children of the viewport, so Qt deletes them with it.
    for (RowWidget* row : std::as_const(shown))
        row->removedFromContainer();
    for (RowWidget* row : std::as_const(spare))
        row->removedFromContainer();
}

// Rows of the old factory cannot serve the new one, so shown and spare rows are all dropped before
// new ones are made.
void RowList::setRowFactory(RowFactory rowFactory)
{
    for (RowWidget* row : std::exchange(shown, {}))
        drop(row);
    for (RowWidget* row : std::exchange(spare, {}))
        drop(row);
    factory = std::move(rowFactory);
    layoutRows();
}

void RowList::setRowHeight(int pixels)
{
    // At least 1, because the row arithmetic divides by the height.
    height = std::max(1, pixels);
    updateRange();
    // Needed even after updateRange(): when the scroll value stays the same, no scroll callback
    // comes, yet every row has to move.
    layoutRows();
}

void RowList::setRows(int count, std::function<QVariant(int)> items)
{
    stopFling();
    // A press under way is forgotten, so its release does not tap a row of the new data.
    pressing = false;
    dragging = false;
    pressedIndex = -1;
    selected = -1;
    itemAt = std::move(items);
    // Without an item function the list counts as empty, so itemAt is not called.
    rowCount = itemAt ? std::max(0, count) : 0;
    // A shorter list can pull the scroll value back, which calls layoutRows() at once. The flag
    // holds that off until refill() can treat all rows together.
    replacing = true;
    updateRange();
    replacing = false;
    refill();
}

QVariant RowList::selectedItem() const
{
    if (selected < 0 || selected >= rowCount)
        return {};
    return itemAt(selected);
}

void RowList::setSelectedIndex(int index)
{
    // An index out of range clears the selection. No signal is emitted here, only for taps.
    selected = index >= 0 && index < rowCount ? index : -1;
    updateHighlights();
}

// Null for a row that has no widget at the moment, which is usual for rows far outside the view.
RowWidget* RowList::rowWidgetAt(int index) const
{
    return shown.value(index, nullptr);
}

QList<RowWidget*> RowList::rowWidgets() const
{
    return shown.values();
}

// Scrolls no further than needed: a row above the view goes to its top edge, one below to its
// bottom edge. With rows of 50 in a view of 200 at offset 0, row 10 spans 500 to 550 and the
// offset becomes 350.
void RowList::scrollToIndex(int index)
{
    if (index < 0 || index >= rowCount)
        return;
    QScrollBar* bar = verticalScrollBar();
    const qint64 top = qint64(index) * height;
    const int visible = viewport()->height();
    if (top < bar->value())
        bar->setValue(int(top));
    else if (top + height > bar->value() + visible)
        bar->setValue(int(std::min<qint64>(top + height - visible, bar->maximum())));
}

void RowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range comes first, as it may change the offset that the layout reads.
    updateRange();
    layoutRows();
}

// The distances are ignored and the base class is not called: each row is placed from its index
// and the current offset.
void RowList::scrollContentsBy(int, int)
{
    layoutRows();
}

void RowList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    beginPress(event->globalPosition().toPoint(), event->timestamp());
    event->accept();
}

void RowList::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    followPress(event->globalPosition().toPoint(), event->timestamp());
    event->accept();
}

void RowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressing) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared before anything else, so that the highlights and the later layout no longer count a
    // row as pressed.
    pressing = false;
    pressedIndex = -1;
    if (std::exchange(dragging, false)) {
        updateHighlights();
        // The row held for the press goes once this release is over, not under it.
        QMetaObject::invokeMethod(this, &RowList::layoutRows, Qt::QueuedConnection);
        const bool rested = event->timestamp() - lastTime > restMilliseconds;
        // The content follows the finger, so the offset runs the other way: a finger moving up at
        // -800 pixels a second flings the offset at +800.
        if (!rested)
            startFling(-fingerSpeed);
        return;
    }
    // The tapped control has already had its release; now the list selects and reports.
    const int index = rowAt(event->position().toPoint());
    // The release was outside the view's height or below the last row.
    if (index < 0) {
        updateHighlights();
        return;
    }
    // The selection is set before the signal, so receivers already find it, and nothing here reads
    // the list afterwards.
    setSelectedIndex(index);
    emit rowTapped(index);
}

void RowList::wheelEvent(QWheelEvent* event)
{
    // Otherwise the next fling step would put the list back on the fling's own position and undo
    // the wheel.
    stopFling();
    QAbstractScrollArea::wheelEvent(event);
}

void RowList::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != flingTimer) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Real elapsed time keeps the speed even when timer steps come late. The cap of 50 ms stops a
    // stalled event loop from causing a leap.
    const double seconds = std::min(flingClock.restart(), qint64(50)) / 1000.0;
    flingPos += flingSpeed * seconds;
    // A step of 16 ms keeps about 95 percent of the speed: exp(-0.016 / 0.325) is 0.952.
    flingSpeed *= std::exp(-seconds / flingTimeConstant);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(qRound(flingPos));
    // Only the end being approached counts, so a fling can start away from either end.
    const bool atEnd = (flingSpeed < 0 && bar->value() <= bar->minimum())
        || (flingSpeed > 0 && bar->value() >= bar->maximum());
    if (atEnd || std::abs(flingSpeed) < Density::px(20))
        stopFling();
}

bool RowList::eventFilter(QObject* watched, QEvent* event)
{
    // Rows and their children are watched so that presses and moves a child accepts still
    // highlight and drag the list. A release is left to travel up to the viewport, so the
    // child's handler always runs before the list's.
    if (watched->isWidgetType() && viewport()->isAncestorOf(static_cast<QWidget*>(watched))) {
        switch (event->type()) {
        // Widgets that a row gains later are watched as well. Both events may name the same child,
        // but installing a filter again does not add a second one.
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            watch(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                beginPress(mouse->globalPosition().toPoint(), mouse->timestamp());
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressing && (mouse->buttons() & Qt::LeftButton))
                followPress(mouse->globalPosition().toPoint(), mouse->timestamp());
            break;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void RowList::updateRange()
{
    const int visible = viewport()->height();
    const qint64 total = qint64(rowCount) * height;
    // Computed in 64 bits, since count times height can exceed an int. Ten rows of 50 in a view of
    // 200 give 300; a list shorter than the view gives 0.
    const qint64 maximum = std::clamp<qint64>(total - visible, 0, std::numeric_limits<int>::max());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(maximum));
    bar->setPageStep(std::max(1, visible));
    bar->setSingleStep(height);
}

void RowList::layoutRows()
{
    if (replacing)
        return;
    const auto [first, last] = wantedRange();
    // The pressed row stays until the finger lifts, even scrolled out of sight: the widget the
    // press went to keeps receiving the moves, and recycling would destroy it under them.
    const int held = pressing ? pressedIndex : -1;
    // Rows out of range leave first, so that the loop below can reuse their widgets.
    for (auto it = shown.begin(); it != shown.end();) {
        if ((it.key() < first || it.key() > last) && it.key() != held) {
            it.value()->hide();
            spare.append(it.value());
            it = shown.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (shown.contains(index))
            continue;
        // If the factory returns null, filling stops, and the rows already there are still placed.
        RowWidget* row = spare.isEmpty() ? makeRow() : spare.takeLast();
        if (!row)
            break;
        // A reused widget still carries the data of its former index until this call.
        row->setRowData(itemAt(index));
        shown.insert(index, row);
    }
    placeRows();
}

void RowList::refill()
{
    // New data: every row in the range gets its item again (a row keeps its index where it
    // can), and the rows the new data does not need are dropped for good.
    QMap<int, RowWidget*> old = std::exchange(shown, {});
    QList<RowWidget*> pool = std::exchange(spare, {});
    const auto [first, last] = wantedRange();
    // Rows that keep their index are taken out first; what remains in old is then free to fill the
    // gaps.
    for (int index = first; index <= last; ++index) {
        if (RowWidget* row = old.take(index))
            shown.insert(index, row);
    }
    pool.append(old.values());
    for (int index = first; index <= last; ++index) {
        if (shown.contains(index))
            continue;
        RowWidget* row = pool.isEmpty() ? makeRow() : pool.takeLast();
        if (!row)
            break;
        shown.insert(index, row);
    }
    for (RowWidget* row : std::as_const(pool))
        drop(row);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        it.value()->setRowData(itemAt(it.key()));
    placeRows();
}

// The first and last index to hold, both inclusive; a last below the first means none. With rows
// of 50, offset 120 and a view of 200, rows 2 to 6 are visible and the margin makes it 0 to 8.
std::pair<int, int> RowList::wantedRange() const
{
    if (!factory)
        return {0, -1};
    const int offset = verticalScrollBar()->value();
    const int visible = std::max(1, viewport()->height());
    const int first = std::max(0, offset / height - marginRows);
    // The -1 makes the last visible pixel count: at offset 0 a view of 200 ends in row 3, not 4.
    const int last = std::min(rowCount - 1, (offset + visible - 1) / height + marginRows);
    return {first, last};
}

void RowList::placeRows()
{
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        it.value()->setGeometry(0, int(qint64(it.key()) * height - offset), width, height);
        it.value()->show();
    }
    updateHighlights();
}

RowWidget* RowList::makeRow()
{
    RowWidget* row = factory();
    if (!row)
        return nullptr;
    // The viewport now owns the row. Changing the parent hides a widget, so placeRows() shows it
    // again.
    row->setParent(viewport());
    watch(row);
    return row;
}

void RowList::drop(RowWidget* row)
{
    row->removedFromContainer();
    row->hide();
    // Deleted later because the row may be handling an event right now, as when a tap leads to
    // setRows().
    row->deleteLater();
}

void RowList::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

int RowList::rowAt(const QPoint& viewportPos) const
{
    if (viewportPos.y() < 0 || viewportPos.y() >= viewport()->height())
        return -1;
    // Below the end of a short list the quotient reaches rowCount or more, which counts as no row.
    const qint64 index = (qint64(verticalScrollBar()->value()) + viewportPos.y()) / height;
    return index < rowCount ? int(index) : -1;
}

void RowList::updateHighlights()
{
    // Once a press turns into a drag, its row loses the highlight.
    const int pressed = pressing && !dragging ? pressedIndex : -1;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        it.value()->setHighlighted(it.key() == selected || it.key() == pressed);
}

void RowList::beginPress(const QPoint& global, quint64 timestamp)
{
    // The same press may arrive more than once on its way up (child, row, viewport); each
    // arrival leaves the same state.
    stopFling();
    pressing = true;
    dragging = false;
    // Global positions are used because the events come from different widgets, and rows move
    // under the finger.
    pressGlobal = global;
    lastGlobal = global;
    lastTime = timestamp;
    fingerSpeed = 0;
    pressOffset = verticalScrollBar()->value();
    pressedIndex = rowAt(viewport()->mapFromGlobal(global));
    updateHighlights();
}

void RowList::followPress(const QPoint& global, quint64 timestamp)
{
    // The same move can also arrive from child, row and viewport; repeats are skipped.
    if (global == lastGlobal && timestamp == lastTime)
        return;
    const QPoint moved = global - pressGlobal;
    if (!dragging && moved.manhattanLength() >= QApplication::startDragDistance()) {
        dragging = true;
        updateHighlights();
    }
    // Equal timestamps would divide by zero. The new speed weighs 0.7, so two moves at 1000 after
    // a standstill give 700, then 910.
    if (timestamp > lastTime) {
        const double speed = (global.y() - lastGlobal.y()) * 1000.0 / double(timestamp - lastTime);
        fingerSpeed = 0.7 * speed + 0.3 * fingerSpeed;
    }
    lastGlobal = global;
    lastTime = timestamp;
    // Counted from where the press began, not from the last move, so the list meets the finger
    // again after being dragged past an end.
    if (dragging)
        verticalScrollBar()->setValue(pressOffset - moved.y());
}

void RowList::startFling(double speed)
{
    const double limit = Density::px(5000);
    speed = std::clamp(speed, -limit, limit);
    if (std::abs(speed) < Density::px(150))
        return;
    flingSpeed = speed;
    // Kept as a fraction, because the scroll bar holds whole pixels and slow steps would lose
    // their remainder.
    flingPos = verticalScrollBar()->value();
    flingClock.start();
    if (!flingTimer)
        flingTimer = startTimer(frameMilliseconds, Qt::PreciseTimer);
}

void RowList::stopFling()
{
    if (flingTimer)
        killTimer(flingTimer);
    // Zero marks that no timer runs, which startFling() checks before starting one.
    flingTimer = 0;
    flingSpeed = 0;
}
