/*
 * Checks the great-circle distance, the in-range decision built on it and the box that rules out
 * far points. Data functions feed rows of coordinates, radii and expected answers to the tests
 * they are named after. The range tests first write static members of ListView and
 * DistanceCalculator, which choose the point measured from and the radius, and only then ask a
 * calculator. The broadest test strews points around a circle and demands that calDistance agree
 * with a bare comparison of distanceKm with the radius.
 */
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Services/RangeBox.h"
#include "TestSupport.h"
#include "Views/ListView.h"

#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
// Stands for a missing coordinate. A less-than comparison with NaN is false, so a NaN distance
// does not count as nearer than a radius.
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();
// One degree of a great circle on a sphere of radius 6371 km, about 111.195 km.
constexpr double kmPerDegree = 6371 * std::numbers::pi / 180;
constexpr double degreesPerRadian = 180 / std::numbers::pi;

// The point reached from a centre by going distanceKm along a bearing (degrees from north).
QPointF destination(double latitude, double longitude, double bearing, double distanceKm)
{
    // Angles become radians, and the distance becomes the angle it spans at the earth's centre:
    // 200 km gives 200 / 6371, about 0.0314 radians or 1.8 degrees.
    const double phi = latitude / degreesPerRadian;
    const double angle = distanceKm / 6371;
    const double theta = bearing / degreesPerRadian;
    const double toPhi = std::asin(
        std::sin(phi) * std::cos(angle) + std::cos(phi) * std::sin(angle) * std::cos(theta));
    const double toLambda = longitude / degreesPerRadian
        + std::atan2(std::sin(theta) * std::sin(angle) * std::cos(phi),
            std::cos(angle) - std::sin(phi) * std::sin(toPhi));
    // Latitude goes in x and longitude in y, an order the callers rely on. The longitude is not
    // brought back into -180 to 180, so a walk east from 179.9 yields values above 180.
    return {toPhi * degreesPerRadian, toLambda * degreesPerRadian};
}

// Points at the edge of the circle, in the ways a box around it can go wrong: on the circle
// and a few representable steps either side of it, in every direction, with the longitude
// written the other way round the earth, and points strewn around the circle.
QList<QPointF> pointsAtTheEdge(double latitude, double longitude, double radiusKm)
{
    QList<QPointF> points;
    // A radius of 0 or less has no circle to walk, so 0 is tried as 1 km and -50 as 50 km.
    const double reach = std::max(std::abs(radiusKm), 1.0);
    for (int step = 0; step < 720; ++step) {
        const double bearing = step * 0.5;
        // At 200 km the factors shift the point by 0.2 mm and 20 cm, inwards and outwards, far
        // more than the single representable steps taken below.
        for (const double scale : {1.0, 1 - 1e-9, 1 + 1e-9, 1 - 1e-6, 1 + 1e-6}) {
            QPointF point = destination(latitude, longitude, bearing, reach * scale);
            for (int nudge = 0; nudge < 3; ++nudge) {
                points.append(point);
                points.append({std::nextafter(point.x(), 90.0), point.y()});
                points.append({std::nextafter(point.x(), -90.0), point.y()});
                points.append({point.x(), std::nextafter(point.y(), 1e9)});
                points.append({point.x(), std::nextafter(point.y(), -1e9)});
                // A diagonal step, so that the next pass samples the neighbours of a different
                // point.
                point = {std::nextafter(point.x(), 90.0), std::nextafter(point.y(), 1e9)};
            }
        }
    }
    // The circle's northmost and southmost points, and where it touches its eastmost and
    // westmost meridians, each a few representable steps either way.
    const double angle = reach / 6371;
    // The meridians touch the circle poleward of its centre: at 60 degrees and 3000 km, which
    // spans 27 degrees, they touch at about 76.4. Where the circle lies over the near pole, as at
    // 89.5 degrees and 200 km, the quotient exceeds 1 and asin gives NaN, so those points have no
    // usable coordinates.
    const double tangentLatitude
        = std::asin(std::sin(latitude / degreesPerRadian) / std::cos(angle)) * degreesPerRadian;
    // Half the circle's width in longitude, which grows towards the poles: at 60 degrees and 3000
    // km it is about 65 degrees, against 27 degrees of latitude.
    const double widest
        = std::asin(std::sin(angle) / std::cos(latitude / degreesPerRadian)) * degreesPerRadian;
    for (const double side : {1.0, -1.0}) {
        QPointF along {latitude + side * angle * degreesPerRadian, longitude};
        QPointF across {tangentLatitude, longitude + side * widest};
        // Start 32 steps on the centre's side, so that the 64 outward steps below cross the
        // computed edge instead of starting on it.
        for (int step = 0; step < 32; ++step) {
            along.setX(std::nextafter(along.x(), latitude));
            across.setY(std::nextafter(across.y(), longitude));
        }
        for (int step = 0; step < 64; ++step) {
            points.append(along);
            points.append(across);
            along.setX(std::nextafter(along.x(), side * 1e9));
            across.setY(std::nextafter(across.y(), side * 1e9));
        }
    }
    // The count is taken before the loop because each pass appends two points; testing the growing
    // size instead would never end.
    for (qsizetype i = 0, count = points.size(); i < count; ++i) {
        points.append({points.at(i).x(), points.at(i).y() + 360});
        points.append({points.at(i).x(), points.at(i).y() - 360});
    }
    // A fixed seed gives the same points on each run, so a failure can be repeated. Distances are
    // spread evenly up to twice the reach, which puts about half of them inside an ordinary
    // circle.
    QRandomGenerator random(20261224);
    for (int i = 0; i < 20000; ++i) {
        const double bearing = random.bounded(360.0);
        points.append(destination(latitude, longitude, bearing, random.bounded(2 * reach)));
    }
    // Poles, the antimeridian and points the box cannot bound.
    for (const double edgeLongitude : {-180.0, 180.0, longitude + 180, longitude - 180})
        for (const double edgeLatitude : {-90.0, 90.0, 0.0, latitude})
            points.append({edgeLatitude, edgeLongitude});
    points.append({latitude + 360, longitude});
    // The centre itself, written as if reached over the pole: 10, 20 becomes 170, 200.
    points.append({180 - latitude, longitude + 180});
    points.append({latitude, longitude + 3600});
    points.append({noValue, longitude});
    points.append({latitude, noValue});
    return points;
}
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for its
// namesake.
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
    void boxKeepsEveryPointTheDistanceKeeps_data();
    void boxKeepsEveryPointTheDistanceKeeps();
    void boxRulesOutFarPoints_data();
    void boxRulesOutFarPoints();
};

// Runs before each test and each of its data rows. The tests write static members and do not put
// them back themselves, so a value from one row could otherwise steer the next.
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
    // The shortest way bows off the parallel, so this is not exactly half of kmPerDegree. With
    // equal latitudes the haversine formula reduces to sin(d / 2) = cos 60 * sin(half a degree),
    // and pi / 360 is that half degree in radians: about 55.6 km.
    QTest::newRow("one degree of longitude at 60 degrees north is half as long")
        << 60.0 << 0.0 << 60.0 << 1.0
        << 2 * 6371 * std::asin(0.5 * std::sin(std::numbers::pi / 360));
    QTest::newRow("equator to pole is a quarter of the circumference")
        << 0.0 << 0.0 << 90.0 << 0.0 << 6371 * std::numbers::pi / 2;
    QTest::newRow("the antipode is half the circumference away")
        << 0.0 << 0.0 << 0.0 << 180.0 << 6371 * std::numbers::pi;
    // The raw longitudes differ by 359 degrees, yet the expected answer is that of the one degree
    // between them.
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
    // 1e-9 km is a micrometre: room for rounding, but not for another earth radius. Seventeen
    // digits identify the failing double exactly.
    QVERIFY2(std::abs(km - expected) < 1e-9, qPrintable(QString::number(km, 'g', 17)));
}

// With gpsStatus true the distance counts from a fixed point, with false from curLat and curLon.
void TestDistance::calDistance_data()
{
    QTest::addColumn<bool>("gpsStatus");
    QTest::addColumn<double>("curLat");
    QTest::addColumn<double>("curLon");
    QTest::addColumn<int>("radius");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("inRange");

    // One degree is 111.195 km, so 112 here and 111 in the next row close in on it from both sides
    // with whole radii.
    QTest::newRow("from a muted start at 0,0 one degree east is within 112 km")
        << false << 0.0 << 0.0 << 112 << 0.0 << 1.0 << true;
    QTest::newRow("from a muted start at 0,0 one degree east is outside 111 km")
        << false << 0.0 << 0.0 << 111 << 0.0 << 1.0 << false;
    // In range means strictly nearer than the radius, and 0 < 0 is false.
    QTest::newRow("the reference point itself is outside a radius of 0")
        << false << 0.0 << 0.0 << 0 << 0.0 << 0.0 << false;
    // Measured from the device at 0, 0 this point would be in range, as in the first row; false
    // shows that the device position is ignored.
    QTest::newRow("while allowed the fixed point is the reference, not the device")
        << true << 0.0 << 0.0 << 112 << 0.0 << 1.0 << false;
    QTest::newRow(
        "while allowed a hospital near the fixed point is in range wherever the device is")
        << true << 0.0 << 0.0 << 200 << 12.9529 << 77.6988 << true;
    QTest::newRow("while allowed a hospital near the fixed point is in range before any position")
        << true << noValue << noValue << 200 << 12.9529 << 77.6988 << true;
    QTest::newRow("while muted the device position is the reference")
        << false << 28.6139 << 77.2090 << 200 << 28.7041 << 77.1025 << true;
    // The same hospital and radius as in the rows above that expect true, but the device is now
    // more than 15 degrees of latitude away, over 1700 km.
    QTest::newRow("while muted the fixed point's neighbours are far from the device")
        << false << 28.6139 << 77.2090 << 200 << 12.9529 << 77.6988 << false;
    // The point asked about is the fixed point itself, so falling back to it for want of a
    // position would give true.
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
    // The radius doubles as the found mark: it stays 0 until a match, which also ends this loop.
    for (int km = 100; km < 200 && radius == 0; ++km) {
        // Plain division lands within rounding of the goal: 100 km gives about 0.8993 degrees.
        double candidate = km / kmPerDegree;
        for (int step = 0; step < 64; ++step) {
            const double distance = DistanceCalculator::distanceKm(0, 0, 0, candidate);
            if (distance == km) {
                radius = km;
                longitude = candidate;
                break;
            }
            // Step east while short and back when past. If the computed distances jump over km,
            // the candidate swings to and fro until the 64 steps run out and the next kilometre is
            // tried.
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

    // Neighbouring longitudes can round to the same distance, so step back until the computed
    // value changes. That point must be in range, which pins the limit from both sides.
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
    // Ensures that a count of 4 below means one hospital out of range, not one missing from the
    // table.
    QCOMPARE(hospitals.size(), 5);

    ListView::gpsStatus = true;
    DistanceCalculator::disRadius = radius;
    const DistanceCalculator calculator;
    int count = 0;
    for (const HospitalEntry& hospital : hospitals)
        count += calculator.calDistance(hospital.latitude, hospital.longitude) ? 1 : 0;
    QCOMPARE(count, inRange);
}

void TestDistance::boxKeepsEveryPointTheDistanceKeeps_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("radius");

    QTest::newRow("the fixed point, the default radius") << 12.9969291 << 77.536892 << 200;
    QTest::newRow("the fixed point, 1 km") << 12.9969291 << 77.536892 << 1;
    QTest::newRow("the equator, 112 km") << 0.0 << 0.0 << 112;
    // A quarter of the circumference is about 10007.54 km, so this circle stops just short of both
    // poles.
    QTest::newRow("the equator, a quarter of the circumference") << 0.0 << 0.0 << 10007;
    QTest::newRow("the antimeridian from the east") << -33.9 << 179.9 << 500;
    QTest::newRow("the antimeridian from the west") << 64.1 << -179.95 << 300;
    QTest::newRow("the antimeridian itself") << 10.0 << 180.0 << 200;
    // 200 km spans 1.8 degrees: from 87.5 the circle tops out at 89.3, while from 89.5 in the next
    // row it passes the pole and meets every longitude.
    QTest::newRow("far north, the circle just short of the pole") << 87.5 << 20.0 << 200;
    QTest::newRow("far north, the circle over the pole") << 89.5 << -45.0 << 200;
    QTest::newRow("the north pole") << 90.0 << 0.0 << 1000;
    QTest::newRow("the south pole") << -90.0 << 135.0 << 2500;
    QTest::newRow("wide, near a pole") << 60.0 << 10.0 << 3000;
    QTest::newRow("almost the whole earth") << 40.0 << -74.0 << 19000;
    // Half the circumference is about 20015.09 km. A radius of 20015 leaves out only a patch of
    // some 90 m around the antipode; 20016 in the next row takes in the whole sphere.
    QTest::newRow("just short of half the circumference") << 12.9969291 << 77.536892 << 20015;
    QTest::newRow("more than half the circumference") << 12.9969291 << 77.536892 << 20016;
    QTest::newRow("far more than half the circumference") << -5.0 << 100.0 << 2000000;
    QTest::newRow("a radius of 0") << 12.9969291 << 77.536892 << 0;
    QTest::newRow("a negative radius") << 12.9969291 << 77.536892 << -50;
    QTest::newRow("a centre written the other way round") << 12.9969291 << 77.536892 - 360 << 200;
}

// Whatever shortcut calDistance takes, it must give the plain answer for each point, including
// those with NaN or with coordinates beyond the usual ranges. The first mismatch ends the row and
// prints the point to full precision.
void TestDistance::boxKeepsEveryPointTheDistanceKeeps()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, radius);

    // A muted start measures from the reported position.
    ListView::gpsStatus = false;
    ListView::curLat = latitude;
    ListView::curLon = longitude;
    DistanceCalculator::disRadius = radius;
    const DistanceCalculator calculator;
    int inRange = 0;
    int outOfRange = 0;
    for (const QPointF& point : pointsAtTheEdge(latitude, longitude, radius)) {
        const bool plain
            = DistanceCalculator::distanceKm(latitude, longitude, point.x(), point.y()) < radius;
        if (calculator.calDistance(point.x(), point.y()) != plain)
            QFAIL(qPrintable(QStringLiteral("%1, %2: the distance says %3")
                                 .arg(point.x(), 0, 'g', 17)
                                 .arg(point.y(), 0, 'g', 17)
                                 .arg(plain ? "in range" : "out of range")));
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in it.
        ++(plain ? inRange : outOfRange);
    }
    // Both sides of the edge were tried, where the radius has two sides.
    QVERIFY(radius <= 0 || inRange > 0);
    QVERIFY(radius > 20016 || outOfRange > 0);
}

// 112 km spans about 1.007 degrees. An answer of false must mean that the point is surely out of
// range; true means only that the box cannot rule it out and the distance has to decide.
void TestDistance::boxRulesOutFarPoints_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("mayHold");

    QTest::newRow("the centre") << 0.0 << 0.0 << true;
    QTest::newRow("within the radius to the east") << 0.0 << 1.0 << true;
    QTest::newRow("beyond the radius to the north") << 1.1 << 0.0 << false;
    QTest::newRow("beyond the radius to the south") << -1.1 << 0.0 << false;
    QTest::newRow("beyond the radius to the west") << 0.0 << -1.1 << false;
    // 358.9 is the same meridian as -1.1, and 359.5 in the next row the same as -0.5, so the box
    // has to compare longitudes across a full turn.
    QTest::newRow("beyond the radius, written the other way round") << 0.0 << 358.9 << false;
    QTest::newRow("within the radius, written the other way round") << 0.0 << 359.5 << true;
    // Each coordinate is below 1.007, yet the point lies about 149 km away: the box lets through
    // what the circle does not.
    QTest::newRow("a corner of the box, outside the circle") << 0.95 << 0.95 << true;
    // Here and in the rows below, coordinates outside the usual ranges or missing are let through,
    // not ruled out.
    QTest::newRow("a latitude off the sphere") << 360.5 << 0.0 << true;
    QTest::newRow("a longitude far off the sphere") << 0.0 << 36000.5 << true;
    QTest::newRow("no latitude") << noValue << 0.0 << true;
}

void TestDistance::boxRulesOutFarPoints()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, mayHold);

    // 112 km is a little more than one degree along the equator.
    QCOMPARE(RangeBox(0, 0, 112).mayHold(latitude, longitude), mayHold);
}

QTEST_MAIN(TestDistance)
#include "tst_distance.moc"
