/*
 * Starts a ListView on a freshly set-up hospital database and checks which hospitals count as in
 * range and whether the lists it publishes agree with one another. A test stores its radius and
 * picks its location sensor first, then builds the view, runs the start and, where the sensor
 * matters, delivers positions that trigger further passes. Results are read from static members of
 * ListView, DistanceCalculator and Vantel, which are shared by the whole process and outlive a
 * single view.
 */
#include "TestSupport.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Services/DistanceCalculator.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QCompleter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
// The start-up run at once, without its delay; the directory read begun meanwhile ends first.
void startNow(ListView& view)
{
    view.loadList();
    // Waiting here runs the event loop. The hidden indicator marks the end of a start that fills
    // the list as well as of a muted one that leaves it empty.
    QTRY_VERIFY(view.busyIndicator->isHidden());
}

// Entry i of listArray must describe the same hospital as entry i of the parallel lists. The sizes
// are compared first because a failed QCOMPARE returns, so the loop never indexes past a shorter
// list.
void verifyPublishedListsMatchInRange()
{
    const qsizetype count = ListView::listArray.size();
    QCOMPARE(ListView::lat_array.size(), count);
    QCOMPARE(ListView::long_array.size(), count);
    QCOMPARE(ListView::names.size(), count);
    QCOMPARE(ListView::strIds.size(), count);
    // rowCount() returns int, and QCOMPARE needs both sides to have the same type.
    QCOMPARE(qsizetype(ListView::arrcoll->rowCount()), count);
    QCOMPARE(ListView::arrcollTemp.size(), count);
    QCOMPARE(qsizetype(ListView::storeNames->rowCount()), count);
    for (qsizetype i = 0; i < count; ++i) {
        const HospitalEntry& entry = ListView::listArray.at(i);
        QCOMPARE(ListView::lat_array.at(i), entry.latitude);
        QCOMPARE(ListView::long_array.at(i), entry.longitude);
        QCOMPARE(ListView::names.at(i), entry.name());
        QCOMPARE(ListView::strIds.at(i), entry.id);
        QCOMPARE(ListView::arrcollTemp.at(i), entry.name());
        QCOMPARE(ListView::storeNames->stringList().at(i), entry.name());
    }
}
} // namespace

class TestProximity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each data row, so a radius
    // stored by one row does not reach the next.
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
    }
    void cleanup() { data.reset(); }

    void radiusDecidesWhatIsInRange_data()
    {
        // The radius is stored as text, so the table pairs that text with the whole number of
        // kilometres expected from it.
        QTest::addColumn<QString>("storedRadius");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("inRange");
        QTest::newRow("seeded 200 km keeps all five") << "200" << 200 << 5;
        QTest::newRow("100 km drops the farthest") << "100" << 100 << 4;
        QTest::newRow("empty radius means 200 km") << "" << 200 << 5;
        QTest::newRow("radius 0 means 200 km") << "0" << 200 << 5;
        QTest::newRow("a fraction is cut") << "100.9" << 100 << 4;
        QTest::newRow("1 km keeps nothing") << "1" << 1 << 0;
    }
    void radiusDecidesWhatIsInRange()
    {
        QFETCH(QString, storedRadius);
        QFETCH(int, radius);
        QFETCH(int, inRange);
        // Stored before the view exists, because the start takes its radius from the profile.
        setProfileValue(QStringLiteral("*Search Radius"), storedRadius);
        ListView view(nullptr, QString());
        startNow(view);
        QCOMPARE(DistanceCalculator::disRadius, radius);
        QCOMPARE(ListView::listArray.size(), inRange);
        QCOMPARE(view.list->count(), inRange);
        QVERIFY(ListView::gpsStatus);
        QVERIFY(Vantel::sts);
        QVERIFY(view.busyIndicator->isHidden());
        verifyPublishedListsMatchInRange();
    }

    void inRangeListKeepsNameOrder()
    {
        ListView view(nullptr, QString());
        startNow(view);
        QStringList sorted = ListView::names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(ListView::names, sorted);
        // An empty list would also pass as sorted, so the count is checked too.
        QCOMPARE(ListView::listArray.size(), 5);
    }

    void noSensorUsesTheFallbackPosition()
    {
        ListView view(nullptr, QString());
        startNow(view);
        QCOMPARE(ListView::curLat, 12.971599);
        QCOMPARE(ListView::curLon, 77.594563);
        QVERIFY(ListView::gpsStatus);
        QVERIFY(view.keepAlive());
        QCOMPARE(openAlertMessage(view), QString());
    }

    void allowedSensorListsBeforeAnyPosition()
    {
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        startNow(view);
        // NaN compares unequal even to itself, hence qIsNaN. With no position known yet, five
        // hospitals are still listed, so the distances cannot depend on curLat and curLon.
        QVERIFY(qIsNaN(ListView::curLat));
        QVERIFY(qIsNaN(ListView::curLon));
        QCOMPARE(ListView::listArray.size(), 5);
        QVERIFY(Vantel::sts);
        QVERIFY(view.keepAlive());
    }

    void updatesRefreshPositionButMeasureFromTheFixedPoint()
    {
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        startNow(view);
        // The point 0, 0 is thousands of kilometres from the hospitals, so measuring from it would
        // empty the list. Three passes that appended instead of replacing would leave 15 entries,
        // not 5.
        for (int i = 0; i < 3; ++i)
            sensor.deliver(0, 0);
        QCOMPARE(ListView::curLat, 0.0);
        QCOMPARE(ListView::curLon, 0.0);
        QVERIFY(ListView::gpsStatus);
        QCOMPARE(ListView::listArray.size(), 5);
        // removeDuplicates edits the published list itself; a result of 0 means it was left
        // unchanged for the checks below.
        QCOMPARE(ListView::names.removeDuplicates(), 0);
        QCOMPARE(QSet<QString>(ListView::names.begin(), ListView::names.end()).size(), 5);
        verifyPublishedListsMatchInRange();
        QCOMPARE(sensor.intervalRequests(), (QList<int> {300000, 300000, 300000}));
    }

    void mutedSensorWaitsForAPosition()
    {
        ScriptedLocationSensor sensor(true, true);
        ListView view(&sensor, QString());
        startNow(view);
        QVERIFY(!ListView::gpsStatus);
        QCOMPARE(ListView::geoStr, QStringLiteral("Please enable the GPS in phone settings."));
        QCOMPARE(openAlertMessage(view), ListView::geoStr);
        QVERIFY(view.busyIndicator->isHidden());
        QVERIFY(ListView::listArray.isEmpty());
        QCOMPARE(view.list->count(), 0);
        QVERIFY(!Vantel::sts);
        QVERIFY(!view.keepAlive());

        sensor.deliver(12.9969291, 77.536892);
        // A delivered position fills the list but does not turn gpsStatus back on.
        QVERIFY(!ListView::gpsStatus);
        QVERIFY(Vantel::sts);
        QCOMPARE(ListView::listArray.size(), 5);
        verifyPublishedListsMatchInRange();
    }

    void fewerHospitalsShrinkEveryList()
    {
        ScriptedLocationSensor sensor(true, true);
        ListView view(&sensor, QString());
        startNow(view);
        sensor.deliver(12.9969291, 77.536892);
        QCOMPARE(ListView::listArray.size(), 5);
        // Far from every hospital: nothing in range, and every list follows.
        sensor.deliver(51.5, -0.12);
        QVERIFY(ListView::listArray.isEmpty());
        QCOMPARE(view.list->count(), 0);
        verifyPublishedListsMatchInRange();
        QVERIFY(Vantel::sts);
    }

    // On a sphere of radius 6371 km, one degree along the equator is 6371 × π / 180, about 111.195
    // km, so a radius of 111 excludes the hospital and 112 includes it.
    void mutedReferenceIsTheReportedPosition_data()
    {
        QTest::addColumn<QString>("storedRadius");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("111.195 km is outside 111 km") << "111" << false;
        QTest::newRow("111.195 km is inside 112 km") << "112" << true;
    }
    void mutedReferenceIsTheReportedPosition()
    {
        QFETCH(QString, storedRadius);
        QFETCH(bool, inRange);
        setProfileValue(QStringLiteral("*Search Radius"), storedRadius);
        ScriptedLocationSensor sensor(true, true);
        ListView view(&sensor, QString());
        startNow(view);
        HospitalEntry east;
        east.id = 99;
        east.setName(QStringLiteral("Equator East"));
        east.latitude = 0;
        east.longitude = 1;
        // Replaced after the start, which would otherwise load the stored hospitals over it. The
        // next delivery then measures this single entry.
        view.array = {east};
        // The reported position must be the centre here: from the fixed point near 13, 77.5 the
        // entry would be out of range in both rows.
        sensor.deliver(0, 0);
        QCOMPARE(ListView::listArray.size(), inRange ? 1 : 0);
    }

    void nameListsAreObservable()
    {
        ScriptedLocationSensor sensor(true, true);
        ListView view(&sensor, QString());
        startNow(view);
        // The completer takes the model before any position arrives, so its row counts follow only
        // if later passes update that same model object instead of replacing it.
        QCompleter completer(ListView::arrcoll.data());
        // Attached after the start, so it records only resets caused by the deliveries.
        QSignalSpy resets(ListView::storeNames.data(), &QAbstractItemModel::modelReset);
        sensor.deliver(12.9969291, 77.536892);
        QVERIFY(!resets.isEmpty());
        QCOMPARE(completer.model()->rowCount(), 5);
        sensor.deliver(51.5, -0.12);
        QCOMPARE(completer.model()->rowCount(), 0);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestProximity)
#include "tst_proximity.moc"
