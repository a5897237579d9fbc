/*
 * Checks that an option string builds the right kind of LocationSensor or is refused with a
 * helpful message, that the demo NMEA track is well formed and replays near the reference
 * position, and that the platform and scripted sensors report state and positions correctly. The
 * platform sensor is driven through FakeSource: a test hands it over inside a unique_ptr and goes
 * on steering it through a raw pointer. Signals are recorded with QSignalSpy, so a spy has to be
 * in place before the call whose signal it counts.
 */
#include "Platform/Location/LocationSensor.h"
#include "Platform/Location/NmeaLocationSensor.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Location/SystemLocationSensor.h"
#include "Services/DistanceCalculator.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include <QDir>
#include <QFile>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
// A platform source whose answers the test decides.
class FakeSource : public QGeoPositionInfoSource
{
public:
    // The base gets no parent, so a unique_ptr can own the source without a QObject parent
    // deleting it a second time.
    FakeSource(PositioningMethods methods, Error error)
        : QGeoPositionInfoSource(nullptr)
        , methods(methods)
        , current(error)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return methods; }
    int minimumUpdateInterval() const override { return 1; }
    // Answers with the constructor's error or the one last passed to fail(), so a sensor can poll
    // the state as well as hear of it by signal.
    Error error() const override { return current; }
    void startUpdates() override { ++starts; }
    void stopUpdates() override { }
    void requestUpdate(int) override { }

    void fail(Error error)
    {
        // The stored error changes before the signal goes out, so a slot that calls error() while
        // handling it already reads the new value.
        current = error;
        Q_EMIT errorOccurred(error);
    }

    // Leaves the stored error as it is: after fail(AccessError), error() still returns AccessError
    // while positions arrive, so a sensor has to take the position itself as the sign of access.
    void deliver(double latitude, double longitude)
    {
        // QGeoPositionInfo counts as valid only with both a valid coordinate and a timestamp,
        // hence the current time.
        Q_EMIT positionUpdated(
            QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc()));
    }

    PositioningMethods methods;
    Error current;
    int starts = 0;
};

QString what(const std::invalid_argument& error)
{
    return QString::fromStdString(error.what());
}

// The NMEA checksum: XOR of every character between '$' and '*', as two hex digits.
bool hasValidChecksum(const QByteArray& sentence)
{
    // Exactly two characters must follow the star, so the line end has to be trimmed off first. In
    // "$AB*03" the star is at 3 and the size is 6, which fits.
    const qsizetype star = sentence.lastIndexOf('*');
    if (!sentence.startsWith('$') || star < 0 || star + 3 != sentence.size())
        return false;
    // For "$AB*03" the sum is 0x41 ^ 0x42 = 3, which prints as "3" and is padded to "03". The cast
    // to uchar keeps a sum with its top bit set from being widened as a negative number.
    char sum = 0;
    for (qsizetype i = 1; i < star; ++i)
        sum ^= sentence.at(i);
    return sentence.mid(star + 1)
        == QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper();
}

const QString demoTrack = QStringLiteral(":/Assets/demo.nmea");
} // namespace

// Qt Test runs the private slots in order of declaration and uses a slot ending in _data as the
// table for the slot it is named after, running that one once per row.
class TestLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionBuildsItsSensor_data();
    void optionBuildsItsSensor();
    void systemOptionBuildsThePlatformSensor();
    void badOptionIsRefused_data();
    void badOptionIsRefused();
    void unreadableLogIsRefused_data();
    void unreadableLogIsRefused();
    void demoTrackHasValidSentences();
    void replayDeliversPositionsNearTheReference();

    void systemSensorState_data();
    void systemSensorState();
    void systemSensorTurnsMutedOnLaterRefusal();
    void systemSensorForwardsStartIntervalAndPositions();

    void scriptedSensorRecordsEveryIntervalRequest();
    void scriptedSensorDeliversAndGrants();
};

void TestLocation::optionBuildsItsSensor_data()
{
    // Values streamed into a row must follow the order and types of these columns, and QFETCH asks
    // for them by the same names and types.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("muted");

    QTest::newRow("none means the device has no sensor")
        << QStringLiteral("none") << QByteArray("ScriptedLocationSensor") << false << false;
    QTest::newRow("muted means a sensor with access refused")
        << QStringLiteral("muted") << QByteArray("ScriptedLocationSensor") << true << true;
    QTest::newRow("nmea replays a log as an allowed sensor")
        << QStringLiteral("nmea:") + demoTrack << QByteArray("NmeaLocationSensor") << true << false;
}

void TestLocation::optionBuildsItsSensor()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, kind);
    QFETCH(bool, supported);
    QFETCH(bool, muted);

    QVERIFY(LocationSensor::isValidOption(option));
    const std::unique_ptr<LocationSensor> sensor = LocationSensor::fromOption(option);
    QVERIFY(sensor);
    // Compares the exact class of the object, where a qobject_cast would also accept a subclass.
    QCOMPARE(QByteArray(sensor->metaObject()->className()), kind);
    QCOMPARE(sensor->isSupported(), supported);
    QCOMPARE(sensor->muted(), muted);
}

void TestLocation::systemOptionBuildsThePlatformSensor()
{
    const std::unique_ptr<LocationSensor> sensor
        = LocationSensor::fromOption(QStringLiteral("system"));
    // Support and access depend on the machine that runs the test, so the type is all that is
    // checked here.
    QVERIFY(qobject_cast<SystemLocationSensor*>(sensor.get()));
}

void TestLocation::badOptionIsRefused_data()
{
    QTest::addColumn<QString>("option");

    QTest::newRow("an empty option") << QString();
    // Option names are matched with their case.
    QTest::newRow("a name in the wrong case") << QStringLiteral("System");
    QTest::newRow("a source nobody offers") << QStringLiteral("gps");
    QTest::newRow("nmea without a file") << QStringLiteral("nmea:");
    QTest::newRow("nmea without its colon") << QStringLiteral("nmea");
}

void TestLocation::badOptionIsRefused()
{
    QFETCH(QString, option);

    QVERIFY(!LocationSensor::isValidOption(option));
    try {
        // The call has to throw, so its result is dropped. An exception of another type would not
        // be caught below and would fail the test as well.
        LocationSensor::fromOption(option);
        QFAIL("a bad option was accepted");
    } catch (const std::invalid_argument& error) {
        const QString message = what(error);
        QVERIFY2(message.contains(QStringLiteral("system, none, muted or nmea:FILE")),
            qPrintable(message));
    }
}

void TestLocation::unreadableLogIsRefused_data()
{
    QTest::addColumn<QString>("file");

    // These options all have the form nmea:FILE, so what must be refused is the file itself. The
    // temporary directory exists, which shows that existence alone is not enough.
    QTest::newRow("a log that does not exist") << QStringLiteral("/nonexistent/track.nmea");
    QTest::newRow("a resource that does not exist") << QStringLiteral(":/Assets/none.nmea");
    QTest::newRow("a directory instead of a log") << QDir::tempPath();
}

void TestLocation::unreadableLogIsRefused()
{
    QFETCH(QString, file);

    try {
        LocationSensor::fromOption(QStringLiteral("nmea:") + file);
        QFAIL("an unreadable log was accepted");
    } catch (const std::invalid_argument& error) {
        const QString message = what(error);
        QVERIFY2(message.contains(file), qPrintable(message));
    }
}

void TestLocation::demoTrackHasValidSentences()
{
    QFile file(demoTrack);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int fixes = 0;
    while (!file.atEnd()) {
        // Trimming removes the line end, which would otherwise break the length check. A blank
        // line in the track fails too, as it has no '$'.
        const QByteArray sentence = file.readLine().trimmed();
        QVERIFY2(hasValidChecksum(sentence), sentence.constData());
        // Other sentence kinds need a valid checksum but do not count as fixes.
        if (sentence.startsWith("$GPRMC"))
            ++fixes;
    }
    QVERIFY(fixes >= 30);
}

void TestLocation::replayDeliversPositionsNearTheReference()
{
    const std::unique_ptr<LocationSensor> sensor
        = LocationSensor::fromOption(QStringLiteral("nmea:") + demoTrack);
    QSignalSpy positions(sensor.get(), &LocationSensor::positionUpdated);
    sensor->start();

    // The track's fixes lie seconds apart: wait for the first two.
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 2, waitTimeoutMs);
    // as_const keeps the loop from detaching the spy's list. Argument 0 is the latitude and
    // argument 1 the longitude.
    for (const QList<QVariant>& position : std::as_const(positions)) {
        const double km = DistanceCalculator::distanceKm(DistanceCalculator::referenceLatitude,
            DistanceCalculator::referenceLongitude, position.at(0).toDouble(),
            position.at(1).toDouble());
        QVERIFY2(km < 2, qPrintable(QString::number(km)));
    }
    // NMEA writes degrees and minutes: 12 degrees and 59.8157 minutes give 12 + 59.8157 / 60 =
    // 12.996928333. QCOMPARE allows doubles a small relative difference.
    QCOMPARE(positions.first().at(0).toDouble(), 12.99692833333333);
    // One changed coordinate is enough, since a track may run straight along a meridian or a
    // parallel.
    QVERIFY(positions.last().at(0).toDouble() != positions.first().at(0).toDouble()
        || positions.last().at(1).toDouble() != positions.first().at(1).toDouble());
}

void TestLocation::systemSensorState_data()
{
    QTest::addColumn<bool>("hasSource");
    QTest::addColumn<int>("methods");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("muted");

    const int all = QGeoPositionInfoSource::AllPositioningMethods;
    const int none = QGeoPositionInfoSource::NoPositioningMethods;
    QTest::newRow("a working source is an allowed sensor")
        << true << all << int(QGeoPositionInfoSource::NoError) << true << false;
    // No FakeSource is built for this row, so its methods and error go unused.
    QTest::newRow("no source at all is no sensor")
        << false << all << int(QGeoPositionInfoSource::NoError) << false << false;
    QTest::newRow("a source without positioning methods is no sensor")
        << true << none << int(QGeoPositionInfoSource::NoError) << false << false;
    // Missing methods outweigh the refusal: the same AccessError with methods present gives a
    // muted sensor.
    QTest::newRow("a source without positioning methods that reports refusal is no sensor")
        << true << none << int(QGeoPositionInfoSource::AccessError) << false << false;
    QTest::newRow("refused access is a muted sensor")
        << true << all << int(QGeoPositionInfoSource::AccessError) << true << true;
    QTest::newRow("switched-off location services are a muted sensor")
        << true << all << int(QGeoPositionInfoSource::ClosedError) << true << true;
    QTest::newRow("a failing source is no sensor")
        << true << all << int(QGeoPositionInfoSource::UnknownSourceError) << false << false;
}

void TestLocation::systemSensorState()
{
    QFETCH(bool, hasSource);
    QFETCH(int, methods);
    QFETCH(int, error);
    QFETCH(bool, supported);
    QFETCH(bool, muted);

    // Stays null when the row has no source, and the sensor must cope with that.
    std::unique_ptr<QGeoPositionInfoSource> source;
    if (hasSource) {
        // AllPositioningMethods sets all 32 bits, which is -1 in the int column; the cast to uint
        // brings the bits back.
        source = std::make_unique<FakeSource>(
            QGeoPositionInfoSource::PositioningMethods::fromInt(uint(methods)),
            QGeoPositionInfoSource::Error(error));
    }
    SystemLocationSensor sensor(std::move(source));
    QCOMPARE(sensor.isSupported(), supported);
    QCOMPARE(sensor.muted(), muted);
}

void TestLocation::systemSensorTurnsMutedOnLaterRefusal()
{
    auto owned = std::make_unique<FakeSource>(
        QGeoPositionInfoSource::AllPositioningMethods, QGeoPositionInfoSource::NoError);
    // Taken before the move, which leaves owned empty. It stays usable only while the sensor keeps
    // the source alive.
    FakeSource* source = owned.get();
    SystemLocationSensor sensor(std::move(owned));
    QSignalSpy status(&sensor, &LocationSensor::statusChanged);

    // No event loop runs between this and the checks, so the sensor has to react within the emit
    // itself.
    source->fail(QGeoPositionInfoSource::AccessError);
    QVERIFY(sensor.muted());
    QVERIFY(sensor.isSupported());
    QCOMPARE(status.size(), 1);

    // Once positions flow again, access has been granted.
    source->deliver(12.5, 77.5);
    QVERIFY(!sensor.muted());
}

void TestLocation::systemSensorForwardsStartIntervalAndPositions()
{
    auto owned = std::make_unique<FakeSource>(
        QGeoPositionInfoSource::AllPositioningMethods, QGeoPositionInfoSource::NoError);
    FakeSource* source = owned.get();
    SystemLocationSensor sensor(std::move(owned));
    QSignalSpy positions(&sensor, &LocationSensor::positionUpdated);

    sensor.start();
    QCOMPARE(source->starts, 1);
    sensor.setRequestedUpdateInterval(300000);
    // FakeSource leaves the interval to its base class, which returns the value last set: 300000
    // ms, or five minutes.
    QCOMPARE(source->updateInterval(), 300000);
    QCOMPARE(sensor.requestedUpdateInterval(), 300000);

    // A negative latitude and a longitude beyond 90 would expose a lost sign or swapped arguments.
    source->deliver(-33.8688, 151.2093);
    QCOMPARE(positions.size(), 1);
    QCOMPARE(positions.first().at(0).toDouble(), -33.8688);
    QCOMPARE(positions.first().at(1).toDouble(), 151.2093);
}

void TestLocation::scriptedSensorRecordsEveryIntervalRequest()
{
    ScriptedLocationSensor sensor;
    QCOMPARE(sensor.requestedUpdateInterval(), 0);
    sensor.setRequestedUpdateInterval(300000);
    // Asking for the same interval again must be recorded as a second request, not dropped as a
    // repeat.
    sensor.setRequestedUpdateInterval(300000);
    QCOMPARE(sensor.intervalRequests(), QList<int>({300000, 300000}));
    QCOMPARE(sensor.requestedUpdateInterval(), 300000);
}

void TestLocation::scriptedSensorDeliversAndGrants()
{
    ScriptedLocationSensor sensor(true, true);
    QSignalSpy positions(&sensor, &LocationSensor::positionUpdated);
    QSignalSpy status(&sensor, &LocationSensor::statusChanged);

    QVERIFY(!sensor.started());
    sensor.start();
    QVERIFY(sensor.started());

    sensor.emitStatus(QStringLiteral("waiting"));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("waiting"));

    // Granting lifts the mute and delivers a position in one step. Latitude 0, longitude 0 counts
    // as a real position, not as a missing one.
    sensor.grant(0, 0);
    QVERIFY(!sensor.muted());
    QCOMPARE(positions.size(), 1);

    sensor.deliver(12.9529, 77.6988);
    QCOMPARE(positions.size(), 2);
    QCOMPARE(positions.last().at(0).toDouble(), 12.9529);
    QCOMPARE(positions.last().at(1).toDouble(), 77.6988);
}

// Supplies main() and the application object whose event loop the replay test waits on. The moc
// include is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLocation)
#include "tst_location.moc"
