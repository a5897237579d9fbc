/*
 * Filters a shared string list model as the user types and runs the suggestion drop-down over it.
 * An edit goes through applyFilter(), which filters at once or on a worker, to show(), which
 * writes the names into the model and opens, closes or places the drop-down. The writing flag
 * marks the box's own writes, so that takeNewNames() reacts only to other changes. While the
 * drop-down is open, an application-wide event filter watches for presses outside it and for
 * changes of the window's place or size.
 */
#include "Platform/Controls/NameBox.h"

#include "Platform/Controls/NameFilter.h"
#include "Platform/Controls/TallRowDelegate.h"
#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Platform/System/ThenOn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QtConcurrent>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {
// From this many names on, a box filters on a worker thread: at a million names one letter
// keeps some 60,000, which takes longer than a frame to gather, and as long to free again.
constexpr qsizetype offThreadNames = 20000;

// What a worker hands back: all the names in order, kept for later runs, and those that match the
// text.
struct Filtered
{
    QStringList sorted;
    QStringList shown;
};
} // namespace

NameBox::NameBox(QWidget* parent)
    : QLineEdit(parent)
{
    // textEdited comes only from the user's edits, so the setText() in accept() starts no filter.
    connect(this, &QLineEdit::textEdited, this, &NameBox::edited);
}

NameBox::~NameBox()
{
    // The next box on this list must find every name again; a box that never filtered it
    // leaves it as it is.
    if (names && filtered) {
        // setStringList() resets the model, which would otherwise lead into takeNewNames() during
        // destruction.
        writing = true;
        names->setStringList(allNames);
    }
    release(std::exchange(shownNames, {}));
    release(std::exchange(sortedNames, {}));
    // The drop-down sits on the window, not on us, while it is open.
    if (popup) {
        popup->hide();
        popup->deleteLater();
    }
}

void NameBox::setDataList(QStringListModel* list)
{
    // A late signal from the old list would make takeNewNames() read the new one as if that had
    // changed.
    if (names)
        names->disconnect(this);
    names = list;
    filterText.clear();
    allNames = names ? names->stringList() : QStringList();
    forgetFilter();
    if (popup)
        popup->setModel(names);
    closeDropDown();
    if (!names)
        return;
    connect(names, &QAbstractItemModel::modelReset, this, &NameBox::takeNewNames);
    connect(names, &QAbstractItemModel::rowsInserted, this, &NameBox::takeNewNames);
    connect(names, &QAbstractItemModel::rowsRemoved, this, &NameBox::takeNewNames);
    connect(names, &QAbstractItemModel::dataChanged, this, &NameBox::takeNewNames);
}

bool NameBox::isDropDownOpen() const
{
    return popup && popup->isVisible();
}

void NameBox::edited(const QString& text)
{
    filterText = text;
    applyFilter(true);
}

void NameBox::applyFilter(bool edit)
{
    if (!names)
        return;
    // A longer text keeps a part of what the shorter one kept.
    const bool narrower
        = !shownText.isEmpty() && filterText.startsWith(shownText, Qt::CaseInsensitive);
    if (!offThread()) {
        if (!sortedReady) {
            sortedNames = NameFilter::sorted(allNames);
            sortedReady = true;
        }
        show(NameFilter::filtered(sortedNames, narrower ? &shownNames : nullptr, filterText),
            filterText, edit);
        return;
    }
    const int run = ++filtering;
    // The worker gets its own references to the lists, since the members may change on this thread
    // while it runs. Sharing makes that cheap.
    const bool ready = sortedReady;
    std::optional<QStringList> from;
    if (narrower)
        from = shownNames;
    // In a shared pointer, so that the names are held once and handed over whole.
    using Result = std::shared_ptr<Filtered>;
    QFuture<Result> work = QtConcurrent::run(
        [ready, names = ready ? sortedNames : allNames, from, text = filterText] {
            auto result = std::make_shared<Filtered>();
            result->sorted = ready ? names : NameFilter::sorted(names);
            result->shown = NameFilter::filtered(result->sorted, from ? &*from : nullptr, text);
            return result;
        });
    thenOn(this, work, [this, run, text = filterText, edit](const Result& result) {
        if (run != filtering) {
            release(std::move(result->shown));
            release(std::move(result->sorted));
            return;
        }
        // Later runs then skip the sort, until forgetFilter() drops the list.
        if (!sortedReady) {
            sortedNames = std::move(result->sorted);
            sortedReady = true;
        }
        // The focus may have gone while the worker ran: the names are still written, but no
        // drop-down opens.
        show(std::move(result->shown), text, edit && hasFocus());
    });
}

void NameBox::show(QStringList shown, const QString& text, bool edit)
{
    // Held until the model has taken the new names; otherwise setStringList() could drop the last
    // reference and free a large list on this thread.
    QStringList former = std::exchange(shownNames, std::move(shown));
    shownText = text;
    writing = true;
    filtered = true;
    names->setStringList(shownNames);
    writing = false;
    release(std::move(former));
    if (edit) {
        if (!text.isEmpty() && names->rowCount() > 0)
            openDropDown();
        else
            closeDropDown();
    } else if (names->rowCount() == 0) {
        closeDropDown();
    } else if (isDropDownOpen()) {
        // A refill opens nothing, but a changed row count changes the height.
        placeDropDown();
    }
}

bool NameBox::offThread() const
{
    return allNames.size() >= offThreadNames;
}

// Callers move their list in, since a reference they kept could be the last one and be freed on
// their own thread. A list below the threshold is simply freed here.
void NameBox::release(QStringList list)
{
    if (list.size() < offThreadNames)
        return;
    // Nothing waits for it: the future is dropped.
    const QFuture<void> freed
        = QtConcurrent::run([list = std::move(list)]() mutable { list = {}; });
    Q_UNUSED(freed);
}

void NameBox::forgetFilter()
{
    // A filter still running was for other names.
    ++filtering;
    sortedReady = false;
    release(std::exchange(sortedNames, {}));
    release(std::exchange(shownNames, {}));
    // A text left here would let the next edit narrow from the old list's names.
    shownText.clear();
}

void NameBox::takeNewNames()
{
    if (writing)
        return;
    // Someone else refilled the list: those are the names from now on, under the current text.
    allNames = names->stringList();
    forgetFilter();
    // An empty text filters nothing out, so the refilled list stands in its own order.
    if (filterText.isEmpty())
        return;
    applyFilter(false);
}

void NameBox::makeDropDown()
{
    if (popup)
        return;
    popup = new QListView(this);
    popup->setObjectName(QStringLiteral("nameBoxDropDown"));
    popup->setModel(names);
    // The box must keep the focus: losing it closes the drop-down, before a click could pick a
    // row.
    popup->setFocusPolicy(Qt::NoFocus);
    popup->viewport()->setFocusPolicy(Qt::NoFocus);
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->setSelectionMode(QAbstractItemView::SingleSelection);
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setUniformItemSizes(true);
    // Laid out a batch at a time between other events: tens of thousands of suggestions would
    // hold the UI thread for milliseconds.
    popup->setLayoutMode(QListView::Batched);
    popup->setItemDelegate(new TallRowDelegate(Density::px(rowUnits), popup));
    ScrollFeel::apply(popup);
    connect(popup, &QListView::clicked, this, &NameBox::pick);
}

void NameBox::openDropDown()
{
    showDropDown(names);
}

void NameBox::showDropDown(QAbstractItemModel* model)
{
    makeDropDown();
    // One view serves both the data list and an offer; the model it holds tells pick() and Enter
    // which of them is showing.
    if (popup->model() != model)
        popup->setModel(model);
    popup->clearSelection();
    popup->setCurrentIndex({});
    placeDropDown();
    if (!popup->isVisible()) {
        // Installed only on the change to visible, to match the removal in closeDropDown().
        qApp->installEventFilter(this);
        popup->show();
    }
    popup->raise();
}

void NameBox::offer(const QStringList& list)
{
    if (list.isEmpty())
        return;
    if (!offered)
        offered = new QStringListModel(this);
    offered->setStringList(list);
    showDropDown(offered);
}

void NameBox::pick(const QModelIndex& index)
{
    if (popup->model() != offered) {
        accept(index.data().toString());
        return;
    }
    // Closed before the signal, as the box may be gone once that returns.
    closeDropDown();
    Q_EMIT offerPicked(index.row());
}

void NameBox::closeDropDown()
{
    // isHidden() rather than isVisible(): with the whole window hidden the view is not visible
    // either, yet the event filter must still be removed.
    if (!popup || popup->isHidden())
        return;
    qApp->removeEventFilter(this);
    popup->hide();
}

void NameBox::placeDropDown()
{
    QWidget* top = window();
    // As a child of the window the drop-down can reach beyond the box's own parent. setParent()
    // hides a widget, so showDropDown() places it before showing it.
    if (popup->parentWidget() != top)
        popup->setParent(top);
    const int count = popup->model()->rowCount();
    // With 9 names and rows 48 high this gives 6 rows, 288 plus the frame above and below; the
    // other names scroll.
    const int rows = std::min(count, maxRows);
    const int rowHeight = count > 0 ? popup->sizeHintForRow(0) : 0;
    const QPoint below = mapTo(top, QPoint(0, height()));
    popup->setGeometry(below.x(), below.y(), width(), rows * rowHeight + 2 * popup->frameWidth());
}

void NameBox::accept(const QString& name)
{
    setText(name);
    closeDropDown();
    Q_EMIT suggestionAccepted(name);
}

QString NameBox::pickFor(const QString& typed) const
{
    const QStringList shown = names->stringList();
    if (shown.isEmpty())
        return typed;
    // Typing "ann" over "Anna" and "Ann" gives "Ann", though "Anna" may stand first.
    const auto named = std::find_if(shown.cbegin(), shown.cend(),
        [&typed](const QString& name) { return name.compare(typed, Qt::CaseInsensitive) == 0; });
    return named != shown.cend() ? *named : shown.first();
}

void NameBox::moveHighlight(int step)
{
    const int count = popup->model()->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = popup->currentIndex();
    // With no highlight, Down starts at the first row and Up at the last. After that the ends
    // hold: with 5 rows, Down on row 4 stays there.
    int row = 0;
    if (current.isValid())
        row = std::clamp(current.row() + step, 0, count - 1);
    else if (step < 0)
        row = count - 1;
    const QModelIndex next = popup->model()->index(row, 0);
    popup->setCurrentIndex(next);
    popup->scrollTo(next);
}

bool NameBox::event(QEvent* event)
{
    // Accepting the override keeps the key from any shortcut; it then arrives as a key press, and
    // keyPressEvent() closes the drop-down.
    if (event->type() == QEvent::ShortcutOverride && isDropDownOpen()
        && BackKeys::isBackKey(static_cast<QKeyEvent*>(event))) {
        // Back closes the suggestions first; the screen stays.
        event->accept();
        return true;
    }
    // Caught here because QWidget::event() uses Tab to move the focus before keyPressEvent() would
    // see it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            closeDropDown();
    }
    return QLineEdit::event(event);
}

void NameBox::keyPressEvent(QKeyEvent* event)
{
    if (isDropDownOpen() && BackKeys::isBackKey(event)) {
        closeDropDown();
        return;
    }
    if (isDropDownOpen()) {
        switch (event->key()) {
        case Qt::Key_Down:
            moveHighlight(1);
            return;
        case Qt::Key_Up:
            moveHighlight(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (const QModelIndex current = popup->currentIndex(); !current.isValid()) {
                // On an offer, Enter without a highlight only closes the drop-down, even when
                // picksFirst is set.
                if (picksFirst && popup->model() == names)
                    accept(pickFor(text()));
                else
                    closeDropDown();
            } else if (popup->model() == offered) {
                // Picking may take the screen away, and the box with it.
                pick(current);
                return;
            } else {
                accept(current.data().toString());
            }
            break;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NameBox::focusOutEvent(QFocusEvent* event)
{
    closeDropDown();
    QLineEdit::focusOutEvent(event);
}

void NameBox::hideEvent(QHideEvent* event)
{
    closeDropDown();
    QLineEdit::hideEvent(event);
}

bool NameBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (!isInside(watched))
            closeDropDown();
        break;
    case QEvent::Resize:
    case QEvent::Move:
        if (watched == window() && isDropDownOpen())
            placeDropDown();
        break;
    default:
        break;
    }
    return QLineEdit::eventFilter(watched, event);
}

bool NameBox::isInside(const QObject* object) const
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // An application-wide filter also sees a press on its way through the QWindow. Counting that
    // as outside would close the drop-down before the press reached a row.
    if (!widget)
        return true;
    return widget == this || widget == popup.data() || popup->isAncestorOf(widget);
}
