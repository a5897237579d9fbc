#include "TestSupport.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Services/DistanceCalculator.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QPointF>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace {
const QString writerName = QStringLiteral("test-large-directory");

// The lists a pass publishes, as the readers see them.
struct Published
{
    QList<HospitalEntry> inRange;
    QList<double> latitudes;
    QList<double> longitudes;
    QStringList names;
    QList<qint64> ids;
    QStringList temp;
    QStringList mapNames;
    QStringList searchNames;

    static Published now()
    {
        return {ListView::listArray, ListView::lat_array, ListView::long_array, ListView::names,
            ListView::strIds, ListView::arrcollTemp, ListView::arrcoll->stringList(),
            ListView::storeNames->stringList()};
    }
    // What a pass over all of these hospitals must publish.
    static Published of(const QList<HospitalEntry>& entries)
    {
        Published expected;
        for (const HospitalEntry& entry : entries) {
            expected.inRange.append(entry);
            expected.latitudes.append(entry.latitude);
            expected.longitudes.append(entry.longitude);
            expected.names.append(entry.name());
            expected.ids.append(entry.id);
        }
        expected.temp = expected.mapNames = expected.searchNames = expected.names;
        return expected;
    }
    friend bool operator==(const Published&, const Published&) = default;
};

// Every list a pass publishes still holds the data it held when published: none was rebuilt.
bool sameData(const Published& before, const Published& now)
{
    return now.inRange.isSharedWith(before.inRange) && now.latitudes.isSharedWith(before.latitudes)
        && now.longitudes.isSharedWith(before.longitudes) && now.names.isSharedWith(before.names)
        && now.ids.isSharedWith(before.ids) && now.temp.isSharedWith(before.temp)
        && now.mapNames.isSharedWith(before.mapNames)
        && now.searchNames.isSharedWith(before.searchNames);
}

// The hospitals a full pass finds: every one strictly closer than the radius to the point.
QList<HospitalEntry> closerThanRadius(const QList<HospitalEntry>& entries, QPointF from)
{
    QList<HospitalEntry> found;
    for (const HospitalEntry& entry : entries) {
        if (DistanceCalculator::distanceKm(from.x(), from.y(), entry.latitude, entry.longitude)
            < DistanceCalculator::disRadius)
            found.append(entry);
    }
    return found;
}

// The list screen shown, its start delay ended at once; the caller waits for its list.
void showAndLoad(ListView& view)
{
    view.resize(800, 600);
    view.show();
    view.loadList();
}

void verifyRowsShow(const ListView& view, const QList<HospitalEntry>& expected)
{
    QCOMPARE(view.list->count(), int(expected.size()));
    for (int index = 0; index < int(expected.size()); ++index) {
        const auto* row = qobject_cast<ListItem*>(view.list->rowWidgetAt(index));
        QVERIFY(row);
        QCOMPARE(row->storeObj->id, expected.at(index).id);
    }
}

using Change = std::function<void(ListView&)>;
} // namespace

Q_DECLARE_METATYPE(Change)

// A later pass publishes what it finds, whatever changed since the one before.
class TestRepeatPass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
    }
    void cleanup() { data.reset(); }

    void aLaterPassShowsWhatChanged_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("inRange");
        QTest::newRow("nothing changed") << Change([](ListView&) {}) << 5;
        QTest::newRow("an entry renamed in place")
            << Change([](ListView& view) { view.array[2].setName(QStringLiteral("Renamed")); })
            << 5;
        QTest::newRow("a hospital moved out of range")
            << Change([](ListView& view) { view.array[0].latitude = 51.5; }) << 4;
        QTest::newRow("the directory read again")
            << Change([](ListView& view) { view.array = QList<HospitalEntry>(view.array); }) << 5;
        QTest::newRow("the in-range list replaced")
            << Change([](ListView&) { ListView::listArray = {}; }) << 5;
        QTest::newRow("an entry of the in-range list changed") << Change([](ListView&) {
            ListView::listArray[1].setAddress(QStringLiteral("Elsewhere"));
        }) << 5;
        QTest::newRow("a reader emptied the position lists") << Change([](ListView&) {
            ListView::lat_array.clear();
            ListView::strIds.removeLast();
        }) << 5;
        QTest::newRow("a reader changed a name list") << Change([](ListView&) {
            ListView::names[0] = QStringLiteral("Other");
            ListView::arrcollTemp.clear();
        }) << 5;
        QTest::newRow("the radius narrowed")
            << Change([](ListView&) { DistanceCalculator::disRadius = 100; }) << 4;
        QTest::newRow("the radius narrowed to nothing")
            << Change([](ListView&) { DistanceCalculator::disRadius = 1; }) << 0;
        QTest::newRow("a name box re-ordered its names") << Change([](ListView&) {
            QStringList reversed = ListView::arrcoll->stringList();
            std::reverse(reversed.begin(), reversed.end());
            ListView::arrcoll->setStringList(reversed);
            ListView::storeNames->setStringList({});
        }) << 5;
    }
    void aLaterPassShowsWhatChanged()
    {
        QFETCH(Change, change);
        QFETCH(int, inRange);
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        showAndLoad(view);
        QTRY_VERIFY(Vantel::sts);
        QCOMPARE(Published::now(), Published::of(view.array));

        change(view);
        QList<HospitalEntry> expected;
        for (const HospitalEntry& entry : std::as_const(view.array)) {
            if (view.distCalObj.calDistance(entry.latitude, entry.longitude))
                expected.append(entry);
        }
        QCOMPARE(expected.size(), inRange);
        sensor.deliver(12.9969291, 77.536892);
        QCOMPARE(Published::now(), Published::of(expected));
        // The rows show it too.
        verifyRowsShow(view, expected);
    }

    // A start's pass is worked out while the directory is read, from the stored radius; the list
    // shows what a full pass finds with the radius the screen reads once the delay is over.
    void aStartsPassFindsWhatAFullPassFinds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedAfterTheRead");
        QTest::addColumn<int>("inRange");
        QTest::newRow("the sample radius") << QString() << QString() << 5;
        QTest::newRow("a narrower radius") << QStringLiteral("100") << QString() << 4;
        QTest::newRow("a radius that holds nothing") << QStringLiteral("1") << QString() << 0;
        QTest::newRow("no number: the default radius") << QStringLiteral("abc") << QString() << 5;
        QTest::newRow("narrowed after the read")
            << QStringLiteral("200") << QStringLiteral("100") << 4;
        QTest::newRow("widened after the read")
            << QStringLiteral("1") << QStringLiteral("200") << 5;
    }
    void aStartsPassFindsWhatAFullPassFinds()
    {
        QFETCH(QString, stored);
        QFETCH(QString, storedAfterTheRead);
        QFETCH(int, inRange);
        if (!stored.isEmpty())
            setProfileValue(QStringLiteral("*Search Radius"), stored);
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        // The early read, and the pass worked out with it, are done.
        QThreadPool::globalInstance()->waitForDone();
        if (!storedAfterTheRead.isEmpty())
            setProfileValue(QStringLiteral("*Search Radius"), storedAfterTheRead);
        showAndLoad(view);
        QTRY_VERIFY(Vantel::sts);
        const QList<HospitalEntry> expected = closerThanRadius(view.array, {12.9969291, 77.536892});
        QCOMPARE(expected.size(), inRange);
        QCOMPARE(Published::now(), Published::of(expected));
        verifyRowsShow(view, expected);
    }

    // A large directory's start measures its stretches on several threads and joins them in
    // name order: the same lists as one full pass.
    void aLargeStartsPassFindsWhatAFullPassFinds()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writerName);
            db.setDatabaseName(data->dbPath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(db.transaction());
            QVERIFY(query.prepare(QStringLiteral(
                "INSERT INTO storeList (id, name, latitude, longitude) VALUES (?, ?, ?, ?)")));
            // A grid of 6 by 6 degrees around the reference point: some within the radius.
            for (int row = 0; row < 40000; ++row) {
                query.addBindValue(1000 + row);
                query.addBindValue(QStringLiteral("Clinic %1").arg(row * 7919 % 40000));
                query.addBindValue(9.9969291 + (row % 200) * 0.03);
                query.addBindValue(74.536892 + (row / 200) * 0.03);
                QVERIFY(query.exec());
            }
            QVERIFY(db.commit());
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(writerName);
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        showAndLoad(view);
        QTRY_VERIFY(Vantel::sts);
        QCOMPARE(view.array.size(), 40005);
        const QList<HospitalEntry> expected = closerThanRadius(view.array, {12.9969291, 77.536892});
        QVERIFY(expected.size() > 1000 && expected.size() < 39000);
        QCOMPARE(Published::now(), Published::of(expected));
    }

    // A first start works its pass out beside the import, with the radius the set-up stored.
    void aFirstStartsPassFindsWhatAFullPassFinds()
    {
        data.reset();
        data = std::make_unique<FreshDataDir>();
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, shippedDirectory);
        showAndLoad(view);
        QTRY_VERIFY(Vantel::sts);
        QCOMPARE(view.array.size(), 5);
        const QList<HospitalEntry> expected = closerThanRadius(view.array, {12.9969291, 77.536892});
        QCOMPARE(Published::now(), Published::of(expected));
        verifyRowsShow(view, expected);
    }

    // While location is allowed, distances are measured from the fixed point: an update that
    // changes nothing else finds what is published already, and leaves it as it is.
    void anUnchangedUpdateKeepsWhatIsPublished()
    {
        ScriptedLocationSensor sensor(true, false);
        ListView view(&sensor, QString());
        showAndLoad(view);
        QTRY_VERIFY(Vantel::sts);
        const Published before = Published::now();
        QCOMPARE(before, Published::of(view.array));
        QSignalSpy mapResets(ListView::arrcoll.data(), &QAbstractItemModel::modelReset);
        QSignalSpy searchResets(ListView::storeNames.data(), &QAbstractItemModel::modelReset);
        QSignalSpy unlocked(&view, &ListView::tabsUnlocked);
        view.list->setSelectedIndex(2);

        Vantel::sts = false;
        sensor.deliver(12.9969291, 77.536892);
        sensor.deliver(51.5, -0.12);
        sensor.deliver(-33.9, 151.2);

        QCOMPARE(Published::now(), before);
        QVERIFY(sameData(before, Published::now()));
        QCOMPARE(mapResets.size(), 0);
        QCOMPARE(searchResets.size(), 0);
        verifyRowsShow(view, before.inRange);
        // The rest of the pass is done as ever: the position kept, the selection gone, the tabs
        // unlocked.
        QCOMPARE(ListView::curLat, -33.9);
        QCOMPARE(ListView::curLon, 151.2);
        QVERIFY(!view.list->selectedItem().isValid());
        QVERIFY(Vantel::sts);
        QCOMPARE(unlocked.size(), 3);
        QVERIFY(view.busyIndicator->isHidden());
        QCOMPARE(sensor.intervalRequests(), (QList<int> {300000, 300000, 300000}));
    }

    // After a muted start the reported position is the centre: each update that moves it
    // publishes what a full pass from there finds.
    void aMutedStartFollowsTheMovingPosition()
    {
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("100"));
        ScriptedLocationSensor sensor(true, true);
        ListView view(&sensor, QString());
        showAndLoad(view);
        QTRY_VERIFY(view.busyIndicator->isHidden());
        QCOMPARE(DistanceCalculator::disRadius, 100);

        const QList<QPointF> positions {{12.9969291, 77.536892}, {12.1743, 76.07655},
            {12.1743, 76.07655}, {12.1744, 76.07655}, {13.3379218, 77.1173455}, {51.5, -0.12},
            {12.9969291, 77.536892}};
        QList<int> found;
        for (const QPointF& position : positions) {
            sensor.deliver(position.x(), position.y());
            const QList<HospitalEntry> expected = closerThanRadius(view.array, position);
            QCOMPARE(Published::now(), Published::of(expected));
            verifyRowsShow(view, expected);
            found.append(int(expected.size()));
        }
        QVERIFY(!ListView::gpsStatus);
        // The moves took hospitals in and out of range.
        QCOMPARE(found, (QList<int> {4, 1, 1, 1, 4, 0, 4}));
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestRepeatPass)
#include "tst_repeatpass.moc"
