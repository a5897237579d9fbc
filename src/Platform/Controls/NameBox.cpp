#include "Platform/Controls/NameBox.h"

#include "Platform/Controls/TallRowDelegate.h"
#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ScrollFeel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <algorithm>

namespace {
// The names of a sorted list that may begin with text, ignoring case: those whose first
// character folds as the text's first does. Each such character's names stand together, in
// the order of the characters.
QStringList startingAlike(const QStringList& sorted, const QString& text)
{
    const char16_t folded = text.front().toCaseFolded().unicode();
    QStringList found;
    for (char32_t c = 0; c <= 0xffff; ++c) {
        const QChar character {char16_t(c)};
        if (character.isSurrogate() || character.toCaseFolded().unicode() != folded)
            continue;
        const auto before = [](const QString& name, QChar first) {
            return name.isEmpty() || name.front() < first;
        };
        auto at = std::lower_bound(sorted.cbegin(), sorted.cend(), character, before);
        for (; at != sorted.cend() && at->front() == character; ++at) {
            if (at->startsWith(text, Qt::CaseInsensitive))
                found.append(*at);
        }
    }
    return found;
}
} // namespace

NameBox::NameBox(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &NameBox::edited);
}

NameBox::~NameBox()
{
    // The next box on this list must find every name again; a box that never filtered it
    // leaves it as it is.
    if (names && filtered) {
        writing = true;
        names->setStringList(allNames);
    }
    // The drop-down sits on the window, not on us, while it is open.
    if (popup) {
        popup->hide();
        popup->deleteLater();
    }
}

void NameBox::setDataList(QStringListModel* list)
{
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
    applyFilter();
    if (!text.isEmpty() && names && names->rowCount() > 0)
        openDropDown();
    else
        closeDropDown();
}

void NameBox::applyFilter()
{
    if (!names)
        return;
    if (!sortedReady) {
        sortedNames = allNames;
        // Lists mostly come in name order already, and then sorting them is one look.
        if (!std::is_sorted(sortedNames.cbegin(), sortedNames.cend()))
            std::sort(sortedNames.begin(), sortedNames.end());
        sortedReady = true;
    }
    // Filtered from names in order, the names kept are in order too. A longer text keeps a part
    // of what the shorter one kept.
    const bool narrower
        = !shownText.isEmpty() && filterText.startsWith(shownText, Qt::CaseInsensitive);
    QStringList shown;
    if (filterText.isEmpty()) {
        shown = sortedNames;
    } else if (!narrower && !filterText.front().isSurrogate()) {
        shown = startingAlike(sortedNames, filterText);
    } else {
        for (const QString& name :
            narrower ? std::as_const(shownNames) : std::as_const(sortedNames)) {
            if (name.startsWith(filterText, Qt::CaseInsensitive))
                shown.append(name);
        }
    }
    shownNames = shown;
    shownText = filterText;
    writing = true;
    filtered = true;
    names->setStringList(shown);
    writing = false;
}

void NameBox::forgetFilter()
{
    sortedReady = false;
    sortedNames.clear();
    shownNames.clear();
    shownText.clear();
}

void NameBox::takeNewNames()
{
    if (writing)
        return;
    // Someone else refilled the list: those are the names from now on, under the current text.
    allNames = names->stringList();
    forgetFilter();
    if (filterText.isEmpty())
        return;
    applyFilter();
    if (names->rowCount() == 0)
        closeDropDown();
    else if (isDropDownOpen())
        placeDropDown();
}

void NameBox::makeDropDown()
{
    if (popup)
        return;
    popup = new QListView(this);
    popup->setObjectName(QStringLiteral("nameBoxDropDown"));
    popup->setModel(names);
    popup->setFocusPolicy(Qt::NoFocus);
    popup->viewport()->setFocusPolicy(Qt::NoFocus);
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->setSelectionMode(QAbstractItemView::SingleSelection);
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setUniformItemSizes(true);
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
    if (popup->model() != model)
        popup->setModel(model);
    popup->clearSelection();
    popup->setCurrentIndex({});
    placeDropDown();
    if (!popup->isVisible()) {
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
    closeDropDown();
    Q_EMIT offerPicked(index.row());
}

void NameBox::closeDropDown()
{
    if (!popup || popup->isHidden())
        return;
    qApp->removeEventFilter(this);
    popup->hide();
}

void NameBox::placeDropDown()
{
    QWidget* top = window();
    if (popup->parentWidget() != top)
        popup->setParent(top);
    const int count = popup->model()->rowCount();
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
    if (event->type() == QEvent::ShortcutOverride && isDropDownOpen()
        && BackKeys::isBackKey(static_cast<QKeyEvent*>(event))) {
        // Back closes the suggestions first; the screen stays.
        event->accept();
        return true;
    }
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
    if (!widget)
        return true;
    return widget == this || widget == popup.data() || popup->isAncestorOf(widget);
}
