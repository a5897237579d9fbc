#include "TestSupport.h"

#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {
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
        view.resize(800, 600);
        view.show();
        view.loadList();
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
        QCOMPARE(view.list->count(), inRange);
        for (int index = 0; index < inRange; ++index) {
            const auto* row = qobject_cast<ListItem*>(view.list->rowWidgetAt(index));
            QVERIFY(row);
            QCOMPARE(row->storeObj->id, expected.at(index).id);
        }
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestRepeatPass)
#include "tst_repeatpass.moc"
