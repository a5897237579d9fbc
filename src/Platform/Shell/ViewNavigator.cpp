/*
 * Keeps a stack of entries and puts the last one on show while the navigator is active. A change
 * of the stack goes the same way each time: take a picture of the old top if a slide is wanted,
 * alter the entries, let the old view go through leave or discard, then call showTop, which reuses
 * or creates the new top view. While inactive, changes touch the entries and any views still kept,
 * and setActive(true) shows the top later. The slide is laid over the finished change as pictures,
 * so entries and signals do not wait for it.
 */
#include "Platform/Shell/ViewNavigator.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPixmap>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <utility>

namespace {
constexpr int slideMilliseconds = 200;
}

ViewNavigator::ViewNavigator(QWidget* parent)
    : QWidget(parent)
{
    stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    // The slide only moves two pictures over the real views; it never holds up the state.
    for (QLabel** shot : {&leavingShot, &enteringShot}) {
        *shot = new QLabel(this);
        (*shot)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*shot)->hide();
    }
    slide = new QVariantAnimation(this);
    slide->setDuration(slideMilliseconds);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { moveShots(value.toDouble()); });
    connect(slide, &QVariantAnimation::finished, this, &ViewNavigator::endSlide);
}

ViewNavigator::~ViewNavigator() = default;

void ViewNavigator::setFirstView(ViewFactory factory, const QVariant& data)
{
    // The new stack is in place before the old views go, so slots of their signals already see a
    // length of 1.
    const QList<Entry> old = std::exchange(entries, {Entry {std::move(factory), data, {}}});
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (!old[i].view)
            continue;
        // Of the old stack, just the top was on show, so it alone sends the leaving signals; kept
        // views below it go silently.
        if (active && i == old.size() - 1)
            leave(old[i].view, true);
        else
            discard(old[i].view);
    }
    if (active)
        showTop(Transition::CrossFadeNone, true, {});
}

void ViewNavigator::pushView(ViewFactory factory, const QVariant& data)
{
    // Taken before the append, because activeView reads the last entry, which is about to be the
    // new one without a view.
    const QPixmap leaving = snapshot();
    View* covered = activeView();
    entries.append(Entry {std::move(factory), data, {}});
    if (!active)
        return;
    if (covered)
        leave(covered, false);
    showTop(Transition::Slide, true, leaving);
}

void ViewNavigator::popView(Transition transition)
{
    // The first view of a stack is never popped.
    if (entries.size() <= 1)
        return;
    const QPixmap leaving = transition == Transition::Slide ? snapshot() : QPixmap();
    const Entry popped = entries.takeLast();
    if (popped.view) {
        if (active)
            leave(popped.view, true);
        else
            discard(popped.view);
    }
    if (active)
        showTop(transition, false, leaving);
}

void ViewNavigator::popToFirstView(Transition transition)
{
    if (entries.size() <= 1)
        return;
    const QPixmap leaving = transition == Transition::Slide ? snapshot() : QPixmap();
    // Only the top screen is on show; the kept-alive ones beneath it simply go.
    const QList<Entry> popped = entries.mid(1);
    entries.resize(1);
    // From the top down. With four entries, popped holds three: index 2 was on show and leaves
    // with signals, 1 and 0 are discarded if they have views.
    for (qsizetype i = popped.size() - 1; i >= 0; --i) {
        View* view = popped.at(i).view;
        if (!view)
            continue;
        if (active && i == popped.size() - 1)
            leave(view, true);
        else
            discard(view);
    }
    if (active)
        showTop(transition, false, leaving);
}

View* ViewNavigator::activeView() const
{
    if (!active || entries.isEmpty())
        return nullptr;
    return entries.last().view;
}

void ViewNavigator::setActive(bool on)
{
    if (on == active)
        return;
    // Set before the view leaves, so activeView already gives null to slots of the leaving
    // signals.
    active = on;
    if (!on) {
        // Stopping an animation part-way does not emit finished, so the pictures are hidden by an
        // explicit endSlide.
        slide->stop();
        endSlide();
        if (!entries.isEmpty() && entries.last().view)
            leave(entries.last().view, false);
        return;
    }
    if (!entries.isEmpty())
        showTop(Transition::CrossFadeNone, true, {});
}

// Needs at least one entry, since the top is indexed unchecked. If the factory yields no view, the
// entry stays and no signal is sent.
void ViewNavigator::showTop(Transition transition, bool forward, const QPixmap& leaving)
{
    const qsizetype top = entries.size() - 1;
    // A covered view whose keep-alive mark was taken away meanwhile is set up afresh.
    if (entries[top].view && !entries[top].view->keepAlive()) {
        discard(entries[top].view);
        entries[top].view = nullptr;
    }
    if (!entries[top].view) {
        View* created = entries[top].factory ? entries[top].factory() : nullptr;
        if (!created)
            return;
        created->setData(entries[top].data);
        entries[top].view = created;
    }
    // Guarded, because a slot of elementAdded may delete the view before viewActivated is sent.
    const QPointer<View> view = entries[top].view;
    // A kept view was taken out of the layout by leave, so it is added again just like a new one.
    stack->addWidget(view);
    stack->setCurrentWidget(view);
    view->show();
    if (transition == Transition::Slide)
        startSlide(leaving, view, forward);

    emit elementAdded(view);
    if (view)
        emit view->viewActivated();
}

void ViewNavigator::leave(View* view, bool forGood)
{
    // Slots of either signal may delete the view, so the guard is checked after each.
    const QPointer<View> guard = view;
    emit view->viewDeactivated();
    if (guard)
        emit elementRemoved(view);
    if (!guard)
        return;
    if (forGood || !view->keepAlive()) {
        discard(view);
        // deleteLater leaves the QPointer set until the event loop runs. Clearing it here makes
        // showTop create a new view instead of reusing one about to die.
        for (Entry& entry : entries) {
            if (entry.view == view)
                entry.view = nullptr;
        }
        return;
    }
    stack->removeWidget(view);
    view->hide();
}

void ViewNavigator::discard(View* view)
{
    // Later, not now: the tap that led here may still be inside one of the view's children.
    stack->removeWidget(view);
    // The widget lives on until the deferred delete, so it is hidden at once.
    view->hide();
    view->deleteLater();
}

QPixmap ViewNavigator::snapshot() const
{
    View* view = activeView();
    // A null picture tells startSlide to skip the animation; there is nothing to slide from when
    // inactive, hidden or without size.
    if (!view || !isVisible() || width() <= 0 || height() <= 0)
        return {};
    return view->grab();
}

void ViewNavigator::startSlide(const QPixmap& leaving, View* entering, bool forward)
{
    if (leaving.isNull())
        return;
    // The layout may not have sized the view yet, and the picture must be grabbed at its final
    // size.
    entering->setGeometry(rect());
    leavingShot->setPixmap(leaving);
    enteringShot->setPixmap(entering->grab());
    for (QLabel* shot : {leavingShot, enteringShot}) {
        shot->resize(size());
        shot->show();
        shot->raise();
    }
    slideForward = forward;
    // start has no effect on a running animation, so an earlier slide is stopped first.
    slide->stop();
    moveShots(0.0);
    slide->start();
}

void ViewNavigator::moveShots(double progress)
{
    // The two pictures stay edge to edge. At width 400 and progress 0.25, a forward slide puts the
    // leaving one at -100 and the entering one at 300; backward gives 100 and -300.
    const int w = width();
    const int direction = slideForward ? 1 : -1;
    leavingShot->move(-direction * qRound(progress * w), 0);
    enteringShot->move(direction * qRound((1.0 - progress) * w), 0);
}

void ViewNavigator::endSlide()
{
    for (QLabel* shot : {leavingShot, enteringShot}) {
        shot->hide();
        shot->clear();
    }
}
