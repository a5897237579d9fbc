#include "Platform/List/RowList.h"

#include "Platform/Shell/ScrollFeel.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {
// Rows materialised beyond each edge of the visible range, so a small scroll needs no new row.
constexpr int marginRows = 2;
constexpr int frameMilliseconds = 16;

// The list takes touches itself; a mouse event made from a touch would act a second time.
bool fromTouch(const QMouseEvent* event)
{
    return event->source() != Qt::MouseEventNotSynthesized;
}

QPoint touchPoint(const QEvent* event)
{
    const auto* touch = static_cast<const QTouchEvent*>(event);
    return touch->points().isEmpty() ? QPoint()
                                     : touch->points().first().globalPosition().toPoint();
}
} // namespace

RowList::RowList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

RowList::~RowList()
{
    for (RowWidget* row : std::as_const(shown))
        row->removedFromContainer();
    for (RowWidget* row : std::as_const(spare))
        row->removedFromContainer();
    if (orphan)
        orphan->removedFromContainer();
}

void RowList::setRowFactory(RowFactory rowFactory)
{
    for (RowWidget* row : std::exchange(shown, {}))
        drop(row);
    for (RowWidget* row : std::exchange(spare, {}))
        drop(row);
    dropOrphan();
    factory = std::move(rowFactory);
    layoutRows();
}

void RowList::setRowHeight(int pixels)
{
    height = std::max(1, pixels);
    updateRange();
    layoutRows();
}

void RowList::setRows(int count, std::function<QVariant(int)> items)
{
    RowWidget* pressedRow = pressing ? shown.take(pressedIndex) : nullptr;
    itemAt = std::move(items);
    rowCount = itemAt ? std::max(0, count) : 0;
    selected = -1;

    QScrollBar* bar = verticalScrollBar();
    replacing = true;
    updateRange();
    int kept = pressedRow ? indexOf(pressedItem, pressedIndex) : -1;
    if (kept >= 0) {
        // The list moves with the pressed item, so that the finger stays on it.
        const int shift = (kept - pressedIndex) * height;
        const int offset = std::clamp(bar->value() + shift, bar->minimum(), bar->maximum());
        const int fingerY = viewport()->mapFromGlobal(lastGlobal).y();
        const bool underFinger = (qint64(offset) + fingerY) / height == kept;
        if (underFinger || dragging) {
            bar->setValue(offset);
            pressOffset += shift;
        } else {
            kept = -1;
        }
    }
    replacing = false;
    if (pressedRow && kept < 0) {
        // The row under the finger would show another item: it must not take the release.
        orphan = pressedRow;
        orphan->hide();
        tapCancelled = true;
    }
    pressedIndex = kept;
    refill(kept >= 0 ? pressedRow : nullptr, kept);
}

QVariant RowList::selectedItem() const
{
    if (selected < 0 || selected >= rowCount)
        return {};
    return itemAt(selected);
}

void RowList::setSelectedIndex(int index)
{
    selected = index >= 0 && index < rowCount ? index : -1;
    updateHighlights();
}

RowWidget* RowList::rowWidgetAt(int index) const
{
    return shown.value(index, nullptr);
}

QList<RowWidget*> RowList::rowWidgets() const
{
    return shown.values();
}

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
    updateRange();
    layoutRows();
}

void RowList::scrollContentsBy(int, int)
{
    layoutRows();
}

void RowList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || fromTouch(event)) {
        event->ignore();
        return;
    }
    beginPress(event->globalPosition().toPoint(), event->timestamp(), true);
    event->accept();
}

void RowList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap arrives as a double-click instead of a press: it is a tap all the same.
    mousePressEvent(event);
}

void RowList::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing || !(event->buttons() & Qt::LeftButton) || fromTouch(event)) {
        event->ignore();
        return;
    }
    followPress(event->globalPosition().toPoint(), event->timestamp());
    event->accept();
}

void RowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressing || fromTouch(event)) {
        event->ignore();
        return;
    }
    event->accept();
    endPress(event->timestamp());
}

bool RowList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        beginPress(touchPoint(event), static_cast<QTouchEvent*>(event)->timestamp(), true);
        break;
    case QEvent::TouchUpdate:
        if (pressing)
            followPress(touchPoint(event), static_cast<QTouchEvent*>(event)->timestamp());
        break;
    case QEvent::TouchEnd:
        endTouch(event);
        break;
    case QEvent::TouchCancel:
        cancelPress();
        break;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
    event->accept();
    return true;
}

void RowList::wheelEvent(QWheelEvent* event)
{
    stopFling();
    QAbstractScrollArea::wheelEvent(event);
}

void RowList::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != flingTimer) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const double seconds = flingClock.elapsed() / 1000.0;
    const double travelled = fling.distanceAt(seconds);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(std::lround(flingFrom + travelled)));
    const bool atEnd = (travelled < 0 && bar->value() <= bar->minimum())
        || (travelled > 0 && bar->value() >= bar->maximum());
    if (atEnd || seconds >= fling.duration())
        stopFling();
}

bool RowList::eventFilter(QObject* watched, QEvent* event)
{
    // Rows and their children are watched so that presses and moves a child accepts still
    // drag the list. A mouse release is left to travel up to the viewport, so the child's
    // handler always runs before the list's. A touch ends only at the control that took it,
    // so the list hands it on to that control first and then acts itself.
    if (watched->isWidgetType() && viewport()->isAncestorOf(static_cast<QWidget*>(watched))) {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            watch(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || fromTouch(mouse))
                break;
            beginPress(mouse->globalPosition().toPoint(), mouse->timestamp(), false);
            if (stopsFling)
                return true;
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressing && (mouse->buttons() & Qt::LeftButton) && !fromTouch(mouse))
                followPress(mouse->globalPosition().toPoint(), mouse->timestamp());
            break;
        }
        case QEvent::TouchBegin:
            beginPress(touchPoint(event), static_cast<QTouchEvent*>(event)->timestamp(), false);
            if (stopsFling) {
                event->accept();
                return true;
            }
            break;
        case QEvent::TouchUpdate:
            if (pressing)
                followPress(touchPoint(event), static_cast<QTouchEvent*>(event)->timestamp());
            break;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (forwardingTouch)
                break;
            forwardingTouch = true;
            QCoreApplication::sendEvent(watched, event);
            forwardingTouch = false;
            if (event->type() == QEvent::TouchCancel) {
                cancelPress();
            } else {
                endTouch(event);
            }
            return true;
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
        RowWidget* row = spare.isEmpty() ? makeRow() : spare.takeLast();
        if (!row)
            break;
        row->setRowData(itemAt(index));
        shown.insert(index, row);
    }
    placeRows();
}

void RowList::refill(RowWidget* kept, int keptIndex)
{
    // New data: every row in the range gets its item again (a row keeps its index where it
    // can), and the rows the new data does not need are dropped for good. The pressed row
    // already holds its item at its new index.
    QMap<int, RowWidget*> old = std::exchange(shown, {});
    QList<RowWidget*> pool = std::exchange(spare, {});
    if (kept)
        shown.insert(keptIndex, kept);
    const auto [first, last] = wantedRange();
    for (int index = first; index <= last; ++index) {
        if (shown.contains(index))
            continue;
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
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (it.value() != kept)
            it.value()->setRowData(itemAt(it.key()));
    }
    placeRows();
}

int RowList::indexOf(const QVariant& item, int near) const
{
    // Searched outwards from where it was: an update moves an item by a few rows at most.
    if (!item.isValid())
        return -1;
    for (int step = 0; near - step >= 0 || near + step < rowCount; ++step) {
        if (near + step < rowCount && itemAt(near + step) == item)
            return near + step;
        if (step > 0 && near - step >= 0 && near - step < rowCount && itemAt(near - step) == item)
            return near - step;
    }
    return -1;
}

std::pair<int, int> RowList::wantedRange() const
{
    if (!factory)
        return {0, -1};
    const int offset = verticalScrollBar()->value();
    const int visible = std::max(1, viewport()->height());
    const int first = std::max(0, offset / height - marginRows);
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
    row->setParent(viewport());
    watch(row);
    return row;
}

void RowList::drop(RowWidget* row)
{
    row->removedFromContainer();
    row->hide();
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
    const qint64 index = (qint64(verticalScrollBar()->value()) + viewportPos.y()) / height;
    return index < rowCount ? int(index) : -1;
}

bool RowList::scrollByKey(int key)
{
    QScrollBar* bar = verticalScrollBar();
    std::optional<QAbstractSlider::SliderAction> action;
    switch (key) {
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    default:
        return false;
    }
    stopFling();
    bar->triggerAction(*action);
    return true;
}

void RowList::keyPressEvent(QKeyEvent* event)
{
    if (!scrollByKey(event->key()))
        QAbstractScrollArea::keyPressEvent(event);
}

void RowList::updateHighlights()
{
    // One row at most: the row a finger rests on, else the selected row.
    const bool rowPressed = pressing && onRow && !dragging && !stopsFling && !tapCancelled;
    const int pressed = rowPressed ? pressedIndex : -1;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        RowWidget::Highlight look = RowWidget::Highlight::None;
        if (pressed >= 0) {
            if (it.key() == pressed)
                look = RowWidget::Highlight::Pressed;
        } else if (it.key() == selected) {
            look = RowWidget::Highlight::Selected;
        }
        it.value()->setHighlight(look);
    }
}

void RowList::beginPress(const QPoint& global, quint64 timestamp, bool onRowItself)
{
    // The same press may arrive more than once on its way up (control, row, viewport); a later
    // arrival only learns that no control took it.
    if (pressing && global == pressGlobal && timestamp == pressTime) {
        onRow = onRow || onRowItself;
        updateHighlights();
        return;
    }
    stopsFling = flingTimer != 0;
    stopFling();
    dropOrphan();
    pressing = true;
    dragging = false;
    tapCancelled = false;
    onRow = onRowItself;
    pressGlobal = global;
    pressTime = timestamp;
    lastGlobal = global;
    lastTime = timestamp;
    fingerSpeed.start(global.y(), timestamp);
    pressOffset = verticalScrollBar()->value();
    pressedIndex = rowAt(viewport()->mapFromGlobal(global));
    pressedItem = pressedIndex >= 0 ? itemAt(pressedIndex) : QVariant();
    updateHighlights();
}

void RowList::followPress(const QPoint& global, quint64 timestamp)
{
    if (global == lastGlobal && timestamp == lastTime)
        return;
    const QPoint moved = global - pressGlobal;
    if (!dragging && moved.manhattanLength() >= QApplication::startDragDistance()) {
        dragging = true;
        updateHighlights();
    }
    fingerSpeed.follow(global.y(), timestamp);
    lastGlobal = global;
    lastTime = timestamp;
    if (dragging)
        verticalScrollBar()->setValue(pressOffset - moved.y());
}

void RowList::endPress(quint64 timestamp)
{
    if (!pressing)
        return;
    pressing = false;
    const bool dragged = std::exchange(dragging, false);
    const bool tap = !dragged && !stopsFling && !tapCancelled;
    const int index = std::exchange(pressedIndex, -1);
    pressedItem = {};
    dropOrphan();
    if (dragged) {
        updateHighlights();
        // The row held for the press goes once this release is over, not under it.
        QMetaObject::invokeMethod(this, &RowList::layoutRows, Qt::QueuedConnection);
        // The lift counts as the finger's last sample: a finger that rested does not fling.
        fingerSpeed.follow(lastGlobal.y(), timestamp);
        startFling(-fingerSpeed.pixelsPerSecond());
        return;
    }
    if (!tap || index < 0) {
        updateHighlights();
        return;
    }
    // The tapped control has already had its release; now the list selects and reports.
    setSelectedIndex(index);
    emit rowTapped(index);
}

void RowList::endTouch(const QEvent* event)
{
    // The finger may have moved since the last update: the lift point counts.
    const quint64 timestamp = static_cast<const QTouchEvent*>(event)->timestamp();
    if (pressing)
        followPress(touchPoint(event), timestamp);
    endPress(timestamp);
}

void RowList::cancelPress()
{
    pressing = false;
    dragging = false;
    pressedIndex = -1;
    pressedItem = {};
    dropOrphan();
    updateHighlights();
    QMetaObject::invokeMethod(this, &RowList::layoutRows, Qt::QueuedConnection);
}

void RowList::dropOrphan()
{
    if (RowWidget* row = orphan.data()) {
        orphan.clear();
        drop(row);
    }
}

void RowList::startFling(double pixelsPerSecond)
{
    fling = Fling(pixelsPerSecond, ScrollFeel::pixelsPerMeter(viewport()));
    if (!fling.moves())
        return;
    flingFrom = verticalScrollBar()->value();
    flingClock.start();
    if (!flingTimer)
        flingTimer = startTimer(frameMilliseconds, Qt::PreciseTimer);
}

void RowList::stopFling()
{
    if (flingTimer)
        killTimer(flingTimer);
    flingTimer = 0;
    fling = {};
}
