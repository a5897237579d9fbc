#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "TestSupport.h"
#include "Views/ListView.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kmPerDegree = 6371 * std::numbers::pi / 180;
} // namespace

class TestDistance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void distanceKm_data();
    void distanceKm();
    void calDistance_data();
    void calDistance();
    void pointAtExactlyTheRadiusIsOutOfRange();
    void shippedDirectoryAgainstTheFixedReference_data();
    void shippedDirectoryAgainstTheFixedReference();
};

void TestDistance::init()
{
    resetClassWideState();
}

void TestDistance::cleanup()
{
    resetClassWideState();
}

void TestDistance::distanceKm_data()
{
    QTest::addColumn<double>("fromLatitude");
    QTest::addColumn<double>("fromLongitude");
    QTest::addColumn<double>("toLatitude");
    QTest::addColumn<double>("toLongitude");
    QTest::addColumn<double>("expected");

    QTest::newRow("one degree along the equator is 111.195 km")
        << 0.0 << 0.0 << 0.0 << 1.0 << kmPerDegree;
    QTest::newRow("one degree along a meridian is 111.195 km")
        << 10.0 << 20.0 << 11.0 << 20.0 << kmPerDegree;
    QTest::newRow("one degree of longitude at 60 degrees north is half as long")
        << 60.0 << 0.0 << 60.0 << 1.0
        << 2 * 6371 * std::asin(0.5 * std::sin(std::numbers::pi / 360));
    QTest::newRow("equator to pole is a quarter of the circumference")
        << 0.0 << 0.0 << 90.0 << 0.0 << 6371 * std::numbers::pi / 2;
    QTest::newRow("the antipode is half the circumference away")
        << 0.0 << 0.0 << 0.0 << 180.0 << 6371 * std::numbers::pi;
    QTest::newRow("crossing the date line takes the short way")
        << 0.0 << 179.5 << 0.0 << -179.5 << kmPerDegree;
    QTest::newRow("south-west of the origin is as far as north-east")
        << 0.0 << 0.0 << -0.0 << -1.0 << kmPerDegree;
}

void TestDistance::distanceKm()
{
    QFETCH(double, fromLatitude);
    QFETCH(double, fromLongitude);
    QFETCH(double, toLatitude);
    QFETCH(double, toLongitude);
    QFETCH(double, expected);

    const double km
        = DistanceCalculator::distanceKm(fromLatitude, fromLongitude, toLatitude, toLongitude);
    QVERIFY2(std::abs(km - expected) < 1e-9, qPrintable(QString::number(km, 'g', 17)));
}

void TestDistance::calDistance_data()
{
    QTest::addColumn<bool>("gpsStatus");
    QTest::addColumn<double>("curLat");
    QTest::addColumn<double>("curLon");
    QTest::addColumn<int>("radius");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("inRange");

    QTest::newRow("from a muted start at 0,0 one degree east is within 112 km")
        << false << 0.0 << 0.0 << 112 << 0.0 << 1.0 << true;
    QTest::newRow("from a muted start at 0,0 one degree east is outside 111 km")
        << false << 0.0 << 0.0 << 111 << 0.0 << 1.0 << false;
    QTest::newRow("the reference point itself is outside a radius of 0")
        << false << 0.0 << 0.0 << 0 << 0.0 << 0.0 << false;
    QTest::newRow("while allowed the fixed point is the reference, not the device")
        << true << 0.0 << 0.0 << 112 << 0.0 << 1.0 << false;
    QTest::newRow(
        "while allowed a hospital near the fixed point is in range wherever the device is")
        << true << 0.0 << 0.0 << 200 << 12.9529 << 77.6988 << true;
    QTest::newRow("while allowed a hospital near the fixed point is in range before any position")
        << true << noValue << noValue << 200 << 12.9529 << 77.6988 << true;
    QTest::newRow("while muted the device position is the reference")
        << false << 28.6139 << 77.2090 << 200 << 28.7041 << 77.1025 << true;
    QTest::newRow("while muted the fixed point's neighbours are far from the device")
        << false << 28.6139 << 77.2090 << 200 << 12.9529 << 77.6988 << false;
    QTest::newRow("while muted and without a position nothing is in range")
        << false << noValue << noValue << 200 << 12.9969291 << 77.536892 << false;
}

void TestDistance::calDistance()
{
    QFETCH(bool, gpsStatus);
    QFETCH(double, curLat);
    QFETCH(double, curLon);
    QFETCH(int, radius);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, inRange);

    ListView::gpsStatus = gpsStatus;
    ListView::curLat = curLat;
    ListView::curLon = curLon;
    DistanceCalculator::disRadius = radius;
    QCOMPARE(DistanceCalculator().calDistance(latitude, longitude), inRange);
}

void TestDistance::pointAtExactlyTheRadiusIsOutOfRange()
{
    // Walk along the equator, one representable longitude at a time, to a point whose
    // computed distance from 0,0 is exactly a whole number of kilometres.
    int radius = 0;
    double longitude = 0;
    for (int km = 100; km < 200 && radius == 0; ++km) {
        double candidate = km / kmPerDegree;
        for (int step = 0; step < 64; ++step) {
            const double distance = DistanceCalculator::distanceKm(0, 0, 0, candidate);
            if (distance == km) {
                radius = km;
                longitude = candidate;
                break;
            }
            candidate = std::nextafter(candidate, distance < km ? 180.0 : 0.0);
        }
    }
    QVERIFY2(radius != 0, "no point lies at exactly a whole radius");

    ListView::gpsStatus = false;
    ListView::curLat = 0;
    ListView::curLon = 0;
    DistanceCalculator::disRadius = radius;
    const DistanceCalculator calculator;
    QVERIFY(!calculator.calDistance(0, longitude));

    double nearer = std::nextafter(longitude, 0.0);
    while (DistanceCalculator::distanceKm(0, 0, 0, nearer) == radius)
        nearer = std::nextafter(nearer, 0.0);
    QVERIFY(calculator.calDistance(0, nearer));
}

void TestDistance::shippedDirectoryAgainstTheFixedReference_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("inRange");

    QTest::newRow("the default radius of 200 km takes in all five hospitals") << 200 << 5;
    QTest::newRow("a radius of 100 km leaves out the farthest hospital") << 100 << 4;
}

void TestDistance::shippedDirectoryAgainstTheFixedReference()
{
    QFETCH(int, radius);
    QFETCH(int, inRange);

    FreshDataDir dataDir;
    setUpShippedDatabase();
    const QList<HospitalEntry> hospitals
        = DataBase().selectTable(QStringLiteral("SELECT * FROM storeList ORDER BY name"));
    QCOMPARE(hospitals.size(), 5);

    ListView::gpsStatus = true;
    DistanceCalculator::disRadius = radius;
    const DistanceCalculator calculator;
    int count = 0;
    for (const HospitalEntry& hospital : hospitals)
        count += calculator.calDistance(hospital.latitude, hospital.longitude) ? 1 : 0;
    QCOMPARE(count, inRange);
}

QTEST_MAIN(TestDistance)
#include "tst_distance.moc"
