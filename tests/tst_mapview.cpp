/*
 * Drives a MapView inside a real ViewNavigator window and checks its markers, level, centre, name
 * search, alerts and layout after clicks, key presses and resizes. Each test starts from a new
 * data folder, database and navigator, publishes a hospital list with publishInRange() and then
 * calls showMap(). The published lists are static members of ListView, so they are shared with the
 * view and outlive it. That is why the order of publishing and showing matters: markers are fixed
 * when the view is built, while a search reads the lists at the moment of the tap. Tile requests
 * go to a refused port, so no result depends on map pictures.
 */
#include "RefusedPort.h"
#include "TestSupport.h"

#include "Models/HospitalEntry.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Services/DataBase.h"
#include "Views/ListView.h"
#include "Views/MapView.h"

#include <QLabel>
#include <QListView>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {
// Rows come sorted by name, so an index into this list means a place in name order throughout the
// tests. It reads the database that init() has set up.
QList<HospitalEntry> storedHospitals()
{
    return DataBase().selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"));
}

// Positions hold the latitude in x and the longitude in y. The tolerance of 1e-6 degrees is about
// 11 cm of latitude.
bool near(const QPointF& position, double latitude, double longitude)
{
    return qAbs(position.x() - latitude) < 1e-6 && qAbs(position.y() - longitude) < 1e-6;
}
} // namespace

class TestMapView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before init() creates any data, so that the standard paths lead to Qt's test
        // folders and not to the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Tile requests are refused at once.
        QVERIFY(refused.isValid());
        // The braces are the usual placeholders for a tile's level, column and row.
        tileUrl = refused.url(QStringLiteral("/{z}/{x}/{y}.png"));
    }
    // Runs before every test and again before every row of a table, so no row sees what an earlier
    // one did to the database.
    void init()
    {
        // The database lives in this folder, so the folder comes first.
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
        nav = std::make_unique<ViewNavigator>();
        // Wide enough for the name box to sit in the title bar, which the narrow screen test
        // relies on as its start.
        nav->resize(1000, 700);
    }
    void cleanup()
    {
        // The views go before the folder that holds their database.
        nav.reset();
        data.reset();
    }

    void noHospitalInRangeLeavesTheCurrentLocationAlone()
    {
        publishInRange({});
        MapView* view = showMap();
        QCOMPARE(view->title(), QStringLiteral("Locate Hospital"));
        // An empty list still leaves one marker, the current location, which is always at index 0
        // in these tests.
        QCOMPARE(view->mymap->markerCount(), 1);
        const TileMap::Marker& here = view->mymap->marker(0);
        QCOMPARE(here.latitude, 12.9382);
        QCOMPARE(here.longitude, 77.550126);
        QCOMPARE(here.rolloverText, QStringLiteral("Your Current Location"));
        QCOMPARE(here.infoTitle, QStringLiteral("Your Current Location"));
        QCOMPARE(here.infoContent, QStringLiteral("Your Current Location: Bangalore"));
        QVERIFY(here.label.isEmpty());
        // Without a key a tap on this marker can name no hospital.
        QVERIFY(!here.key.isValid());
        QCOMPARE(view->mymap->zoom(), 10);
        QVERIFY(near(view->mymap->center(), 12.9382, 77.550126));
        QCOMPARE(openAlertMessage(*view), QString());
    }

    void fiveInRangeGiveSixMarkersNamedUnderTheirIcons()
    {
        const QList<HospitalEntry> hospitals = storedHospitals();
        QCOMPARE(hospitals.size(), 5);
        publishInRange(hospitals);
        // The sensor's position never moves the current-location marker.
        ListView::curLat = 48.85;
        ListView::curLon = 2.35;
        MapView* view = showMap();
        QCOMPARE(view->mymap->markerCount(), 6);
        QCOMPARE(view->mymap->marker(0).latitude, 12.9382);
        QCOMPARE(view->mymap->marker(0).longitude, 77.550126);
        for (int i = 0; i < 5; ++i) {
            // Index 0 is the current location, so hospital i stands at marker i + 1.
            const TileMap::Marker& marker = view->mymap->marker(i + 1);
            QCOMPARE(marker.label, hospitals.at(i).name());
            QCOMPARE(marker.rolloverText, hospitals.at(i).name());
            // The key is the id written as text, which is also the form the tests pass to
            // markclick().
            QCOMPARE(marker.key.toString(), QString::number(hospitals.at(i).id));
            QCOMPARE(marker.latitude, hospitals.at(i).latitude);
            QCOMPARE(marker.longitude, hospitals.at(i).longitude);
            QVERIFY(marker.infoContent.isEmpty());
            QVERIFY(!marker.icon.isNull());
        }
    }

    void aMarkerTapOpensItsHospitalAndBackRecentres()
    {
        const QList<HospitalEntry> hospitals = storedHospitals();
        publishInRange(hospitals);
        MapView* view = showMap();
        const HospitalEntry& chosen = hospitals.at(2);
        // Bring the marker to the middle, close up, and tap it there.
        view->mymap->setZoom(TileMap::maxZoom);
        // A group of markers would open a list instead of a hospital. The five stand apart already
        // at level 10, and more so here, so the tap meets just one.
        view->mymap->setCenter(chosen.latitude, chosen.longitude);
        QTest::mouseClick(view->mymap, Qt::LeftButton, {}, view->mymap->rect().center());
        QTRY_COMPARE(nav->length(), 2);
        View* detail = nav->activeView();
        QCOMPARE(detail->title(), QStringLiteral("Hospital Info"));
        // The detail view receives the whole entry, not just its id.
        QCOMPARE(detail->data().value<HospitalEntry>(), chosen);

        // The next line reads activeView() without waiting, so the pop must be complete at once,
        // with no transition running.
        nav->popView(ViewNavigator::Transition::CrossFadeNone);
        auto* rebuilt = qobject_cast<MapView*>(nav->activeView());
        QVERIFY(rebuilt);
        // The map was left at its deepest level, so level 10 shows that coming back starts afresh.
        // The earlier view pointer must not be used from here on.
        QCOMPARE(rebuilt->mymap->zoom(), 10);
        QVERIFY(near(rebuilt->mymap->center(), 12.9382, 77.550126));
        QCOMPARE(rebuilt->mymap->markerCount(), 6);
        QVERIFY(rebuilt->ac1->text().isEmpty());
    }

    void aMarkerKeyThatNamesNoHospitalOpensNothing()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        view->markclick(QStringLiteral("99"));
        // An invalid key is what the current-location marker carries.
        view->markclick(QVariant());
        QCOMPARE(nav->length(), 1);
    }

    void aMarkerTapTheDatabaseRefusesIsReported()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        // Dropped after the view is built, so the only read that can fail is the one made by the
        // tap.
        rawRows(data->dbPath(), QStringLiteral("DROP TABLE storeList"));
        // A published id, so the alert stands for a failed read and not for an unknown hospital.
        view->markclick(QString::number(ListView::strIds.first()));
        QCOMPARE(openAlertMessage(*view), MapView::readFailedMessage());
        QCOMPARE(nav->length(), 1);
    }

    void searchMovesOnlyForAnExactAcceptedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("acceptFirst");
        QTest::addColumn<bool>("moves");
        // The search needs the whole name: "Sun" on its own matches none, but accepting the
        // suggestion fills in "Sunmeadow Clinic", and then the map moves. The lower-case row shows
        // that the comparison minds case.
        QTest::newRow("start of a name, not accepted") << QStringLiteral("Sun") << false << false;
        QTest::newRow("start of a name, suggestion accepted")
            << QStringLiteral("Sun") << true << true;
        QTest::newRow("whole name typed") << QStringLiteral("Sunmeadow Clinic") << false << true;
        QTest::newRow("whole name in other case")
            << QStringLiteral("sunmeadow clinic") << false << false;
        QTest::newRow("empty box") << QString() << false << false;
    }
    void searchMovesOnlyForAnExactAcceptedName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, acceptFirst);
        QFETCH(bool, moves);
        const QList<HospitalEntry> hospitals = storedHospitals();
        publishInRange(hospitals);
        MapView* view = showMap();
        const auto target = std::find_if(hospitals.cbegin(), hospitals.cend(),
            [](const HospitalEntry& h) { return h.name() == QStringLiteral("Sunmeadow Clinic"); });
        // Guards the later use of target, which would otherwise point past the end of the list.
        QVERIFY(target != hospitals.cend());

        view->ac1->setFocus();
        QTest::keyClicks(view->ac1, typed);
        if (acceptFirst) {
            // Down selects the first suggestion and Return accepts it.
            QTest::keyClick(view->ac1, Qt::Key_Down);
            QTest::keyClick(view->ac1, Qt::Key_Return);
        }
        tapSearch(view);
        if (moves) {
            // A move may take time, so it is waited for. The absence of one cannot be, so the
            // other branch gives a wrong move 50 ms to show itself.
            QTRY_VERIFY(near(view->mymap->center(), target->latitude, target->longitude));
        } else {
            QTest::qWait(50);
            QVERIFY(near(view->mymap->center(), 12.9382, 77.550126));
        }
        QCOMPARE(view->mymap->zoom(), 10);
    }

    void searchGoesToTheFirstOfTwoEqualNames()
    {
        QList<HospitalEntry> hospitals = storedHospitals();
        HospitalEntry twin = hospitals.at(1);
        twin.id = 77;
        twin.latitude = 13.2;
        twin.longitude = 77.9;
        // The twin follows its original directly, at index 2 after index 1, with the same name but
        // another id and position. The centre then tells which of the two was found.
        hospitals.insert(2, twin);
        publishInRange(hospitals);
        MapView* view = showMap();
        view->ac1->setText(twin.name());
        tapSearch(view);
        QTRY_VERIFY(
            near(view->mymap->center(), hospitals.at(1).latitude, hospitals.at(1).longitude));
    }

    void searchReadsTheListsAsTheyStandNow()
    {
        publishInRange({});
        MapView* view = showMap();
        const QList<HospitalEntry> hospitals = storedHospitals();
        // Published after the map was built from an empty list, so the search can succeed only by
        // reading the current lists.
        publishInRange(hospitals);
        view->ac1->setText(hospitals.at(3).name());
        tapSearch(view);
        QTRY_VERIFY(
            near(view->mymap->center(), hospitals.at(3).latitude, hospitals.at(3).longitude));
        // Markers wait for the next build.
        QCOMPARE(view->mymap->markerCount(), 1);
    }

    void zoomImagesStepTheMapAndStopAtTheEnds()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        QTest::mouseClick(view->bb, Qt::LeftButton);
        QTRY_COMPARE(view->mymap->zoom(), 11);
        QTest::mouseClick(view->b, Qt::LeftButton);
        QTRY_COMPARE(view->mymap->zoom(), 10);
        // Setting the end level directly lets a single click prove that the map goes no further.
        view->mymap->setZoom(TileMap::maxZoom);
        QTest::mouseClick(view->bb, Qt::LeftButton);
        QCOMPARE(view->mymap->zoom(), TileMap::maxZoom);
        view->mymap->setZoom(TileMap::minZoom);
        QTest::mouseClick(view->b, Qt::LeftButton);
        QCOMPARE(view->mymap->zoom(), TileMap::minZoom);
    }

    void mutedLocationShowsTheAlertAndNoMarkers()
    {
        publishInRange(storedHospitals());
        // Must be set before showMap(), because it decides what the view shows from the start.
        // Five hospitals are published, so zero markers come from this flag alone; even the
        // current location is left out.
        ListView::gpsStatus = false;
        MapView* view = showMap();
        QCOMPARE(
            openAlertMessage(*view), QStringLiteral("Please enable the GPS in phone settings."));
        QCOMPARE(view->mymap->markerCount(), 0);
    }

    void theNameBoxOffersTheNamesInRange()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        // Compares addresses: the box has to work on the shared list itself, not on a copy.
        QCOMPARE(view->ac1->dataList(), ListView::arrcoll.data());
        view->ac1->setFocus();
        QTest::keyClicks(view->ac1, QStringLiteral("m"));
        QVERIFY(view->ac1->isDropDownOpen());
        // Typing filters the shared list. "m" keeps "Marigold Heart Institute" and drops
        // "Sunmeadow Clinic", so a match is sought at the start of the name and without regard to
        // case.
        QCOMPARE(ListView::arrcoll->stringList(),
            QStringList {QStringLiteral("Marigold Heart Institute")});
        // The lookup list keeps the order of the positions.
        QCOMPARE(ListView::arrcollTemp, ListView::names);
    }

    void theFiveShippedHospitalsStandApartEachWithItsLabel()
    {
        const QList<HospitalEntry> hospitals = storedHospitals();
        publishInRange(hospitals);
        // A window that holds all five at level 10.
        nav->resize(2400, 1600);
        MapView* view = showMap();
        // Grabbing paints the map, and what was shown is read only afterwards.
        const QImage picture = view->mymap->grab().toImage();
        const QList<TileMap::Shown>& shown = view->mymap->shownMarkers();
        QCOMPARE(shown.size(), 6);
        // The current location is drawn last, over the hospitals.
        QCOMPARE(shown.last().marker, 0);
        // A set drops repeats, so a size of 5 at the end proves that five different hospitals were
        // drawn.
        QSet<int> markers;
        // Stops before the last item, which is the current location and was checked above.
        for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
            const TileMap::Shown& item = shown.at(i);
            QCOMPARE(item.count, 1);
            // A negative marker would mean a group and 0 the current location.
            QVERIFY(item.marker >= 1);
            markers.insert(item.marker);
            QVERIFY2(!item.label.isEmpty(), qPrintable(hospitals.at(item.marker - 1).name()));
            // Text is drawn in it.
            int dark = 0;
            // Cut to the picture, so that pixel() is never asked for a point outside it.
            const QRect box = item.label.toRect().intersected(picture.rect());
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x)
                    dark += qGray(picture.pixel(x, y)) < 120 ? 1 : 0;
            }
            // A label that was given room but left blank would pass the check on its rectangle and
            // fail here.
            QVERIFY(dark > 20);
        }
        QCOMPARE(markers.size(), 5);
    }

    void myLocationBringsTheMapBackAtItsLevel()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        QVERIFY(view->myLocation->isVisible());
        QVERIFY(view->myLocation->width() >= Density::px(48));
        QVERIFY(view->myLocation->height() >= Density::px(48));
        // Beside the zoom images, under them.
        QCOMPARE(view->myLocation->x(), view->b->x());
        QVERIFY(view->myLocation->y() >= view->b->y() + view->b->height());
        // Level 12 differs from the starting level 10, so a button that also reset the level would
        // be noticed.
        view->mymap->setZoom(12);
        view->mymap->setCenter(13.3, 77.1);
        QTest::mouseClick(view->myLocation, Qt::LeftButton);
        QTRY_VERIFY(near(view->mymap->center(), 12.9382, 77.550126));
        QCOMPARE(view->mymap->zoom(), 12);
        // From far away it jumps.
        view->mymap->setCenter(48.85, 2.35);
        QTest::mouseClick(view->myLocation, Qt::LeftButton);
        QTRY_VERIFY(near(view->mymap->center(), 12.9382, 77.550126));
        QCOMPARE(view->mymap->zoom(), 12);
    }

    void hospitalsAtOnePlaceAreListedAndThePickedOneOpens()
    {
        QList<HospitalEntry> hospitals = storedHospitals();
        // Three of them in one building.
        for (const int i : {1, 3}) {
            // Hospitals 1 and 3 move to the place of hospital 2. Only the published list changes;
            // the database keeps the old positions.
            hospitals[i].latitude = hospitals.at(2).latitude;
            hospitals[i].longitude = hospitals.at(2).longitude;
        }
        publishInRange(hospitals);
        MapView* view = showMap();
        view->mymap->setZoom(TileMap::maxZoom);
        view->mymap->setCenter(hospitals.at(2).latitude, hospitals.at(2).longitude);
        QTest::mouseClick(view->mymap, Qt::LeftButton, {}, view->mymap->rect().center());
        QCOMPARE(nav->length(), 1);
        // Markers at one place stay together even at the deepest level, so the tap lists them in
        // the name box's drop-down and opens no view yet.
        QVERIFY(view->ac1->isDropDownOpen());
        QListView* list = view->ac1->dropDown();
        QCOMPARE(list->model()->rowCount(), 3);
        QStringList listed;
        for (int row = 0; row < 3; ++row)
            listed.append(list->model()->index(row, 0).data().toString());
        // The rows follow the order of the published list. The extra parentheses keep the macro
        // from splitting the braced list at its commas.
        QCOMPARE(listed,
            (QStringList {hospitals.at(1).name(), hospitals.at(2).name(), hospitals.at(3).name()}));
        // The name lists of the name box stay as they were.
        QCOMPARE(ListView::arrcoll->stringList(), ListView::names);
        const QModelIndex third = list->model()->index(2, 0);
        // An item view takes mouse events on its viewport, and visualRect() answers in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        QTRY_COMPARE(nav->length(), 2);
        // The third row stands for hospital 3, as the list begins with hospital 1.
        QCOMPARE(nav->activeView()->data().value<HospitalEntry>().id, hospitals.at(3).id);
    }

    void aRebuildShowsTheListsAsTheyStandThen()
    {
        QList<HospitalEntry> hospitals = storedHospitals();
        publishInRange(hospitals);
        nav->resize(2400, 1600);
        MapView* view = showMap();
        view->mymap->grab();
        QCOMPARE(view->mymap->shownMarkers().size(), 6);
        // A later pass finds three of them at one place, then the user comes back to the tab.
        for (const int i : {1, 3}) {
            hospitals[i].latitude = hospitals.at(2).latitude;
            hospitals[i].longitude = hospitals.at(2).longitude;
        }
        publishInRange(hospitals);
        // Publishing alone must not change a map that is already built.
        QCOMPARE(view->mymap->shownMarkers().size(), 6);
        // Leaving and re-entering makes the navigator supply the view anew, so it has to be
        // fetched again below.
        nav->setActive(false);
        nav->setActive(true);
        auto* rebuilt = qobject_cast<MapView*>(nav->activeView());
        QVERIFY(rebuilt);
        rebuilt->mymap->grab();
        const QList<TileMap::Shown>& shown = rebuilt->mymap->shownMarkers();
        // Four items: the current location, the two hospitals left alone, and one group of three.
        QCOMPARE(shown.size(), 4);
        const auto group = std::find_if(shown.cbegin(), shown.cend(),
            [](const TileMap::Shown& item) { return item.marker < 0; });
        QVERIFY(group != shown.cend());
        QCOMPARE(group->count, 3);
    }

    void onANarrowScreenTheNameBoxGetsItsOwnRow()
    {
        publishInRange(storedHospitals());
        MapView* view = showMap();
        QCOMPARE(view->ac1->parentWidget()->objectName(), QStringLiteral("viewTitleBar"));
        nav->resize(320, 560);
        // The name box changes its parent when the width no longer suffices, and the parent's
        // object name tells which row holds it.
        QTRY_COMPARE(view->ac1->parentWidget()->objectName(), QStringLiteral("viewTitleRow"));
        auto* search = view->findChild<QWidget*>(QStringLiteral("searchButton"));
        for (QWidget* control : QList<QWidget*> {view->label, view->ac1, search}) {
            QVERIFY(control->isVisible());
            // isVisible() is also true for a control that is cut off, so its rectangle is mapped
            // to the navigator and must lie wholly inside.
            const QRect shown(control->mapTo(nav.get(), QPoint(0, 0)), control->size());
            QVERIFY2(nav->rect().contains(shown), qPrintable(control->objectName()));
        }
        QVERIFY(view->ac1->width() >= Density::px(200));
        // The row lies above the map, not over it.
        QVERIFY(view->ac1->mapTo(nav.get(), QPoint(0, view->ac1->height())).y()
            <= view->mymap->mapTo(nav.get(), QPoint(0, 0)).y());

        nav->resize(1000, 700);
        QTRY_COMPARE(view->ac1->parentWidget()->objectName(), QStringLiteral("viewTitleBar"));
        // Qt hides a widget when its parent changes, so the box must have been shown again after
        // moving back.
        QVERIFY(view->ac1->isVisible());
    }

private:
    MapView* showMap()
    {
        // The factory runs whenever the navigator builds its first view, so a rebuilt map gets the
        // same tile address.
        nav->setFirstView([this] { return new MapView(tileUrl); });
        nav->setActive(true);
        nav->show();
        nav->activateWindow();
        // Keyboard focus and the drop-down need an active window. Failing to get one only warns,
        // as many of the tests do not depend on it.
        if (!QTest::qWaitForWindowActive(nav.get()))
            qWarning("the map's window did not become active");
        return qobject_cast<MapView*>(nav->activeView());
    }

    static void tapSearch(MapView* view)
    {
        auto* button = view->findChild<QWidget*>(QStringLiteral("searchButton"));
        // QVERIFY returns without a value, so this helper must be void. A failure leaves only the
        // helper, and the calling test runs on.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Declared before nav, so it is also destroyed after it, in the same order as in cleanup().
    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<ViewNavigator> nav;
    const RefusedPort refused;
    QString tileUrl;
};

QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
