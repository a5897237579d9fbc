/*
 * Tests a navigator that keeps a stack of entries, each a view factory with its data, and shows
 * the top entry's view while it is active. Entries outlast their views: a covered view is normally
 * deleted and made again from its factory when revealed, unless it is marked keep-alive. The
 * factories here record what they make in a Made, and flushDeletes carries out the pending
 * deletions so that the guarded pointers tell who survived. The later tests put buttons in a
 * view's navigation and action areas and follow who owns them once they are taken out or the view
 * dies.
 */
#include "Platform/Shell/View.h"
#include "Platform/Shell/ViewNavigator.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// Discarded views are deleted through deferred-delete events, which wait for the event loop. This
// delivers them at once, for every object, so a test can look at a view both before and after its
// deletion.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the views a factory made, so a test can tell a re-created view from a kept one.
struct Made
{
    int count = 0;
    // In order of creation: value(0) is the first view made and value(1) its replacement. An entry
    // turns null when its view dies, and value() gives null for a view not made yet.
    QList<QPointer<View>> views;
};

// Each call of the returned factory makes a new view without a parent. The factory holds made by
// reference, so the Made must outlive the navigator; the tests declare it first for that reason.
ViewFactory factoryFor(Made& made, const QString& name, bool keepAlive = false)
{
    return [&made, name, keepAlive] {
        auto* view = new View;
        view->setObjectName(name);
        view->setTitle(name);
        view->setKeepAlive(keepAlive);
        ++made.count;
        made.views.append(view);
        return view;
    };
}

// Asks isHidden rather than isVisible, because most tests don't show the navigator and a child of
// an unshown widget is not visible. A null view counts as not displayed.
bool displayed(const ViewNavigator& nav, View* view)
{
    return view && !view->isHidden() && nav.layout()->indexOf(view) >= 0;
}
} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coveredViewIsDiscardedAndCreatedAgainWithItsData();
    void keepAliveViewSurvivesBeingCoveredAndItsTabBeingLeft();
    void poppedKeepAliveViewIsDiscarded();
    void keepAliveMarkTakenAwayWhileCoveredMeansAFreshView();
    void firstViewWaitsForActivation();
    void activeViewIsNullWhileInactive();
    void signalsComeInOrderWithTheNewLength_data();
    void signalsComeInOrderWithTheNewLength();
    void slideChangesStateAtOnce();
    void firstViewIsNeverPopped();
    void setFirstViewReplacesTheWholeStack();

    void borrowedControlGoesHomeWhenTheViewIsDestroyed();
    void borrowedControlGoesHomeWhenItLeavesTheArea();
    void borrowedControlMovedBetweenViewsNeverDiesWithEither();
    void ownControlsStayAndDieWithTheView();
    void parentlessControlIsAdopted();
    void areasKeepTheOrderGiven();
    void titleShowsInTheTitleLabel();
};

// Covering a plain view takes it off the screen at once and deletes it later. Popping back runs
// its factory a second time, and the new view gets "first data" again, so the data must belong to
// the entry and not to the view.
void TestNavigator::coveredViewIsDiscardedAndCreatedAgainWithItsData()
{
    Made first;
    Made second;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first")), QStringLiteral("first data"));
    const QPointer<View> original = nav.activeView();
    QVERIFY(original);
    QCOMPARE(original->data().toString(), QStringLiteral("first data"));
    QCOMPARE(original->navigator(), &nav);

    nav.pushView(factoryFor(second, QStringLiteral("second")), QStringLiteral("second data"));
    QCOMPARE(nav.activeView(), second.views.value(0).data());
    QCOMPARE(nav.activeView()->data().toString(), QStringLiteral("second data"));
    // Hidden and out of the layout at once, deleted later.
    QVERIFY(original);
    QVERIFY(original->isHidden());
    QCOMPARE(nav.layout()->indexOf(original), -1);
    flushDeletes();
    QVERIFY(!original);

    nav.popView();
    QCOMPARE(first.count, 2);
    View* revealed = nav.activeView();
    QCOMPARE(revealed, first.views.value(1).data());
    QCOMPARE(revealed->data().toString(), QStringLiteral("first data"));
    QVERIFY(displayed(nav, revealed));
    flushDeletes();
    // The popped view is gone as well, not just hidden.
    QVERIFY(!second.views.value(0));
}

// One instance lasts through being covered, revealed, and hidden by leaving the tab. The factory
// count stays at 1 throughout, even though pending deletions are flushed after each step that
// could have discarded the view.
void TestNavigator::keepAliveViewSurvivesBeingCoveredAndItsTabBeingLeft()
{
    Made kept;
    Made other;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(kept, QStringLiteral("kept"), true));
    const QPointer<View> instance = nav.activeView();

    nav.pushView(factoryFor(other, QStringLiteral("other")));
    flushDeletes();
    QVERIFY(instance);
    QVERIFY(instance->isHidden());
    QCOMPARE(nav.layout()->indexOf(instance), -1);

    nav.popView();
    flushDeletes();
    QCOMPARE(nav.activeView(), instance.data());
    QCOMPARE(kept.count, 1);
    QVERIFY(displayed(nav, instance));

    nav.setActive(false);
    flushDeletes();
    QVERIFY(instance);
    QVERIFY(instance->isHidden());

    nav.setActive(true);
    QCOMPARE(nav.activeView(), instance.data());
    QCOMPARE(kept.count, 1);
    QVERIFY(displayed(nav, instance));
}

// Keep-alive protects a view from being covered, not from losing its entry. The pop hides it at
// once and deletes it later, and pushing the same factory again makes a second view.
void TestNavigator::poppedKeepAliveViewIsDiscarded()
{
    Made first;
    Made kept;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first")));
    nav.pushView(factoryFor(kept, QStringLiteral("kept"), true));
    const QPointer<View> instance = nav.activeView();

    nav.popView();
    QVERIFY(instance->isHidden());
    flushDeletes();
    QVERIFY(!instance);

    nav.pushView(factoryFor(kept, QStringLiteral("kept"), true));
    QCOMPARE(kept.count, 2);
}

// The mark counts again when the view is revealed. Covering spared the view because the mark was
// still set, so it can be changed here; the pop then brings up a new view, number 2 from the
// factory, and the old one is deleted.
void TestNavigator::keepAliveMarkTakenAwayWhileCoveredMeansAFreshView()
{
    Made first;
    Made other;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first"), true));
    const QPointer<View> instance = nav.activeView();
    nav.pushView(factoryFor(other, QStringLiteral("other")));
    instance->setKeepAlive(false);

    nav.popView();
    flushDeletes();
    QVERIFY(!instance);
    QCOMPARE(first.count, 2);
    QCOMPARE(nav.activeView(), first.views.value(1).data());
}

// Without activation the entry is recorded, so the length is 1, but its factory does not run until
// the navigator becomes active.
void TestNavigator::firstViewWaitsForActivation()
{
    Made first;
    ViewNavigator nav;
    nav.setFirstView(factoryFor(first, QStringLiteral("first")));
    QCOMPARE(first.count, 0);
    QCOMPARE(nav.length(), 1);

    nav.setActive(true);
    QCOMPARE(first.count, 1);
    QVERIFY(displayed(nav, nav.activeView()));
}

// The first view is keep-alive and so still exists, yet activeView is null because nothing is
// shown. On activation only the top entry's factory runs.
void TestNavigator::activeViewIsNullWhileInactive()
{
    Made first;
    Made second;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first"), true));
    nav.setActive(false);
    QVERIFY(!nav.activeView());

    // Pushing on a tab that is not shown only records the entry.
    nav.pushView(factoryFor(second, QStringLiteral("second")));
    QCOMPARE(nav.length(), 2);
    QCOMPARE(second.count, 0);
    QVERIFY(!nav.activeView());

    nav.setActive(true);
    QCOMPARE(second.count, 1);
    QCOMPARE(nav.activeView(), second.views.value(0).data());
}

// The number after "at" is the stack length read while the signal is sent. It is the new length
// already: a push reports the covered view removed at 2, a pop reports the popped one removed at
// 1. Leaving the tab keeps the entries, so the length stays 2.
void TestNavigator::signalsComeInOrderWithTheNewLength_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a push removes the covered view, then adds the new one")
        << QStringList {"push"}
        << QStringList {
               "deactivated first", "removed first at 2", "added second at 2", "activated second"};
    QTest::newRow("a pop removes the popped view, then adds the revealed one")
        << QStringList {"push", "pop"}
        << QStringList {
               "deactivated second", "removed second at 1", "added first at 1", "activated first"};
    QTest::newRow("leaving the tab removes its top view") << QStringList {
        "push", "leave"} << QStringList {"deactivated second", "removed second at 2"};
    QTest::newRow("returning to the tab adds its top view again") << QStringList {
        "push", "leave", "return"} << QStringList {"added second at 2", "activated second"};
}

void TestNavigator::signalsComeInOrderWithTheNewLength()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    Made first;
    Made second;
    ViewNavigator nav;
    QStringList log;
    // The view is also the context object of both connections, so they end with it and a deleted
    // view can't write to the log.
    const auto watch = [&log](View* view) {
        connect(view, &View::viewActivated, view,
            [&log, view] { log << QStringLiteral("activated ") + view->objectName(); });
        connect(view, &View::viewDeactivated, view,
            [&log, view] { log << QStringLiteral("deactivated ") + view->objectName(); });
    };
    connect(&nav, &ViewNavigator::elementAdded, &nav, [&](View* view) {
        QVERIFY(view);
        // By the time elementAdded is sent, the new view must be the active one.
        QCOMPARE(nav.activeView(), view);
        log << QStringLiteral("added %1 at %2").arg(view->objectName()).arg(nav.length());
    });
    connect(&nav, &ViewNavigator::elementRemoved, &nav, [&](View* view) {
        QVERIFY(view);
        // A removed view must still be unhidden while its signal is handled; hiding comes
        // afterwards.
        QVERIFY(!view->isHidden());
        log << QStringLiteral("removed %1 at %2").arg(view->objectName()).arg(nav.length());
    });
    // Wraps a factory so that each view it makes is watched before the navigator receives it.
    // Without this, the first view made again after a pop would leave no "activated" line. The
    // returned lambda holds copies, since the navigator calls it again later.
    const auto watched = [&watch](ViewFactory factory) {
        return [factory, watch] {
            View* view = factory();
            watch(view);
            return view;
        };
    };
    nav.setActive(true);
    nav.setFirstView(watched(factoryFor(first, QStringLiteral("first"))));

    for (const QString& step : steps) {
        // Only the last step's signals are compared. For "push, pop" the four lines of the push
        // are dropped, as are those from setting up the first view.
        log.clear();
        if (step == QLatin1String("push"))
            nav.pushView(watched(factoryFor(second, QStringLiteral("second"))));
        else if (step == QLatin1String("pop"))
            nav.popView();
        else if (step == QLatin1String("leave"))
            nav.setActive(false);
        else
            nav.setActive(true);
    }
    QCOMPARE(log, expected);
}

// The checks follow each call directly, with no event loop in between. That shows the state
// changes without waiting for an animation, and it is also why the discarded views still exist and
// can be asked whether they are hidden.
void TestNavigator::slideChangesStateAtOnce()
{
    Made first;
    Made second;
    ViewNavigator nav;
    nav.resize(400, 600);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first")));
    // Attached after the first view is in place, so the counts start at zero and each move adds
    // one to both.
    QSignalSpy added(&nav, &ViewNavigator::elementAdded);
    QSignalSpy removed(&nav, &ViewNavigator::elementRemoved);

    nav.pushView(factoryFor(second, QStringLiteral("second")));
    QCOMPARE(nav.activeView(), second.views.value(0).data());
    QVERIFY(first.views.value(0)->isHidden());
    QCOMPARE(added.count(), 1);
    QCOMPARE(removed.count(), 1);

    nav.popView(ViewNavigator::Transition::Slide);
    QCOMPARE(nav.length(), 1);
    QCOMPARE(nav.activeView(), first.views.value(1).data());
    QVERIFY(second.views.value(0)->isHidden());
    QCOMPARE(added.count(), 2);
    QCOMPARE(removed.count(), 2);

    // A tap on the revealed view works at once, during the slide.
    auto* button = new QPushButton(QStringLiteral("tap"), nav.activeView());
    nav.activeView()->contentLayout()->addWidget(button);
    // A child added to a widget that is already on screen stays hidden until it is shown.
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

// With one entry left a pop does nothing: same view, same length, no signal.
void TestNavigator::firstViewIsNeverPopped()
{
    Made first;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first")));
    QSignalSpy removed(&nav, &ViewNavigator::elementRemoved);
    const QPointer<View> instance = nav.activeView();

    nav.popView(ViewNavigator::Transition::CrossFadeNone);
    flushDeletes();
    QCOMPARE(nav.length(), 1);
    QCOMPARE(nav.activeView(), instance.data());
    QCOMPARE(removed.count(), 0);
}

// Both entries go, although both views are keep-alive. Only one elementRemoved comes, because the
// covered view was already reported as removed when it was covered, before the spy was attached.
void TestNavigator::setFirstViewReplacesTheWholeStack()
{
    Made first;
    Made kept;
    Made replacement;
    ViewNavigator nav;
    nav.setActive(true);
    nav.setFirstView(factoryFor(first, QStringLiteral("first"), true));
    nav.pushView(factoryFor(kept, QStringLiteral("kept"), true));
    QSignalSpy removed(&nav, &ViewNavigator::elementRemoved);

    nav.setFirstView(factoryFor(replacement, QStringLiteral("replacement")));
    QCOMPARE(nav.length(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(nav.activeView(), replacement.views.value(0).data());
    flushDeletes();
    QVERIFY(!first.views.value(0));
    QVERIFY(!kept.views.value(0));
}

// A control that has another parent is only borrowed. The view takes it as a child while it is
// placed and hands it back, hidden, before its own children are deleted; otherwise the button
// would die with the view.
void TestNavigator::borrowedControlGoesHomeWhenTheViewIsDestroyed()
{
    QWidget owner;
    auto* back = new QPushButton(QStringLiteral("Back"), &owner);
    auto view = std::make_unique<View>();
    view->setNavigationContent({back});
    QCOMPARE(view->navigationContent(), QList<QWidget*> {back});
    QVERIFY(view->isAncestorOf(back));

    QPointer<QPushButton> guard = back;
    view.reset();
    QVERIFY(guard);
    QCOMPARE(back->parentWidget(), &owner);
    QVERIFY(back->isHidden());
}

// Setting a list without the control hands it back at once, while the view lives on.
void TestNavigator::borrowedControlGoesHomeWhenItLeavesTheArea()
{
    QWidget owner;
    auto* back = new QPushButton(QStringLiteral("Back"), &owner);
    View view;
    view.setNavigationContent({back});

    view.setNavigationContent({});
    QVERIFY(view.navigationContent().isEmpty());
    QCOMPARE(back->parentWidget(), &owner);
    QVERIFY(back->isHidden());
}

// The second view takes the button from the first, whose list drops it unasked. Its home must stay
// the first owner: if the second view took the covered one for its home, it would later hand the
// button to a view that is already deleted.
void TestNavigator::borrowedControlMovedBetweenViewsNeverDiesWithEither()
{
    QWidget owner;
    auto* back = new QPushButton(QStringLiteral("Back"), &owner);
    QPointer<QPushButton> guard = back;
    auto covered = std::make_unique<View>();
    auto top = std::make_unique<View>();
    covered->setNavigationContent({back});

    // Placed on the next view without being taken off the first.
    top->setNavigationContent({back});
    QVERIFY(covered->navigationContent().isEmpty());
    QCOMPARE(top->navigationContent(), QList<QWidget*> {back});

    covered.reset();
    QVERIFY(guard);
    QVERIFY(top->isAncestorOf(back));
    top.reset();
    QVERIFY(guard);
    QCOMPARE(back->parentWidget(), &owner);
}

// A control whose parent is the view itself has no other home. Taken out of the area it is hidden
// but remains the view's child, so it can be placed again and is deleted with the view.
void TestNavigator::ownControlsStayAndDieWithTheView()
{
    auto view = std::make_unique<View>();
    QPointer<QPushButton> own = new QPushButton(QStringLiteral("Edit"), view.get());
    view->setActionContent({own});
    QCOMPARE(view->actionContent(), QList<QWidget*> {own.data()});

    view->setActionContent({});
    QVERIFY(own);
    QVERIFY(own->isHidden());
    QVERIFY(view->isAncestorOf(own));

    view->setActionContent({own});
    view.reset();
    QVERIFY(!own);
}

// A control without a parent becomes the view's own. After removal it must not be a window, which
// it would be with no parent, and nobody else would delete it.
void TestNavigator::parentlessControlIsAdopted()
{
    auto view = std::make_unique<View>();
    QPointer<QPushButton> loose = new QPushButton(QStringLiteral("Loose"));
    view->setNavigationContent({loose});
    view->setNavigationContent({});
    QVERIFY(loose);
    QVERIFY(!loose->isWindow());
    view.reset();
    QVERIFY(!loose);
}

void TestNavigator::areasKeepTheOrderGiven()
{
    View view;
    auto* first = new QPushButton(QStringLiteral("1"), &view);
    auto* second = new QPushButton(QStringLiteral("2"), &view);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.setActionContent({first, second});
    // The new layout is only requested by a posted event. Until that is delivered, x() still gives
    // the old positions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(view.actionContent(), (QList<QWidget*> {first, second}));
    QVERIFY(first->x() < second->x());

    view.setActionContent({second, first});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(view.actionContent(), (QList<QWidget*> {second, first}));
    QVERIFY(second->x() < first->x());
    // The two areas are separate: filling one leaves the other empty.
    QVERIFY(view.navigationContent().isEmpty());
}

void TestNavigator::titleShowsInTheTitleLabel()
{
    View view;
    view.setTitle(QStringLiteral("Hospitals"));
    QCOMPARE(view.title(), QStringLiteral("Hospitals"));
    // Found by its object name, so renaming the label breaks this lookup.
    const auto* label = view.findChild<QLabel*>(QStringLiteral("viewTitle"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Hospitals"));
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
