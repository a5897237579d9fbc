/*
 * Builds a page with a title bar, an extra row for narrow widths and a content column, and lets
 * controls owned elsewhere sit in the bar. Each of the three control lists records a control with
 * its former parent: place() fills a list, takeOver() finds the parent to record and handBack()
 * returns the control to it. A recorded control counts as held only while its parent is still the
 * bar or the row, so another view may take it at any time. resizeEvent() moves the title controls
 * between bar and row.
 */
#include "Platform/Shell/View.h"

#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

View::View(QWidget* parent)
    : QWidget(parent)
{
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("viewTitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setMinimumHeight(Density::px(56));
    auto* bar = new QHBoxLayout(titleBar);
    bar->setContentsMargins(Density::px(8), Density::px(4), Density::px(8), Density::px(4));
    bar->setSpacing(Density::px(8));

    navigationArea = new QHBoxLayout;
    navigationArea->setSpacing(Density::px(8));
    bar->addLayout(navigationArea);

    titleLabel = new QLabel(titleBar);
    titleLabel->setObjectName(QStringLiteral("viewTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setTextFormat(Qt::PlainText);
    // A long title must not hold the window wider than a phone held upright.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's place also changes when side controls come or go, without the view being
    // resized, so centring follows the label's own events.
    titleLabel->installEventFilter(this);
    bar->addWidget(titleLabel, 1);

    titleArea = new QHBoxLayout;
    titleArea->setSpacing(Density::px(8));
    bar->addLayout(titleArea);

    actionArea = new QHBoxLayout;
    actionArea->setSpacing(Density::px(8));
    bar->addLayout(actionArea);

    root->addWidget(titleBar);

    titleRow = new QWidget(this);
    titleRow->setObjectName(QStringLiteral("viewTitleRow"));
    titleRow->setAttribute(Qt::WA_StyledBackground);
    titleRowArea = new QHBoxLayout(titleRow);
    titleRowArea->setContentsMargins(
        Density::px(8), Density::px(4), Density::px(8), Density::px(4));
    titleRowArea->setSpacing(Density::px(8));
    titleRow->hide();
    root->addWidget(titleRow);

    content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    root->addLayout(content, 1);
}

View::~View()
{
    // Borrowed controls (the shell's back button) must outlive the view.
    release(navigation);
    // This runs before the QWidget destructor deletes the children, while the bar and the row
    // still exist. Controls with no former parent stay inside and are deleted with the view.
    release(actions);
    release(titleControls);
}

QString View::title() const
{
    return titleLabel->text();
}

void View::setTitle(const QString& title)
{
    titleLabel->setText(title);
}

QList<QWidget*> View::navigationContent() const
{
    return current(navigation, this);
}

void View::setNavigationContent(const QList<QWidget*>& controls)
{
    place(navigation, navigationArea, controls);
}

QList<QWidget*> View::actionContent() const
{
    return current(actions, this);
}

void View::setActionContent(const QList<QWidget*>& controls)
{
    place(actions, actionArea, controls);
}

QList<QWidget*> View::titleContent() const
{
    return current(titleControls, this);
}

void View::setTitleContent(const QList<QWidget*>& controls)
{
    place(titleControls, titleContentArea(), controls);
    // Comes after place() because it decides by whether the list is now empty.
    showTitleContent();
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < Density::px(wideTitleUnits);
    // Controls move only when the width crosses the limit, not on each resize. titleBelow must
    // change first, since moveTitleContent() works out both source and target from it.
    if (narrow != titleBelow) {
        titleBelow = narrow;
        moveTitleContent();
    }
}

bool View::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == titleLabel && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        centreTitle();
    return QWidget::eventFilter(watched, event);
}

void View::centreTitle()
{
    // The title sits on the middle of the bar, not of the room its side controls leave, as far
    // as that room lets the whole text stay clear of them.
    const QRect room = titleLabel->geometry();
    // With a bar 400 wide and a label at 50 that is 250 wide, offset is 400 - 50 - 300 = 50. A
    // text of 150 leaves 100 spare, so the left margin becomes 50 and the text centres on 200, the
    // middle of the bar. A text of 230 leaves only 20, and the shift stops there. A negative shift
    // becomes a right margin.
    const int offset = titleBar->width() - room.left() - (room.left() + room.width());
    const int text = titleLabel->fontMetrics().horizontalAdvance(titleLabel->text());
    const int spare = std::max(0, room.width() - text);
    const int shift = std::clamp(offset, -spare, spare);
    const QMargins margins(std::max(0, shift), 0, std::max(0, -shift), 0);
    // New margins set off another layout pass, which can bring further events to the filter;
    // skipping equal ones lets this settle.
    if (titleLabel->contentsMargins() != margins)
        titleLabel->setContentsMargins(margins);
}

void View::moveTitleContent()
{
    QHBoxLayout* from = titleBelow ? titleArea : titleRowArea;
    for (const Placed& placed : std::as_const(titleControls)) {
        if (!placed.control || !sitsHere(placed.control))
            continue;
        from->removeWidget(placed.control);
        // Adding to the other layout gives the control a new parent, which hides it, hence the
        // show() after it.
        titleContentArea()->addWidget(placed.control);
        placed.control->show();
    }
    showTitleContent();
}

// The flag passed as stretch factor counts as 1 or 0; at 1 it equals the title label's own
// stretch.
void View::showTitleContent()
{
    const bool any = !titleControls.isEmpty();
    titleRow->setVisible(titleBelow && any);
    // Beside the title, the content shares the bar's spare room with it.
    static_cast<QBoxLayout*>(titleBar->layout())->setStretchFactor(titleArea, !titleBelow && any);
}

ViewNavigator* View::navigator() const
{
    return qobject_cast<ViewNavigator*>(parentWidget());
}

// Makes area hold exactly the given controls, in that order, skipping nulls and repeats. With A
// and B held and B, C, B given, A is handed back, B keeps its record, C is taken over, and the
// result is B, C.
void View::place(QList<Placed>& area, QHBoxLayout* layout, const QList<QWidget*>& controls)
{
    // Records of controls that stay are carried over. Asking takeOver() about them again would
    // find them already inside this view and lose their former parent.
    QList<Placed> kept;
    for (const Placed& placed : std::as_const(area)) {
        if (!placed.control || !sitsHere(placed.control))
            continue;
        if (controls.contains(placed.control.data()))
            kept.append(placed);
        else
            handBack(placed);
    }
    area.clear();

    for (QWidget* control : controls) {
        if (!control)
            continue;
        const auto sameControl
            = [control](const Placed& placed) { return placed.control == control; };
        if (std::any_of(area.cbegin(), area.cend(), sameControl))
            continue;
        const auto known = std::find_if(kept.cbegin(), kept.cend(), sameControl);
        // The former parent has to be read before addWidget(), which makes the bar or the row the
        // new parent.
        const Placed placed = known != kept.cend() ? *known : Placed {control, takeOver(control)};
        // Taking every control out and adding it again keeps the order given.
        layout->removeWidget(control);
        layout->addWidget(control);
        control->show();
        area.append(placed);
    }
}

void View::release(QList<Placed>& area)
{
    for (const Placed& placed : std::as_const(area)) {
        if (placed.control && sitsHere(placed.control))
            handBack(placed);
    }
    area.clear();
}

void View::handBack(const Placed& placed)
{
    QWidget* control = placed.control;
    // Removing a widget from a layout that does not hold it does nothing, so the caller need not
    // say which area it was in.
    navigationArea->removeWidget(control);
    actionArea->removeWidget(control);
    titleArea->removeWidget(control);
    titleRowArea->removeWidget(control);
    control->hide();
    // Without a former parent, or once that parent is gone, the control stays here hidden and is
    // deleted with the view.
    if (placed.formerParent)
        control->setParent(placed.formerParent);
}

bool View::sitsHere(const QWidget* control) const
{
    return control->parentWidget() == titleBar || control->parentWidget() == titleRow;
}

// Returns the parent to record for a control about to be placed. If view X holds a button whose
// home is S and view Y takes it, X's record is removed and Y records S, so Y later returns the
// button to S and not to X's bar.
QPointer<QWidget> View::takeOver(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    // Taken straight from a title bar (another view's or our other area): the control keeps
    // the home recorded there, so it never ends up owned by a view that merely held it.
    auto* holder = parent ? qobject_cast<View*>(parent->parentWidget()) : nullptr;
    // Having a View as grandparent is not enough, since widgets deeper in a view's content have
    // one too; the parent must be its bar or row.
    if (holder && (holder->titleBar == parent || holder->titleRow == parent)) {
        // This tests whether a record was found, not whether the home in it is null: a recorded
        // null home is returned as it is.
        if (const auto home = holder->forget(control))
            return *home;
    }
    // Our own controls, and parentless ones we adopt, stay with this view.
    if (!parent || isAncestorOf(control))
        return {};
    return parent;
}

// Removes the control's record and returns its home, or nullopt if no list has it. Returning at
// once makes it harmless to change the list inside its own loop.
std::optional<QPointer<QWidget>> View::forget(QWidget* control)
{
    for (QList<Placed>* area : {&navigation, &actions, &titleControls}) {
        for (qsizetype i = 0; i < area->size(); ++i) {
            if (area->at(i).control == control)
                return area->takeAt(i).formerParent;
        }
    }
    return std::nullopt;
}

// Leaves out records whose control is gone or now sits elsewhere, but does not remove them;
// place() and release() clear those.
QList<QWidget*> View::current(const QList<Placed>& area, const View* view)
{
    QList<QWidget*> controls;
    for (const Placed& placed : area) {
        if (placed.control && view->sitsHere(placed.control))
            controls.append(placed.control);
    }
    return controls;
}
