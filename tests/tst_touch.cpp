/*
 * Sends simulated mouse and touch gestures to a row list and to the hospital screens, then checks
 * which taps, scrolls and highlights come out, above all when the rows change while a finger is
 * down. Data tables hand an Input to a Finger, which sends its events at window level, so that Qt
 * finds the widget under the point. List tests build a ListFixture and read its log, scroll bar or
 * row pixels; shell tests begin with startListed() and look at the navigator, the captured links
 * or the rows. A gesture needs a window that is already shown, and runs press, moves, release,
 * because Finger remembers its last point.
 */
#include "LinkCapture.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {
// Eight rows fill the list exactly (8 x 60 = 480), so with the list at the top the rows 0 to 7 can
// be pressed by index without scrolling first.
constexpr int rowPixels = 60;
constexpr int listWidth = 400;
constexpr int listHeight = 480;

// Used as a test data column, so that one test body runs for both kinds of input and expects the
// same outcome from them.
enum class Input { Mouse, Touch };
using Highlight = RowWidget::Highlight;

// A row with a tappable icon and a label; its value is the item it shows.
class ProbeRow : public RowWidget
{
public:
    // The label takes all the stretch, so it fills the width beside the icon and a tap on its
    // centre lands clear of the icon.
    ProbeRow()
    {
        auto* layout = new QHBoxLayout(this);
        icon = new TapIcon(QStringLiteral(":/Assets/sms.png"), QSize(40, 40), this);
        label = new QLabel(this);
        layout->addWidget(icon);
        layout->addWidget(label, 1);
    }
    // The number is kept as well as shown, so a test can ask which item a widget stands for now,
    // whatever index it has after an update.
    void setRowData(const QVariant& item) override
    {
        value = item.toInt();
        label->setText(QString::number(value));
    }

    TapIcon* icon = nullptr;
    QLabel* label = nullptr;
    // Test items are 0 or more, so -1 can't be mistaken for one.
    int value = -1;
};

// One device serves the whole run: the press, moves and release of a touch must come from the same
// device to count as one gesture. It is made on first use, when the application object already
// exists.
QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// One finger, by mouse or by touch, driven through the window as the platform would.
class Finger
{
public:
    Finger(QWidget* window, Input input)
        : window(window)
        , input(input)
    {
    }

    // Gives window coordinates for where the widget is at this moment. After a scroll or an update
    // the result is out of date and must be asked for again.
    QPoint centreOf(const QWidget* widget) const
    {
        return widget->mapTo(window, widget->rect().center());
    }
    void press(QPoint at)
    {
        // The mouse event goes to the native window rather than to a child widget, so Qt does its
        // own hit testing and mouse grabbing. The touch sequence is a temporary that sends its
        // event when it is destroyed, at the end of the statement.
        if (input == Input::Mouse)
            QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::touchEvent(window, touchScreen()).press(0, at);
        last = at;
    }
    // Points are absolute in the window, not steps from the previous point, so callers compute
    // them from the place of the press.
    void moveTo(QPoint at)
    {
        if (input == Input::Mouse)
            QTest::mouseMove(window->windowHandle(), at);
        else
            QTest::touchEvent(window, touchScreen()).move(0, at);
        last = at;
    }
    void release()
    {
        // Lifts at the last point pressed or moved to, so a drag ends where it got to, and rows
        // that shifted meanwhile don't change the spot.
        if (input == Input::Mouse)
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, last);
        else
            QTest::touchEvent(window, touchScreen()).release(0, last);
    }
    void tap(QPoint at)
    {
        press(at);
        release();
    }
    void tap(const QWidget* widget) { tap(centreOf(widget)); }
    // A quick second tap: a mouse sends it as a double-click.
    void doubleTap(const QWidget* widget)
    {
        // Taken once, so both taps hit the same spot even if the first one changes what is on
        // screen.
        const QPoint at = centreOf(widget);
        if (input == Input::Mouse) {
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
            return;
        }
        tap(at);
        tap(at);
    }

private:
    QWidget* window;
    Input input;
    QPoint last;
};

// The name must stay "input", as the tests fetch the column with QFETCH(Input, input).
void addInputColumn()
{
    QTest::addColumn<Input>("input");
}

// How a row looks to the user, read from its pixels: its far corner shows a pressed or
// selected shade, its leading edge the selection bar.
Highlight looks(RowWidget* row, QColor plain)
{
    const QImage image = row->grab().toImage();
    const QColor accent = row->palette().color(QPalette::Highlight);
    // The bar is tested first because a selected row shades its corner too, and would otherwise be
    // reported as Pressed.
    if (image.pixelColor(1, image.height() / 2) == accent)
        return Highlight::Selected;
    return image.pixelColor(image.width() - 2, 2) == plain ? Highlight::None : Highlight::Pressed;
}

// Take this from a row that is neither pressed nor selected: looks() compares the same pixel with
// it, and a shaded sample would turn the answers round.
QColor plainCorner(RowWidget* row)
{
    const QImage image = row->grab().toImage();
    return image.pixelColor(image.width() - 2, 2);
}

QList<Highlight> looksOfRows(RowList* list, QColor plain)
{
    // Stops at the first index that has no widget, so the result can be much shorter than count().
    // Tests take its size first and build their expected lists to that length.
    QList<Highlight> seen;
    for (int index = 0; index < list->count() && list->rowWidgetAt(index); ++index)
        seen.append(looks(list->rowWidgetAt(index), plain));
    return seen;
}

// A negative index marks no row. For example, onlyAt(5, 2, Pressed) gives None, None, Pressed,
// None, None.
QList<Highlight> onlyAt(int count, int index, Highlight look)
{
    QList<Highlight> expected(count, Highlight::None);
    if (index >= 0)
        expected[index] = look;
    return expected;
}

class ListFixture
{
public:
    explicit ListFixture(int rows)
    {
        // The list has no parent and so is its own window: points in the list and points in the
        // window are the same here.
        list = std::make_unique<RowList>();
        list->setRowHeight(rowPixels);
        list->setRowFactory([] { return new ProbeRow; });
        list->resize(listWidth, listHeight);
        setItems(rows, 0);
        list->show();
    }

    // rows items; the first `first` are new ones (1000, 1001, ...), then 0, 1, 2, ...
    void setItems(int rows, int first)
    {
        // With rows = 102 and first = 2, index 0 gives 1000, index 1 gives 1001, index 2 gives 0
        // and index 5 gives 3. Old items keep their numbers and move down by two rows, which is
        // how a test recognises them after the update.
        list->setRows(rows,
            [first](int index) { return QVariant(index < first ? 1000 + index : index - first); });
    }
    // The cast holds because the factory makes nothing but ProbeRow. The result is null for an
    // index that has no widget.
    ProbeRow* row(int index) const { return static_cast<ProbeRow*>(list->rowWidgetAt(index)); }
    // The value shown by the row at a point of the window.
    int valueAt(QPoint at) const
    {
        // childAt() gives the innermost widget, often the icon or the label, so the loop climbs to
        // the row around it. A point outside the rows gives -1.
        QWidget* widget = list->window()->childAt(at);
        while (widget && !dynamic_cast<ProbeRow*>(widget))
            widget = widget->parentWidget();
        return widget ? static_cast<ProbeRow*>(widget)->value : -1;
    }
    // Every icon tap, named by the value of the row it sits in.
    void logIconTaps()
    {
        // Call this again after an update, since rows may have got new widgets. Those already in
        // `watched` are skipped; a second connection would log one tap twice.
        for (int index = 0; index < list->count(); ++index) {
            ProbeRow* probe = row(index);
            if (!probe || watched.contains(probe))
                continue;
            watched.append(probe);
            // The value is read when the tap arrives, not when the connection is made, so the log
            // names the item the row shows at that moment.
            QObject::connect(probe->icon, &TapIcon::tapped, list.get(),
                [this, probe] { log << QStringLiteral("icon %1").arg(probe->value); });
        }
        // exchange() returns the old flag while setting it, so the list is connected on the first
        // call alone, however often the rows are looked through.
        if (std::exchange(listLogged, true))
            return;
        // Logs the selected item rather than the index from the signal, because an index means
        // another item once rows have come in above.
        QObject::connect(list.get(), &RowList::rowTapped, list.get(),
            [this](int) { log << QStringLiteral("list %1").arg(list->selectedItem().toInt()); });
    }

    std::unique_ptr<RowList> list;
    QList<ProbeRow*> watched;
    bool listLogged = false;
    QStringList log;
};

// Starts a fling with a quick upward drag that leaves the list moving.
void fling(ListFixture& fixture)
{
    // Row 6 is centred near y 390, which leaves room for the 200 pixels of upward movement inside
    // the list.
    QWidget* start = fixture.row(6)->label;
    const QPoint from = start->mapToGlobal(start->rect().center());
    // The label scrolls along with the drag, so a fixed point on it would follow the finger and
    // the movement would cancel out. Mapping back from a fixed screen position at each step keeps
    // the finger's path straight on the screen.
    const auto at
        = [start, from](int moved) { return start->mapFromGlobal(from + QPoint(0, moved)); };
    QTest::mousePress(start, Qt::LeftButton, {}, at(0));
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(start, at(-40 * step));
    QTest::mouseRelease(start, Qt::LeftButton, {}, at(-200));
    // Only movement after the lift proves a fling. The wait ends once the list has run more than
    // one row (60 pixels) past this value, so the caller goes on while it is still moving.
    const int released = fixture.list->verticalScrollBar()->value();
    QTRY_VERIFY(fixture.list->verticalScrollBar()->value() > released + rowPixels);
}

// A flick by touch at a steady speed, in metres per second on the screen (upwards when
// positive), let go while the finger still moves. Every touched point carries its real time, as
// a finger's would. Gives the travel after the lift once the area stood still for a while (none
// when it still moves after some seconds), and calls `seen` at every step, the rest included.
std::optional<int> flickTravel(
    QWidget* window, QPoint from, double metresPerSecond, QScrollBar* bar,
    const std::function<void()>& seen = [] {})
{
    // Metres per second times pixels per metre, over 1000, gives pixels per millisecond. If a
    // metre were 4000 pixels, 0.2 m/s would be 0.8 pixels per millisecond, or about 102 pixels in
    // the 128 ms that the eight steps take at least.
    const double pixelsPerMs = metresPerSecond * ScrollFeel::pixelsPerMeter(window) / 1000;
    QTest::touchEvent(window, touchScreen()).press(0, from);
    QElapsedTimer clock;
    clock.start();
    QPoint at = from;
    for (int step = 0; step < 8; ++step) {
        QTest::qWait(16);
        // The position follows from the time really gone by, not from the step number. A wait that
        // lasts 32 ms instead of 16 moves the finger twice as far, and the speed stays as asked.
        at = from - QPoint(0, int(std::lround(pixelsPerMs * double(clock.elapsed()))));
        QTest::touchEvent(window, touchScreen()).move(0, at);
        seen();
    }
    QTest::touchEvent(window, touchScreen()).release(0, at);
    // The drag has already scrolled the area; reading the bar here leaves that part out of the
    // travel.
    const int released = bar->value();
    QElapsedTimer still;
    still.start();
    int last = released;
    // Rest means 300 ms without a change of the bar. The 5000 ms limit counts from the press, so
    // it covers the drag as well.
    while (still.elapsed() < 300) {
        if (clock.hasExpired(5000))
            return std::nullopt;
        QTest::qWait(10);
        seen();
        // exchange() hands back the value of the previous round while storing the present one, so
        // the test is true exactly when the bar moved in between.
        if (bar->value() != std::exchange(last, bar->value()))
            still.restart();
    }
    return bar->value() - released;
}

// How far ScrollFeel says a fling let go at this speed travels, in pixels of the window.
double feltTravel(const QWidget* window, double metresPerSecond)
{
    // The stopping distance under constant braking, v² / (2a). It grows with the square of the
    // speed: a flick at 0.35 m/s goes about three times as far as one at 0.2 m/s (0.1225 / 0.04 =
    // 3.06).
    const double metres = metresPerSecond * metresPerSecond / (2 * ScrollFeel::deceleration);
    return metres * ScrollFeel::pixelsPerMeter(window);
}
} // namespace

// QTest::addColumn() accepts only types known to the meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace, and before the class that uses the
// type.
Q_DECLARE_METATYPE(Input)

class TestTouch : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every data row, not just around every test
    // function, so no row starts with the shell of the one before.
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void updateBetweenPressAndRelease_data()
    {
        addInputColumn();
        QTest::addColumn<bool>("onIcon");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("expected");
        // A tap on an icon counts for its row too, and the icon reports first. The log is compared
        // in order, so a swap of the two fails the test.
        const QStringList iconThenList {"icon 3", "list 3"};
        const QStringList listOnly {"list 3"};
        for (Input input : {Input::Mouse, Input::Touch}) {
            const char* by = input == Input::Mouse ? "mouse" : "touch";
            QTest::addRow("%s: same data, icon", by) << input << true << 0 << false << iconThenList;
            QTest::addRow("%s: same data, label", by) << input << false << 0 << false << listOnly;
            QTest::addRow("%s: two rows come in above, icon", by)
                << input << true << 2 << false << iconThenList;
            QTest::addRow("%s: two rows come in above, label", by)
                << input << false << 2 << false << listOnly;
            QTest::addRow("%s: the pressed item leaves, icon", by)
                << input << true << 0 << true << QStringList();
            QTest::addRow("%s: the pressed item leaves, label", by)
                << input << false << 0 << true << QStringList();
        }
    }
    void updateBetweenPressAndRelease()
    {
        QFETCH(Input, input);
        QFETCH(bool, onIcon);
        QFETCH(int, inserted);
        QFETCH(bool, removed);
        QFETCH(QStringList, expected);

        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        fixture.logIconTaps();
        ProbeRow* pressed = fixture.row(3);
        // Fixed before the update and not asked for again: the finger rests at this point of the
        // window while the rows change beneath it.
        const QPoint at
            = finger.centreOf(onIcon ? static_cast<QWidget*>(pressed->icon) : pressed->label);

        finger.press(at);
        if (removed) {
            // Item 3 is gone: 0, 1, 2, 4, 5, ...
            fixture.list->setRows(
                99, [](int index) { return QVariant(index < 3 ? index : index + 1); });
        } else {
            // With two rows inserted, item 3 goes from index 3 to index 5, 120 pixels further
            // down. The list has to scroll by those 120 pixels for valueAt(at) to give 3 again.
            fixture.setItems(100 + inserted, inserted);
        }
        fixture.logIconTaps();
        // When item 3 has left, another item lies under the finger. The empty expected log then
        // shows that the release doesn't tap that neighbour.
        if (!removed)
            QCOMPARE(fixture.valueAt(at), 3);
        finger.release();
        QCOMPARE(fixture.log, expected);

        // The next tap on another row acts for that row alone.
        fixture.log.clear();
        // Shows that nothing of the interrupted press is left over. Row 6 is looked up after the
        // update, so its value differs between cases: 6 with the same data, 4 after two
        // insertions, 7 after the removal.
        finger.tap(fixture.row(6)->label);
        QCOMPARE(fixture.log, QStringList {QStringLiteral("list %1").arg(fixture.row(6)->value)});
    }

    void pressedItemMovedWhereTheFingerCannotFollowTapsNothing_data()
    {
        addInputColumn();
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }
    void pressedItemMovedWhereTheFingerCannotFollowTapsNothing()
    {
        QFETCH(Input, input);
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        fixture.logIconTaps();

        finger.press(finger.centreOf(fixture.row(3)->icon));
        // Item 3 moves to the top, where the list cannot scroll to keep it under the finger.
        fixture.list->setRows(100, [](int index) {
            // The new order is 3, 0, 1, 2, 4, 5 and so on. Item 3 rises by three rows, and keeping
            // it in place would need a scroll value of -180, below the bar's minimum.
            return QVariant(index == 0 ? 3 : index <= 3 ? index - 1 : index);
        });
        finger.release();
        QCOMPARE(fixture.log, QStringList());
        // The release must not select the item that has slid under the finger either.
        QCOMPARE(fixture.list->selectedIndex(), -1);
    }

    void dragGoesOnThroughAnUpdate_data()
    {
        addInputColumn();
        QTest::addColumn<bool>("removed");
        QTest::newRow("mouse, rows come in above") << Input::Mouse << false;
        QTest::newRow("touch, rows come in above") << Input::Touch << false;
        QTest::newRow("mouse, the dragged item leaves") << Input::Mouse << true;
        QTest::newRow("touch, the dragged item leaves") << Input::Touch << true;
    }
    void dragGoesOnThroughAnUpdate()
    {
        QFETCH(Input, input);
        QFETCH(bool, removed);
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        fixture.logIconTaps();
        QScrollBar* bar = fixture.list->verticalScrollBar();

        const QPoint from = finger.centreOf(fixture.row(6)->icon);
        finger.press(from);
        for (int step = 1; step <= 4; ++step)
            finger.moveTo(from - QPoint(0, 25 * step));
        // Four moves of 25 pixels scroll exactly 100: the distance needed to recognise a drag is
        // not lost, and the row stays under the finger from the start.
        QCOMPARE(bar->value(), 100);
        // The finger is now 100 pixels higher and the content has scrolled by 100, so it still
        // points at item 6.
        const int underFinger = fixture.valueAt(from - QPoint(0, 100));
        QCOMPARE(underFinger, 6);

        if (removed)
            fixture.list->setRows(
                99, [](int index) { return QVariant(index < 6 ? index : index + 1); });
        else
            fixture.setItems(102, 2);
        if (!removed)
            QCOMPARE(fixture.valueAt(from - QPoint(0, 100)), 6);
        // An update may shift the bar to hold the item in place; with two rows in above, that is
        // 120 pixels more. The rest of the drag is therefore measured from here, not from the 100
        // before.
        const int afterUpdate = bar->value();

        for (int step = 5; step <= 8; ++step)
            finger.moveTo(from - QPoint(0, 25 * step));
        // Another 100 pixels of finger give another 100 of scroll, also when the dragged item is
        // gone and there is nothing to hold in place.
        QCOMPARE(bar->value(), afterUpdate + 100);
        if (!removed)
            QCOMPARE(fixture.valueAt(from - QPoint(0, 200)), 6);
        finger.release();
        QCOMPARE(fixture.log, QStringList());
        // A press that turned into a drag must leave no mark on any row, including rows that took
        // over other items meanwhile.
        for (RowWidget* row : fixture.list->rowWidgets())
            QCOMPARE(row->highlight(), Highlight::None);
    }

    void flingGoesOnThroughAnUpdate()
    {
        ListFixture fixture(1000);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        fling(fixture);
        // The items are the same, but the list is still told that its rows are new. The bar has to
        // run on by more than another row, so an update that stops the fling is caught.
        fixture.setItems(1000, 0);
        const int updated = fixture.list->verticalScrollBar()->value();
        QTRY_VERIFY(fixture.list->verticalScrollBar()->value() > updated + rowPixels);
    }

    void tapThatStopsAFlingOnlyStopsIt_data()
    {
        addInputColumn();
        QTest::addColumn<bool>("onIcon");
        QTest::newRow("mouse on an icon") << Input::Mouse << true;
        QTest::newRow("mouse on a label") << Input::Mouse << false;
        QTest::newRow("touch on an icon") << Input::Touch << true;
        QTest::newRow("touch on a label") << Input::Touch << false;
    }
    void tapThatStopsAFlingOnlyStopsIt()
    {
        QFETCH(Input, input);
        QFETCH(bool, onIcon);
        // A thousand rows make 60000 pixels of content, so the fling can't come to rest early by
        // reaching the end.
        ListFixture fixture(1000);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        QSignalSpy rowTaps(fixture.list.get(), &RowList::rowTapped);
        fling(fixture);

        // Whichever row is in the middle of the list just now.
        const QPoint middle(listWidth / 2, listHeight / 2);
        QWidget* under = fixture.list->childAt(middle);
        while (under && !dynamic_cast<ProbeRow*>(under))
            under = under->parentWidget();
        QVERIFY(under);
        auto* row = static_cast<ProbeRow*>(under);
        QSignalSpy iconTaps(row->icon, &TapIcon::tapped);
        QWidget* target = onIcon ? static_cast<QWidget*>(row->icon) : row->label;
        // The target moves with the list, so its centre is worked out right at the tap, and again
        // for the second tap below.
        finger.tap(finger.centreOf(target));
        const int held = fixture.list->verticalScrollBar()->value();
        QCOMPARE(iconTaps.count(), 0);
        QCOMPARE(rowTaps.count(), 0);
        // The spy is set up after the stopping tap, so it sees only later movement. The wait must
        // time out: 100 ms without a change means the fling is over, not just slowed.
        QSignalSpy moved(fixture.list->verticalScrollBar(), &QScrollBar::valueChanged);
        QVERIFY(!moved.wait(100));
        QCOMPARE(fixture.list->verticalScrollBar()->value(), held);

        // The list stands still now, so the next tap acts.
        finger.tap(finger.centreOf(target));
        QCOMPARE(iconTaps.count(), onIcon ? 1 : 0);
        // One row tap in both cases, because a tap on the icon acts for its row as well.
        QCOMPARE(rowTaps.count(), 1);
        QCOMPARE(fixture.list->selectedItem().toInt(), row->value);
    }

    void doubleTapReachesIconAndListTwice_data()
    {
        addInputColumn();
        QTest::addColumn<bool>("onIcon");
        QTest::newRow("mouse double-click on an icon") << Input::Mouse << true;
        QTest::newRow("mouse double-click on a label") << Input::Mouse << false;
        QTest::newRow("quick touch taps on an icon") << Input::Touch << true;
        QTest::newRow("quick touch taps on a label") << Input::Touch << false;
    }
    void doubleTapReachesIconAndListTwice()
    {
        QFETCH(Input, input);
        QFETCH(bool, onIcon);
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        fixture.logIconTaps();
        ProbeRow* row = fixture.row(2);
        // Both taps must count in full. A mouse double-click replaces the second press with a
        // different event type, so handling plain presses alone would lose the second pair in the
        // log.
        finger.doubleTap(onIcon ? static_cast<QWidget*>(row->icon) : row->label);
        QCOMPARE(fixture.log,
            onIcon ? (QStringList {"icon 2", "list 2", "icon 2", "list 2"})
                   : (QStringList {"list 2", "list 2"}));
    }

    void mouseMadeFromATouchDoesNotActAgain()
    {
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        fixture.logIconTaps();
        TapIcon* icon = fixture.row(2)->icon;
        Finger(fixture.list.get(), Input::Touch).tap(icon);

        // What a platform may send after the same touch.
        const QPointF at = icon->rect().center();
        const QPointF global = icon->mapToGlobal(at);
        // The events go straight to the icon and are marked as synthesized, which is how a
        // receiver can tell them from a real mouse. buttons() holds the state after the event,
        // hence the left button on the press and none on the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, at, global, global, Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                Qt::MouseEventSynthesizedBySystem);
            QApplication::sendEvent(icon, &mouse);
        }
        // One pair of entries, both from the touch; a second pair would mean that one tap acted
        // twice.
        QCOMPARE(fixture.log, (QStringList {"icon 2", "list 2"}));
    }

    void cancelledTouchTapsNothing_data()
    {
        QTest::addColumn<bool>("onIcon");
        QTest::newRow("on an icon") << true;
        QTest::newRow("on a label") << false;
    }
    void cancelledTouchTapsNothing()
    {
        QFETCH(bool, onIcon);
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        fixture.logIconTaps();
        ProbeRow* row = fixture.row(2);
        const QImage idle = row->icon->grab().toImage();
        // The cancel is sent by hand, so it needs the widget that is following the touch: the icon
        // for a press on it, otherwise the list's viewport, even though the finger is over a
        // label.
        QWidget* target = onIcon ? static_cast<QWidget*>(row->icon) : fixture.list->viewport();
        Finger finger(fixture.list.get(), Input::Touch);
        finger.press(finger.centreOf(onIcon ? static_cast<QWidget*>(row->icon) : row->label));

        // The platform takes the touch away, as when a system gesture begins.
        QTouchEvent cancel(QEvent::TouchCancel, touchScreen());
        QApplication::sendEvent(target, &cancel);
        // The release still arrives after the cancel and has to be ignored, or it would complete
        // the tap.
        finger.release();
        QCOMPARE(fixture.log, QStringList());
        QCOMPARE(row->icon->grab().toImage(), idle);
        QCOMPARE(fixture.list->selectedIndex(), -1);
    }

    void oneRowLooksPressedOrSelectedAtMost_data()
    {
        addInputColumn();
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }
    void oneRowLooksPressedOrSelectedAtMost()
    {
        QFETCH(Input, input);
        ListFixture fixture(100);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        Finger finger(fixture.list.get(), input);
        RowList* list = fixture.list.get();
        // Sampled before the first tap, while row 0 is certain to be unmarked.
        const QColor plain = plainCorner(fixture.row(0));
        const int rows = int(looksOfRows(list, plain).size());

        finger.tap(fixture.row(2)->label);
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 2, Highlight::Selected));

        finger.press(finger.centreOf(fixture.row(5)->label));
        // Row 2 is still expected to be selected by its last tap, yet it shows no mark while row 5
        // is held: the press takes the highlight over, so two rows are never marked together.
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 5, Highlight::Pressed));
        finger.release();
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 5, Highlight::Selected));

        // A press on an icon shows on the icon alone, and goes with the release.
        TapIcon* icon = fixture.row(7)->icon;
        const QImage idle = icon->grab().toImage();
        finger.press(finger.centreOf(icon));
        QVERIFY(icon->grab().toImage() != idle);
        // The selection stays on row 5 while the icon is held, and moves to row 7 only with the
        // release.
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 5, Highlight::Selected));
        finger.release();
        QCOMPARE(icon->grab().toImage(), idle);
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 7, Highlight::Selected));

        // A drag shows no press at all.
        const QPoint from = finger.centreOf(fixture.row(4)->label);
        finger.press(from);
        finger.moveTo(from - QPoint(0, 40));
        finger.moveTo(from - QPoint(0, 80));
        QVERIFY(!looksOfRows(list, plain).contains(Highlight::Pressed));
        finger.release();
    }

    void updateUnderTheFingerStillOpensTheDetail_data()
    {
        addInputColumn();
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }
    void updateUnderTheFingerStillOpensTheDetail()
    {
        QFETCH(Input, input);
        startListed();
        Finger finger(shell.get(), input);
        // Copied before the new position arrives, so the comparison below is with the hospital
        // that was pressed, whatever the list holds afterwards.
        const HospitalEntry second = ListView::listArray.at(1);

        finger.press(finger.centreOf(icon(1, "arrowIcon")));
        sensor->deliver(12.9969291, 77.536892);
        finger.release();
        QCOMPARE(shell->navigator(0)->length(), 2);
        QCOMPARE(shell->navigator(0)->activeView()->data().value<HospitalEntry>(), second);
        // The flag must be down again once the tap is handled. Left up, it would make the tap on a
        // plain name below open a detail screen.
        QVERIFY(!ListItem::detailNavImg);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 1);

        // The next tap outside the arrow opens nothing.
        finger.tap(nameOf(2));
        QCOMPARE(shell->navigator(0)->length(), 1);
        QVERIFY(!ListItem::detailNavImg);
    }

    void quickSecondBookingTapIsRoutedToo_data()
    {
        addInputColumn();
        QTest::newRow("mouse double-click") << Input::Mouse;
        QTest::newRow("two quick touch taps") << Input::Touch;
    }
    void quickSecondBookingTapIsRoutedToo()
    {
        QFETCH(Input, input);
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*First Name"), QStringLiteral("Joe"));
        LinkCapture capture;
        startListed();
        Finger(shell.get(), input).doubleTap(icon(0, "calIcon"));
        // One link for each tap; a second tap swallowed as part of a double-click would leave just
        // one.
        QCOMPARE(capture.links.size(), 2);
        QVERIFY(!ListItem::calImg);

        // No flag left over: a tap on a name opens nothing and shows no alert.
        Finger(shell.get(), input).tap(nameOf(1));
        QCOMPARE(shell->navigator(0)->length(), 1);
        QCOMPARE(openAlertMessage(*shell), QString());
    }

    void hospitalRowsShowOnePressAtATime_data()
    {
        addInputColumn();
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }
    void hospitalRowsShowOnePressAtATime()
    {
        QFETCH(Input, input);
        startListed();
        Finger finger(shell.get(), input);
        RowList* list = listView()->list;
        const QColor plain = plainCorner(list->rowWidgetAt(0));
        const int rows = int(looksOfRows(list, plain).size());
        // All five hospitals have a widget, so the highlight lists below cover the whole list.
        QCOMPARE(rows, 5);

        // The finger shows on the row while it rests; a tap that opens no screen leaves no mark.
        const QList<Highlight> unmarked(rows, Highlight::None);
        finger.press(nameOf(2));
        QCOMPARE(looksOfRows(list, plain), onlyAt(rows, 2, Highlight::Pressed));
        finger.release();
        // Unlike the plain list above, these rows return to no mark at all after a tap, instead of
        // staying selected.
        QCOMPARE(looksOfRows(list, plain), unmarked);

        LinkCapture capture;
        TapIcon* sms = icon(3, "smsIcon");
        const QImage idle = sms->grab().toImage();
        finger.press(finger.centreOf(sms));
        QVERIFY(sms->grab().toImage() != idle);
        QCOMPARE(looksOfRows(list, plain), unmarked);
        finger.release();
        QCOMPARE(sms->grab().toImage(), idle);
        QCOMPARE(looksOfRows(list, plain), unmarked);
        QCOMPARE(capture.links, QStringList {QStringLiteral("sms:")});
    }

    void sameFlickTravelsAsFarInTheListAndTheDetailScreen_data()
    {
        QTest::addColumn<double>("metresPerSecond");
        QTest::newRow("a gentle flick") << 0.2;
        QTest::newRow("a brisk flick") << 0.35;
    }
    void sameFlickTravelsAsFarInTheListAndTheDetailScreen()
    {
        QFETCH(double, metresPerSecond);
        ListFixture fixture(1000);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
        QScrollArea* body = tallDetailScreen();
        QVERIFY(body);
        // Near the lower right corner, so that the finger has the height of the area to move up
        // in.
        const QPoint from
            = body->mapTo(shell.get(), QPoint(body->width() - 20, body->height() - 40));
        const double felt = feltTravel(shell.get(), metresPerSecond);
        // The finger's points go out in real time: on a loaded machine one flick now and then
        // comes out slower than asked. A feel that differs fails every try; such a flick, once.
        QString figures;
        bool alike = false;
        for (int attempt = 0; attempt < 3 && !alike; ++attempt) {
            // Both areas go back to the top before a new try, so earlier travel doesn't use up the
            // room for this one.
            fixture.list->verticalScrollBar()->setValue(0);
            body->verticalScrollBar()->setValue(0);
            const std::optional<int> inList
                = flickTravel(fixture.list.get(), QPoint(listWidth / 2, listHeight - 40),
                    metresPerSecond, fixture.list->verticalScrollBar());
            QVERIFY2(inList, "the list never came to rest");
            const std::optional<int> inDetail
                = flickTravel(shell.get(), from, metresPerSecond, body->verticalScrollBar());
            QVERIFY2(inDetail, "the detail screen never came to rest");
            // A flick cut short by the end of the content would say nothing about the feel, so the
            // area must stop before its maximum.
            QVERIFY2(body->verticalScrollBar()->value() < body->verticalScrollBar()->maximum(),
                "the detail screen ran out of room");
            figures += QStringLiteral("list %1 px, detail %2 px, felt %3 px; ")
                           .arg(*inList)
                           .arg(*inDetail)
                           .arg(felt);
            // For a felt travel of 200 pixels, list and detail may differ by 34 (0.15 x 200 + 4),
            // and the list may be 44 off the formula. The fixed 4 pixels keep short flicks from
            // failing on rounding.
            alike = std::abs(*inList - *inDetail) <= 0.15 * felt + 4
                && std::abs(*inList - felt) <= 0.2 * felt + 4;
        }
        QVERIFY2(alike, qPrintable(figures));
    }

    void noAreaOvershootsItsEnd_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::newRow("row list") << false;
        QTest::newRow("detail screen") << true;
    }
    void noAreaOvershootsItsEnd()
    {
        QFETCH(bool, detail);
        ListFixture fixture(1000);
        QWidget* window = fixture.list.get();
        QWidget* frame = fixture.list->viewport();
        QScrollBar* bar = fixture.list->verticalScrollBar();
        // A function rather than a pointer, so that row 0 is looked up anew at each step and a
        // widget replaced meanwhile isn't measured.
        std::function<QWidget*()> content = [&fixture] { return fixture.row(0); };
        if (detail) {
            QScrollArea* body = tallDetailScreen();
            QVERIFY(body);
            window = shell.get();
            frame = body;
            bar = body->verticalScrollBar();
            content = [body] { return body->widget(); };
        }
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A quick pull downwards at the top: the content's top stays at the area's top.
        int worst = 0;
        const auto seen = [&] {
            // Measures how far the content's top has come below the area's top. Starting from 0
            // and keeping the maximum, it catches an overshoot that lasts a single step and has
            // gone again by the end.
            worst = std::max(worst,
                content()->mapTo(window, QPoint(0, 0)).y()
                    - frame->mapTo(window, QPoint(0, 0)).y());
        };
        const QPoint from = frame->mapTo(window, QPoint(frame->width() - 20, 40));
        // The negative speed moves the finger down. The area is at its top already, so the travel
        // after the lift must be 0, and a missing value (never at rest) fails as well.
        QCOMPARE(flickTravel(window, from, -0.5, bar, seen), std::optional<int>(0));
        QCOMPARE(worst, 0);
        QCOMPARE(bar->value(), 0);
    }

private:
    void startListed()
    {
        startShell({.supported = true, .size = {1024, 768}});
        // The shell tests use the row indexes 0 to 3 and rely on this count.
        QCOMPARE(listView()->list->count(), 5);
    }
    // The detail screen of the first hospital, on a window tall and narrow enough that it
    // scrolls further than the flicks here travel; its scrolling area, or null.
    QScrollArea* tallDetailScreen()
    {
        startListed();
        shell->resize(480, 640);
        DetailView* detail = openDetail(*shell, 0);
        if (!detail)
            return nullptr;
        auto* body = detail->findChild<QScrollArea*>(QStringLiteral("detailScroll"));
        // The new size takes effect in the layout only as events are handled, so the range is
        // waited for rather than read at once.
        const bool room
            = QTest::qWaitFor([body] { return body->verticalScrollBar()->maximum() >= 600; });
        return room ? body : nullptr;
    }
    // The middle of a hospital row's painted name, in the window.
    QPoint nameOf(int row) const
    {
        // The name is painted by the row and is no widget of its own, so its place comes from
        // shownArea() and is then mapped to the window. The row must have a widget at this moment.
        RowWidget* widget = listView()->list->rowWidgetAt(row);
        Q_ASSERT(widget);
        return widget->mapTo(shell.get(), shownArea(*widget, QStringLiteral("storeName")).center());
    }
    TapIcon* icon(int row, const char* name) const
    {
        RowWidget* widget = listView()->list->rowWidgetAt(row);
        Q_ASSERT(widget);
        // Looks the icon up by object name inside this one row, as the same names occur in the
        // other rows too.
        auto* found = widget->findChild<TapIcon*>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestTouch)
#include "tst_touch.moc"
