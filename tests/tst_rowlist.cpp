/*
 * Drives a RowList with synthetic mouse, wheel and scroll bar input and checks that a few row
 * widgets serve a list of any length. Fixture shows a list of ProbeRow widgets whose item is their
 * own index, so a row's value tells which index it currently holds, while a shared Record counts
 * rows made, items asked for and rows removed. LateRow replaces its icon with each item, to test
 * presses on controls that come and go. The click and drag helpers send input either straight to a
 * widget or through the native window, which needs the window to be exposed first.
 */
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {
constexpr int rowPixels = 50;
constexpr int listWidth = 400;
constexpr int listHeight = 500;
// 500 / 50 gives 10 full rows. The bound below adds one for an offset that cuts a row at both
// edges and two spare rows on each side, 15 in total.
constexpr int visibleRows = listHeight / rowPixels;
// The list may keep a couple of rows beyond each edge of the visible ones.
constexpr int rowsAtMost = visibleRows + 1 + 2 * 2;

// What the list did to its rows and data, shared by every row of one list.
struct Record
{
    // Counts factory calls and never goes down, so it equals the number of living rows only until
    // the list drops some.
    int made = 0;
    int itemsAsked = 0;
    int removed = 0;
    QStringList order;
};

// A row with a tappable icon and a label, as a real row has.
class ProbeRow : public RowWidget
{
public:
    explicit ProbeRow(Record& record)
        : record(record)
    {
        auto* layout = new QHBoxLayout(this);
        icon = new TapIcon(QStringLiteral(":/Assets/none.png"), QSize(40, 40), this);
        icon->setObjectName(QStringLiteral("probeIcon"));
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("probeLabel"));
        layout->addWidget(icon);
        layout->addWidget(label, 1);
    }

    void setRowData(const QVariant& item) override
    {
        value = item.toInt();
        label->setText(QString::number(value));
    }
    // Called when the list gives a row up for good. Recycling a row for another index must not
    // come through here.
    void removedFromContainer() override { ++record.removed; }

    // The row writes to this while it is being removed, so the record has to outlive the list.
    Record& record;
    TapIcon* icon = nullptr;
    QLabel* label = nullptr;
    // No index is negative, so -1 marks a row that has not received an item yet.
    int value = -1;
};

// A row that builds its controls only when it receives an item and throws the old ones away
// at once, as a real row does.
class LateRow : public RowWidget
{
public:
    LateRow()
        : box(new QHBoxLayout(this))
    {
        // The stretch fills the space after the icon, which is inserted in front of it at position
        // 0.
        box->addStretch();
    }

    void setRowData(const QVariant&) override
    {
        // The new icon is built first, then the assignment deletes the old one on the spot. Giving
        // an item to a row while its icon is pressed would therefore destroy the widget that holds
        // the press.
        icon = std::make_unique<TapIcon>(QStringLiteral(":/Assets/none.png"), QSize(40, 40), this);
        box->insertWidget(0, icon.get());
        // A child added to a parent that is already visible stays hidden until it is shown.
        icon->show();
    }

    QHBoxLayout* box;
    // The row is also the icon's QObject parent. This member is destroyed before the QWidget base,
    // and the icon then leaves the parent's child list, so it is deleted once.
    std::unique_ptr<TapIcon> icon;
};

// The cast is unchecked and fits only lists whose factory makes ProbeRow. A null row stays null.
ProbeRow* probe(RowWidget* row)
{
    return static_cast<ProbeRow*>(row);
}

class Fixture
{
public:
    explicit Fixture(int rows)
    {
        list = std::make_unique<RowList>();
        // Height and factory are in place before setRows supplies the data that rows are built
        // for.
        list->setRowHeight(rowPixels);
        list->setRowFactory([this] {
            ++record.made;
            return new ProbeRow(record);
        });
        list->resize(listWidth, listHeight);
        list->show();
        setRows(rows);
    }

    void setRows(int rows)
    {
        // The list calls this back when a row needs its item, so itemsAsked shows how much of the
        // data was really read.
        list->setRows(rows, [this](int index) {
            ++record.itemsAsked;
            return QVariant(index);
        });
    }

    // The centre of a row's icon, label or background, in that widget's coordinates.
    QWidget* part(int index, const QString& which) const
    {
        // The index must have a widget at this moment, because the row is used at once. A name
        // other than icon or label gives the row itself.
        ProbeRow* row = probe(list->rowWidgetAt(index));
        if (which == QLatin1String("icon"))
            return row->icon;
        if (which == QLatin1String("label"))
            return row->label;
        return row;
    }

    Record record;
    std::unique_ptr<RowList> list;
};

// A tap or drag either handed straight to the widget or delivered by the window, which picks
// the widget under the point itself.
void click(QWidget* target, bool throughWindow)
{
    // Direct delivery tests how the widget handles the event. The window route also tests that the
    // point hits the intended widget.
    if (!throughWindow) {
        QTest::mouseClick(target, Qt::LeftButton);
        return;
    }
    QWidget* window = target->window();
    QTest::mouseClick(
        window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

// A negative dy moves the finger up and so scrolls towards later rows. With -150 the five moves
// are at -30, -60, -90, -120 and -150.
void drag(QWidget* start, int dy, bool throughWindow)
{
    const int steps = 5;
    if (!throughWindow) {
        // The finger moves on the screen, while the widget it pressed moves with the list.
        const QPoint from = start->mapToGlobal(start->rect().center());
        // The local point is worked out anew for each move. If the list has followed the first 30
        // pixels, the finger at -60 is only 30 above the widget's centre; a local offset of -60
        // would land at -90 on the screen.
        const auto at
            = [start, from](int moved) { return start->mapFromGlobal(from + QPoint(0, moved)); };
        QTest::mousePress(start, Qt::LeftButton, {}, at(0));
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(start, at(dy * step / steps));
        QTest::mouseRelease(start, Qt::LeftButton, {}, at(dy));
        return;
    }
    QWidget* window = start->window();
    QWindow* handle = window->windowHandle();
    // The window does not move with the list, so one starting point serves the whole drag.
    const QPoint from = start->mapTo(window, start->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(handle, from + QPoint(0, dy * step / steps));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
}
} // namespace

class TestRowList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyVisibleRowsOfAHugeListExist();
    void scrollingRecyclesRows_data();
    void scrollingRecyclesRows();
    void rowsSitAtTheirIndex();
    void tapReachesTheControlFirstThenTheList_data();
    void tapReachesTheControlFirstThenTheList();
    void dragScrollsAndTapsNothing_data();
    void dragScrollsAndTapsNothing();
    void controlsBuiltAfterJoiningTheListStillDragIt();
    void pressedRowOutlivesBeingDraggedOutOfSight();
    void quickDragFlings();
    void pressedAndSelectedRowsAreHighlighted();
    void tapBelowTheLastRowSelectsNothing();
    void newDataClearsTheSelection();
    void shrinkingTheDataDropsRowsForGood();
    void destroyingTheListDropsEveryRow();
    void scrollToIndexBringsTheRowIntoView_data();
    void scrollToIndexBringsTheRowIntoView();
    void wheelScrolls();
};

void TestRowList::onlyVisibleRowsOfAHugeListExist()
{
    Fixture fixture(100000);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.list.get()));
    QCOMPARE(fixture.list->count(), 100000);
    QVERIFY(fixture.record.made >= visibleRows);
    QVERIFY(fixture.record.made <= rowsAtMost);
    // The rows handed out account for all the rows made, so none is kept aside unseen.
    QCOMPARE(fixture.list->rowWidgets().size(), fixture.record.made);
    // Room for two complete fills, 30 items, which is still tiny beside 100000.
    QVERIFY(fixture.record.itemsAsked <= 2 * rowsAtMost);
    QVERIFY(fixture.list->rowWidgetAt(0));
    // An index without a widget gives null, not a row made on demand.
    QVERIFY(!fixture.list->rowWidgetAt(50000));
    QCOMPARE(probe(fixture.list->rowWidgetAt(3))->value, 3);
}

void TestRowList::scrollingRecyclesRows_data()
{
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<int>("index");

    // The top moves to row 5, rows 5 to 14 fill the view, and row 15 begins exactly at the bottom
    // edge. It is found only because the list keeps rows beyond the visible ones.
    QTest::newRow("one row down") << rowPixels * 5 << 5 + visibleRows;
    QTest::newRow("to the middle of the list") << rowPixels * 50000 << 50003;
    // 100000 * 50 is past the end, since the last screenful starts one list height earlier. The
    // scroll bar clamps the value.
    QTest::newRow("to the end of the list") << 100000 * rowPixels << 99999;
}

void TestRowList::scrollingRecyclesRows()
{
    QFETCH(int, scrollTo);
    QFETCH(int, index);

    Fixture fixture(100000);
    // At the very top there are no rows above to keep. Starting from row 4 lets the list build its
    // spare rows on both sides before the counts are taken.
    fixture.list->verticalScrollBar()->setValue(rowPixels * 4);
    const int made = fixture.record.made;
    const int asked = fixture.record.itemsAsked;

    fixture.list->verticalScrollBar()->setValue(scrollTo);
    QCOMPARE(fixture.record.made, made);
    QVERIFY(fixture.list->rowWidgetAt(index));
    QCOMPARE(probe(fixture.list->rowWidgetAt(index))->value, index);
    // A jump may refill each widget once, but must not ask for the items it passes over.
    QVERIFY(fixture.record.itemsAsked - asked <= rowsAtMost);
    QCOMPARE(fixture.record.removed, 0);
}

void TestRowList::rowsSitAtTheirIndex()
{
    Fixture fixture(1000);
    // The offset is 520 pixels, so row 10 sits at 500 - 520 = -20, partly cut off, and row 12 at
    // 80.
    fixture.list->verticalScrollBar()->setValue(rowPixels * 10 + 20);
    for (RowWidget* row : fixture.list->rowWidgets()) {
        const int index = probe(row)->value;
        QCOMPARE(fixture.list->rowWidgetAt(index), row);
        QCOMPARE(row->y(), index * rowPixels - (rowPixels * 10 + 20));
        QCOMPARE(row->height(), rowPixels);
        QVERIFY(row->isVisibleTo(fixture.list.get()));
    }
    // One row scrolled in: exactly one item asked for.
    const int asked = fixture.record.itemsAsked;
    fixture.list->verticalScrollBar()->setValue(rowPixels * 11 + 20);
    QCOMPARE(fixture.record.itemsAsked - asked, 1);
}

void TestRowList::tapReachesTheControlFirstThenTheList_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("throughWindow");
    QTest::addColumn<QStringList>("expected");

    // The order of the two entries is the rule under test. The icon reports while nothing is
    // selected yet (-1), and the list selects the row before it emits rowTapped, so a handler can
    // already read the selected item.
    const QStringList iconThenList {"icon tapped, selected -1", "row 3 tapped, selected 3, item 3"};
    const QStringList listOnly {"row 3 tapped, selected 3, item 3"};
    QTest::newRow("tap on an icon runs the icon, then the list with the row selected")
        << QStringLiteral("icon") << false << iconThenList;
    QTest::newRow("tap on an icon through the window runs the icon, then the list")
        << QStringLiteral("icon") << true << iconThenList;
    QTest::newRow("tap on a label reaches the list")
        << QStringLiteral("label") << false << listOnly;
    QTest::newRow("tap on a label through the window reaches the list")
        << QStringLiteral("label") << true << listOnly;
    QTest::newRow("tap on the row itself reaches the list")
        << QStringLiteral("row") << false << listOnly;
}

void TestRowList::tapReachesTheControlFirstThenTheList()
{
    QFETCH(QString, part);
    QFETCH(bool, throughWindow);
    QFETCH(QStringList, expected);

    Fixture fixture(100);
    QStringList log;
    RowList* list = fixture.list.get();
    // Only rows that exist now are connected. That is enough, as row 3 is among them and nothing
    // scrolls before the tap.
    for (RowWidget* row : list->rowWidgets()) {
        connect(probe(row)->icon, &TapIcon::tapped, list, [&log, list] {
            log << QStringLiteral("icon tapped, selected %1").arg(list->selectedIndex());
        });
    }
    connect(list, &RowList::rowTapped, list, [&log, list](int index) {
        log << QStringLiteral("row %1 tapped, selected %2, item %3")
                   .arg(index)
                   .arg(list->selectedIndex())
                   .arg(list->selectedItem().toInt());
    });

    QVERIFY(QTest::qWaitForWindowExposed(list));
    click(fixture.part(3, part), throughWindow);
    QCOMPARE(log, expected);
    QCOMPARE(list->selectedIndex(), 3);
}

void TestRowList::dragScrollsAndTapsNothing_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("throughWindow");
    QTest::newRow("drag that starts on an icon") << QStringLiteral("icon") << false;
    QTest::newRow("drag that starts on an icon, through the window")
        << QStringLiteral("icon") << true;
    QTest::newRow("drag that starts on a label") << QStringLiteral("label") << false;
    QTest::newRow("drag that starts on a label, through the window")
        << QStringLiteral("label") << true;
}

void TestRowList::dragScrollsAndTapsNothing()
{
    QFETCH(QString, part);
    QFETCH(bool, throughWindow);

    Fixture fixture(100);
    RowList* list = fixture.list.get();
    QSignalSpy rowTaps(list, &RowList::rowTapped);
    // The spy holds on to this icon from before the drag, when row 6 is certain to be the row it
    // belongs to. Row 6 is centred at 325, so a drag of -150 ends at 175, still inside the list.
    QSignalSpy iconTaps(probe(list->rowWidgetAt(6))->icon, &TapIcon::tapped);

    QVERIFY(QTest::qWaitForWindowExposed(list));
    drag(fixture.part(6, part), -150, throughWindow);
    QCOMPARE(rowTaps.count(), 0);
    QCOMPARE(iconTaps.count(), 0);
    QCOMPARE(list->selectedIndex(), -1);
    // Not an exact value, because a fling may carry the list further after the release.
    QVERIFY(list->verticalScrollBar()->value() >= 150);
    for (RowWidget* row : list->rowWidgets())
        QCOMPARE(row->highlight(), RowWidget::Highlight::None);
}

void TestRowList::controlsBuiltAfterJoiningTheListStillDragIt()
{
    RowList list;
    list.setRowHeight(rowPixels);
    list.setRowFactory([] { return new LateRow; });
    list.resize(listWidth, listHeight);
    list.show();
    list.setRows(100, [](int index) { return QVariant(index); });
    // The second call gives the rows new items, which makes each LateRow replace its icon. The
    // icons used below are therefore built after their rows joined the list.
    list.setRows(100, [](int index) { return QVariant(index + 1); });
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy rowTaps(&list, &RowList::rowTapped);

    TapIcon* icon = static_cast<LateRow*>(list.rowWidgetAt(2))->icon.get();
    QTest::mousePress(icon, Qt::LeftButton);
    QTest::mouseRelease(icon, Qt::LeftButton);
    // A press and release without movement on such an icon still counts as a tap on its row.
    QCOMPARE(rowTaps.count(), 1);

    drag(static_cast<LateRow*>(list.rowWidgetAt(4))->icon.get(), -150, false);
    QVERIFY(list.verticalScrollBar()->value() >= 150);
    // Still the one tap from before, so the drag added none.
    QCOMPARE(rowTaps.count(), 1);
}

void TestRowList::pressedRowOutlivesBeingDraggedOutOfSight()
{
    // The finger drags the first row up, out of the list and over a header above it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The empty upper half takes 500 pixels and the list gets the 500 below, leaving room in the
    // same window for the finger to go above the list.
    layout->addSpacing(listHeight);
    auto* list = new RowList(&window);
    layout->addWidget(list);
    list->setRowHeight(rowPixels);
    list->setRowFactory([] { return new LateRow; });
    window.resize(listWidth, 2 * listHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list->setRows(100, [](int index) { return QVariant(index); });
    QSignalSpy rowTaps(list, &RowList::rowTapped);

    // The QPointer turns null as soon as the icon is deleted. Because a LateRow deletes its icon
    // on every refill, the checks in the loop also fail if the pressed row is merely recycled.
    const QPointer<TapIcon> icon = static_cast<LateRow*>(list->rowWidgetAt(0))->icon.get();
    QWindow* handle = window.windowHandle();
    const QPoint from = icon->mapTo(&window, icon->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Eight moves of 50 take the finger 400 pixels up, from about 525 to 125 in the window. Row 0
    // then lies 400 pixels above the list's top edge, far beyond the two spare rows.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(handle, from - QPoint(0, 50 * step));
        QVERIFY(icon);
    }
    // Exact here, since the button is still down and no fling has begun. The list follows the full
    // distance and loses nothing to a drag threshold.
    QCOMPARE(list->verticalScrollBar()->value(), 400);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 400));
    QCOMPARE(rowTaps.count(), 0);
    // The row may go only after the release, and not necessarily at once, hence the retrying
    // check.
    QTRY_VERIFY(!list->rowWidgetAt(0));
    QVERIFY(list->rowWidgets().size() <= rowsAtMost);
}

void TestRowList::quickDragFlings()
{
    Fixture fixture(1000);
    RowList* list = fixture.list.get();
    drag(fixture.part(8, QStringLiteral("label")), -200, false);
    const int released = list->verticalScrollBar()->value();
    // With no further input, moving on by more than one row can only come from the fling.
    QTRY_VERIFY(list->verticalScrollBar()->value() > released + rowPixels);

    // A press stops the fling where it is.
    QTest::mousePress(list->viewport(), Qt::LeftButton);
    // Read between press and release, so that a fling resumed by the release would show as a
    // difference.
    const int held = list->verticalScrollBar()->value();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton);
    QSignalSpy moved(list->verticalScrollBar(), &QScrollBar::valueChanged);
    // wait returns false if the signal stays silent for the full 100 ms.
    QVERIFY(!moved.wait(100));
    QCOMPARE(list->verticalScrollBar()->value(), held);
}

void TestRowList::pressedAndSelectedRowsAreHighlighted()
{
    using Highlight = RowWidget::Highlight;
    Fixture fixture(100);
    RowList* list = fixture.list.get();
    QWidget* icon = fixture.part(2, QStringLiteral("icon"));

    // An icon shows its own press; the row does not.
    QTest::mousePress(icon, Qt::LeftButton);
    QCOMPARE(list->rowWidgetAt(2)->highlight(), Highlight::None);
    QTest::mouseRelease(icon, Qt::LeftButton);
    QCOMPARE(list->rowWidgetAt(2)->highlight(), Highlight::Selected);

    // A press on the row itself shades that row alone; after the release it is the selection.
    QWidget* label = fixture.part(4, QStringLiteral("label"));
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(list->rowWidgetAt(4)->highlight(), Highlight::Pressed);
    // The earlier selection loses its shade as soon as another row is pressed, before the release
    // makes the new selection.
    QCOMPARE(list->rowWidgetAt(2)->highlight(), Highlight::None);
    QTest::mouseRelease(label, Qt::LeftButton);
    QCOMPARE(list->rowWidgetAt(4)->highlight(), Highlight::Selected);
    QCOMPARE(list->rowWidgetAt(2)->highlight(), Highlight::None);

    // The selection follows its index when rows are recycled.
    list->verticalScrollBar()->setValue(rowPixels * 40);
    list->verticalScrollBar()->setValue(0);
    for (RowWidget* row : list->rowWidgets())
        QCOMPARE(row->highlight(), probe(row)->value == 4 ? Highlight::Selected : Highlight::None);
}

void TestRowList::tapBelowTheLastRowSelectsNothing()
{
    Fixture fixture(3);
    QSignalSpy rowTaps(fixture.list.get(), &RowList::rowTapped);
    // Three rows end at 150 pixels and the click is at 250, on the empty part of the viewport.
    QTest::mouseClick(fixture.list->viewport(), Qt::LeftButton, {}, QPoint(10, rowPixels * 5));
    QCOMPARE(rowTaps.count(), 0);
    QCOMPARE(fixture.list->selectedIndex(), -1);
    QVERIFY(!fixture.list->selectedItem().isValid());
}

void TestRowList::newDataClearsTheSelection()
{
    Fixture fixture(100);
    fixture.list->setSelectedIndex(5);
    QCOMPARE(fixture.list->selectedItem().toInt(), 5);

    // The count stays at 100, so the list cannot treat the data as unchanged for that reason. Row
    // 5 must show 1005, and the old index 5 must not carry over.
    fixture.list->setRows(100, [](int index) { return QVariant(index + 1000); });
    QCOMPARE(fixture.list->selectedIndex(), -1);
    QVERIFY(!fixture.list->selectedItem().isValid());
    QCOMPARE(probe(fixture.list->rowWidgetAt(5))->value, 1005);
    for (RowWidget* row : fixture.list->rowWidgets())
        QCOMPARE(row->highlight(), RowWidget::Highlight::None);
}

void TestRowList::shrinkingTheDataDropsRowsForGood()
{
    Fixture fixture(100000);
    // Three rows leave nothing to scroll, so from here the list must also return to the top for
    // them to be visible.
    fixture.list->verticalScrollBar()->setValue(rowPixels * 70000);
    const int made = fixture.record.made;
    // Guarded pointers, so that deleted rows can be counted later without touching them.
    QList<QPointer<RowWidget>> rows;
    for (RowWidget* row : fixture.list->rowWidgets())
        rows.append(row);

    fixture.setRows(3);
    // Three of the existing widgets are reused for the new data, and each of the others is told
    // once that it is removed.
    QCOMPARE(fixture.record.removed, made - 3);
    QCOMPARE(fixture.list->rowWidgets().size(), 3);
    for (int index = 0; index < 3; ++index)
        QCOMPARE(probe(fixture.list->rowWidgetAt(index))->value, index);
    for (RowWidget* row : fixture.list->rowWidgets())
        QVERIFY(row->isVisibleTo(fixture.list.get()));

    // Rows dropped with deleteLater go away only when this event is handled. No event loop runs
    // here, so the pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(
        std::count_if(rows.cbegin(), rows.cend(), [](const auto& row) { return !row; }), made - 3);

    fixture.setRows(0);
    // The count is cumulative: made - 3 from the first step plus the last 3. A row made in between
    // would push it above made.
    QCOMPARE(fixture.record.removed, made);
    QVERIFY(fixture.list->rowWidgets().isEmpty());
}

void TestRowList::destroyingTheListDropsEveryRow()
{
    Fixture fixture(100);
    fixture.list->verticalScrollBar()->setValue(rowPixels * 3);
    const int made = fixture.record.made;
    // The record belongs to the fixture and not to the list, so it can still be read after this.
    fixture.list.reset();
    QCOMPARE(fixture.record.removed, made);
}

void TestRowList::scrollToIndexBringsTheRowIntoView_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");

    QTest::newRow("a row far below") << 0 << 5000;
    // Starts at 250000 pixels, so the list has to scroll back up to reach row 10.
    QTest::newRow("a row above") << rowPixels * 5000 << 10;
    // This row starts at 4999950, and the scroll range ends one screenful before the end of the
    // data, so it can only come to rest at the bottom of the view.
    QTest::newRow("the last row") << 0 << 99999;
}

void TestRowList::scrollToIndexBringsTheRowIntoView()
{
    QFETCH(int, from);
    QFETCH(int, index);

    Fixture fixture(100000);
    fixture.list->verticalScrollBar()->setValue(from);
    fixture.list->scrollToIndex(index);
    RowWidget* row = fixture.list->rowWidgetAt(index);
    QVERIFY(row);
    // Row geometry is relative to the viewport. The whole row has to be inside, not just an edge
    // of it.
    QVERIFY(fixture.list->viewport()->rect().contains(row->geometry()));
}

void TestRowList::wheelScrolls()
{
    Fixture fixture(1000);
    QWidget* viewport = fixture.list->viewport();
    const QPointF at = viewport->rect().center();
    // An angle of -120 is one notch of a common wheel turned towards the user. The pixel delta is
    // empty, so the list has to work from the angle.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent returns after the event is handled, so the value can be checked right away. Only
    // the direction is fixed, not the distance of one notch.
    QCoreApplication::sendEvent(viewport, &wheel);
    QVERIFY(fixture.list->verticalScrollBar()->value() > 0);
}

QTEST_MAIN(TestRowList)
#include "tst_rowlist.moc"
