/*
 * Drives a TileMap with mouse, touch and method calls and checks what it paints, which tiles it
 * asks for and which signals it sends. A small HTTP server on the loopback interface plays the
 * tile source; tests set how it answers and then read what it recorded. The maps are mostly 800 x
 * 600 at level 10 around one fixed position, so pixel (400, 300) is that position and other pixels
 * are converted by the map's own projection. Results that come over the network or from worker
 * threads are awaited through signals or repeated checks, and a new cache folder per test keeps
 * tiles from carrying over.
 */
#include "Platform/Map/TileMap.h"
#include "Platform/Map/TileMath.h"
#include "Platform/System/NetworkAccess.h"
#include "RefusedPort.h"
#include "WaitTimeout.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVariantAnimation>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
constexpr int mapWidth = 800;
constexpr int mapHeight = 600;
const QColor tileColour(0x20, 0x40, 0xc0);
const QColor markerColour(0xe0, 0x10, 0x10);
const QColor otherMarkerColour(0x10, 0xa0, 0x10);
// A latitude in x and a longitude in y, the order that map positions have in these tests. Pixels
// are QPointF as well, but with x across and y down, so the two must not be mixed.
const QPointF somewhere(12.9382, 77.550126);
// While the server is away a probe goes out at most this often, after the first failure too.
constexpr qint64 probeGapMs = 2000;
constexpr int firstBackoffMs = 2000;
// Well below the 20 s after which a silent transfer would end anyway.
constexpr int refusedMs = 10000;
const QByteArray givenUserAgent = "Given/2.5 (+https://given.example/contact)";

// A plain square lets one pixel tell which marker is drawn there. At the default side of 24 px an
// icon centred on (400, 300) reaches 12 px to each side, from about 388 to 412.
QPixmap square(const QColor& colour, int side = 24)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// A tile server on 127.0.0.1 that records what it is asked and answers with one plain tile.
class TileServer : public QTcpServer
{
public:
    // Serve gives tiles; the others what a server that cannot serve them gives: an error, a
    // sign-in page, a picture of the wrong size, or far too much (said in its head, which then
    // stays open, or found only as it comes).
    enum class Mode { Serve, Unavailable, SignInPage, SmallPicture, TooLargeSaid, TooLargeFound };

    TileServer()
    {
        clock.start();
        png = pngOf(TileMath::tileSize);
        // A quarter of the tile's side: this is a proper picture that decodes well, so a map has
        // to look at its size to refuse it.
        smallPng = pngOf(TileMath::tileSize / 4);
        // The loop takes all the connections that are waiting, since more than one may have
        // arrived by the time the slot runs.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                take(socket);
        });
        // No port is given, so the system picks a free one, which urlTemplate reads back. Test
        // programs running side by side therefore do not compete for a port.
        listen(QHostAddress::LocalHost);
    }

    QString urlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
    }

    // Tests change this while the server runs. Unavailable is looked at when a request arrives and
    // the other modes after the delay, so a request that is waiting gets the answer that fits the
    // mode at the end of its wait.
    Mode mode = Mode::Serve;
    int delayMs = 0;
    QByteArray cacheControl;
    // The paths, times and userAgents grow together, one entry for each request, so the same index
    // means the same request in all three. Clearing one of them alone, as
    // lowLevelsAskOnlyTheWorldsRows does, ends that match.
    QList<QByteArray> paths;
    QList<qint64> times; // when each path was asked, in milliseconds since the server started
    QList<QByteArray> userAgents;
    // Requests received and not yet answered; mostOpen keeps the highest value reached. Requests
    // refused with a 503 are answered on the spot and do not count.
    int open = 0;
    int mostOpen = 0;

private:
    void take(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive in several pieces, so the bytes are collected for each socket
            // until the blank line that ends the head. The entry is removed once the head is
            // complete.
            QByteArray& buffer = pending[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            pending.remove(socket);
            answer(socket, lines);
        });
    }

    void answer(QTcpSocket* socket, const QList<QByteArray>& lines)
    {
        // The first line reads like "GET /10/732/474.png HTTP/1.1", so its second word is the
        // path. The value calls give an empty array instead of failing when a line or word is
        // missing.
        paths.append(lines.value(0).split(' ').value(1));
        times.append(clock.elapsed());
        QByteArray agent;
        for (const QByteArray& line : lines) {
            // Header names may come in either case, so the line is compared in lower case while
            // the value is cut from the original. The sizeof counts the closing zero: 12 minus 1
            // skips the 11 characters of the name and colon. Trimming also drops the carriage
            // return left by splitting at line feeds.
            if (line.toLower().startsWith("user-agent:"))
                agent = line.mid(int(sizeof("user-agent:")) - 1).trimmed();
        }
        userAgents.append(agent);
        if (mode == Mode::Unavailable) {
            socket->write("HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                          "Content-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        mostOpen = std::max(mostOpen, ++open);
        // The socket is the timer's context, so if the client hangs up and the socket is deleted
        // during the delay, the answer is dropped rather than written to a dead object. Even a
        // delay of 0 goes through the event loop.
        QTimer::singleShot(delayMs, socket, [this, socket] {
            --open;
            QByteArray body = mode == Mode::SmallPicture ? smallPng : png;
            QByteArray type = "image/png";
            if (mode == Mode::SignInPage) {
                body = "<html><body><form>Sign in to the hotel Wi-Fi</form></body></html>";
                type = "text/html";
            }
            QByteArray head
                = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
            if (!cacheControl.isEmpty())
                head += "Cache-Control: " + cacheControl + "\r\n";
            // The head promises 100,000,000 bytes, one tile follows and the connection stays open.
            // The client gets neither the rest nor an end, so it has to decide from the head.
            if (mode == Mode::TooLargeSaid) {
                socket->write(head + "Content-Length: 100000000\r\n\r\n" + png);
                return;
            }
            // Here the head gives no length, so the body ends when the connection closes. A client
            // learns that the 2 MiB are too much only by counting what comes in.
            if (mode == Mode::TooLargeFound) {
                socket->write(head + "\r\n" + QByteArray(2 * 1024 * 1024, 'x'));
                socket->disconnectFromHost();
                return;
            }
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
            socket->write(head + body);
            socket->disconnectFromHost();
        });
    }

    static QByteArray pngOf(int side)
    {
        // The tile is filled with one colour and PNG is lossless, so tests can look for tileColour
        // at a pixel and need not know which tile covers it.
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(tileColour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }

    QByteArray png;
    QByteArray smallPng;
    QHash<QTcpSocket*, QByteArray> pending;
    QElapsedTimer clock;
};

// The position shown at a pixel of the map, by the map's own projection.
QPointF positionAt(const TileMap& map, const QPointF& pixel)
{
    // The centre is turned into a point of the unit square, the pixel's distance from the middle
    // of the view is scaled down by the world's size at this level, and the sum is turned back.
    // For pixel (600, 300) of an 800 x 600 map the distance is (200, 0). The result depends on the
    // current centre and level, so it has to be taken before the map moves.
    const QPointF centre = map.center();
    const double world = TileMath::worldSize(map.zoom());
    const QPointF offset = pixel - QPointF(map.width() / 2.0, map.height() / 2.0);
    return TileMath::toLatLon(TileMath::toUnit(centre.x(), centre.y()) + offset / world);
}

TileMap::Marker markerAt(const QPointF& position, const QColor& colour, const QVariant& key)
{
    TileMap::Marker marker;
    marker.latitude = position.x();
    marker.longitude = position.y();
    marker.icon = square(colour);
    marker.key = key;
    return marker;
}

void sendMouse(
    QWidget& widget, QEvent::Type type, const QPointF& position, Qt::MouseButtons buttons)
{
    // The last button argument is the state after the event: tests pass the left button for a
    // press or move and none for a release. The event is sent and not posted, so the map has
    // handled it when this function returns.
    QMouseEvent event(
        type, position, widget.mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void drag(QWidget& widget, const QPointF& from, const QPointF& to, bool release = true)
{
    // The pointer goes in five equal steps and the last lands exactly on the target, so the whole
    // way is to minus from. Without the release the button stays down, which lets a test check the
    // map during a drag or rest before letting go.
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 5; ++step)
        sendMouse(widget, QEvent::MouseMove, from + (to - from) * step / 5.0, Qt::LeftButton);
    if (release)
        sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

bool near(QRgb pixel, const QColor& colour)
{
    // Each channel may differ by up to 7, which allows for drawing and scaling. The colours used
    // for tiles and markers lie much further apart: markerColour and otherMarkerColour differ by
    // 208 in red alone.
    return std::abs(qRed(pixel) - colour.red()) < 8 && std::abs(qGreen(pixel) - colour.green()) < 8
        && std::abs(qBlue(pixel) - colour.blue()) < 8;
}

// How many pixels of a part of the picture are dark, as text is.
int darkPixels(const QImage& image, const QRect& area)
{
    // The bottom and right of a QRect are the last row and column inside it, so both loops include
    // them; a strip of 150 x 14 gives 2100 pixels. The area has to lie within the picture.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 140)
                ++count;
        }
    }
    return count;
}
} // namespace

class TestTileMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tileOfPosition_data();
    void tileOfPosition();
    void unitSquareRoundTrip();

    void zoomLevelsAreClamped_data();
    void zoomLevelsAreClamped();
    void zoomStepsStopAtTheEnds();
    void zoomStepIsIgnoredWhileDragging();
    void zoomStepIsIgnoredWhileSliding();
    void pinchStepsTheZoomOnce();
    void dragMovesTheMap_data();
    void dragMovesTheMap();
    void panJumpsWhenFar();

    void requestsNameTheApp();
    void cachedTilesAreNotFetchedTwice_data();
    void cachedTilesAreNotFetchedTwice();
    void atMostTwoDownloadsOnlyOfTheView();
    void attributionShowsWithTiles();
    void zoomedInViewShowsTheLevelAboveUntilItsTilesCome();
    void deadServerLeavesTheMapUsable();
    void unreachableServerIsNotStormedAndTilesComeBack();
    void serverAwayShowsTheTilesKeptBefore();
    void probesOfADeadServerThinOut();
    void lowLevelsAskOnlyTheWorldsRows_data();
    void lowLevelsAskOnlyTheWorldsRows();
    void answersThatAreNoTilesAreNotKept_data();
    void answersThatAreNoTilesAreNotKept();
    void brokenKeptTilesAreThrownAwayAndAskedAgain();

    void markerTapHandsBackItsKey();
    void rolloverTapCountsAsMarkerTap();
    void infoWindowOpensAndCloses();
    void receiverMayDeleteTheMapOnTap();
    void tapBetweenTwoMarkersOpensTheNearer_data();
    void tapBetweenTwoMarkersOpensTheNearer();
    void markerJustOffTheLeftEdgeIsDrawnAndTapped();
    void overlappingMarkersShowAsOneGroup();
    void groupTapZoomsInToWhereItSplits();
    void equalPositionsAreListedByTheirGroup_data();
    void equalPositionsAreListedByTheirGroup();
    void paintedLabelsNeverOverlap();
    void aPanDrawsWhatAFreshMapDraws_data();
    void aPanDrawsWhatAFreshMapDraws();
    void markerOnTopStaysAboveGroups();
    void manyMarkersAreGroupedOffTheScreensThread();
    void groupsBuiltForMarkersThatWentAreDropped_data();
    void groupsBuiltForMarkersThatWentAreDropped();

private:
    std::unique_ptr<TileMap> shownMap(const QString& urlTemplate = {});
    QString tileCache() const { return cacheDir->filePath(QStringLiteral("tiles")); }
    // The tiles the disk cache holds, counted from its files.
    int keptTiles() const;

    // Made by init and removed by cleanup. The maps and servers are locals of the test functions,
    // so they are gone before the folder with their tiles is deleted.
    std::unique_ptr<QTemporaryDir> cacheDir;
};

void TestTileMap::initTestCase()
{
    // Set once, before the first map exists, so that the requests of all tests carry it.
    // requestsNameTheApp compares what the server received with this same value.
    NetworkAccess::setUserAgent(givenUserAgent);
}

void TestTileMap::init()
{
    cacheDir = std::make_unique<QTemporaryDir>();
    QVERIFY(cacheDir->isValid());
}

void TestTileMap::cleanup()
{
    cacheDir.reset();
}

std::unique_ptr<TileMap> TestTileMap::shownMap(const QString& urlTemplate)
{
    // The cache folder, the tile address and the view are in place before the map is shown.
    // atMostTwoDownloadsOnlyOfTheView depends on this, as it fails on a request for a tile outside
    // the final view.
    auto map = std::make_unique<TileMap>();
    map->resize(mapWidth, mapHeight);
    map->setCacheDirectory(tileCache());
    map->setTileUrlTemplate(urlTemplate);
    map->setZoom(10);
    map->setCenter(somewhere.x(), somewhere.y());
    map->show();
    return map;
}

void TestTileMap::tileOfPosition_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("tile");
    QTest::newRow("the world's one tile at level 0") << 0.0 << 0.0 << 0 << QPoint(0, 0);
    // Latitude and longitude 0 lie on the corner where the four tiles of level 1 meet. The tile to
    // the lower right takes it, as a tile owns its upper and left edges.
    QTest::newRow("null island at level 1") << 0.0 << 0.0 << 1 << QPoint(1, 1);
    QTest::newRow("Bangalore at level 2") << 12.9382 << 77.550126 << 2 << QPoint(2, 1);
    QTest::newRow("London at level 10") << 51.5074 << -0.1278 << 10 << QPoint(511, 340);
    // The column is the way round from 180 degrees west: (77.550126 + 180) / 360 is about 0.7154,
    // which is 2.86 of the 4 columns at level 2 and 732.6 of the 1024 at level 10. The fraction is
    // dropped, giving 2 and 732.
    QTest::newRow("Bangalore at level 10") << 12.9382 << 77.550126 << 10 << QPoint(732, 474);
    QTest::newRow("Sydney at level 12") << -33.8688 << 151.2093 << 12 << QPoint(3768, 2457);
    QTest::newRow("New York at level 15") << 40.7128 << -74.0060 << 15 << QPoint(9647, 12320);
    QTest::newRow("Bangalore at level 18") << 12.9382 << 77.550126 << 18 << QPoint(187542, 121569);
    // The projection has no place for latitudes near the poles, so they are held at the limit. At
    // the southern end the plain result would be row 16 of 16 at level 4, so it also has to be
    // brought back to 15, the last row.
    QTest::newRow("beyond the northern limit, first row") << 89.0 << -180.0 << 3 << QPoint(0, 0);
    QTest::newRow("beyond the southern limit, last row") << -89.0 << 179.99 << 4 << QPoint(15, 15);
}

void TestTileMap::tileOfPosition()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, zoom);
    QFETCH(QPoint, tile);
    QCOMPARE(TileMath::tileAt(latitude, longitude, zoom), tile);
}

void TestTileMap::unitSquareRoundTrip()
{
    // The unit square starts at its north-west corner, so (0, 0) is the highest latitude shown and
    // longitude -180.
    const QPointF corner = TileMath::toLatLon(QPointF(0, 0));
    QVERIFY(std::abs(corner.x() - TileMath::maxLatitude) < 1e-9);
    QVERIFY(std::abs(corner.y() + 180) < 1e-9);
    const QPointF back = TileMath::toLatLon(TileMath::toUnit(somewhere.x(), somewhere.y()));
    QVERIFY(std::abs(back.x() - somewhere.x()) < 1e-9);
    QVERIFY(std::abs(back.y() - somewhere.y()) < 1e-9);
    // Level 2 has the columns 0 to 3. One step left of column 0 is column 3, and one step right of
    // column 3 is column 0. The remainder of a negative number is negative in C++, so -1 needs
    // care that 4 does not.
    QCOMPARE(TileMath::wrapColumn(-1, 2), 3);
    QCOMPARE(TileMath::wrapColumn(4, 2), 0);
}

void TestTileMap::zoomLevelsAreClamped_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("shown");
    QTest::newRow("far below the range") << -5 << 2;
    QTest::newRow("one below the range") << 1 << 2;
    QTest::newRow("lowest level") << 2 << 2;
    QTest::newRow("inside the range") << 11 << 11;
    QTest::newRow("highest level") << 18 << 18;
    QTest::newRow("one above the range") << 19 << 18;
    QTest::newRow("far above the range") << 100 << 18;
}

void TestTileMap::zoomLevelsAreClamped()
{
    QFETCH(int, asked);
    QFETCH(int, shown);
    TileMap map;
    map.setZoom(asked);
    QCOMPARE(map.zoom(), shown);
}

void TestTileMap::zoomStepsStopAtTheEnds()
{
    const std::unique_ptr<TileMap> map = shownMap();
    QSignalSpy changes(map.get(), &TileMap::viewChanged);
    map->setZoom(17);
    map->zoomIn();
    QCOMPARE(map->zoom(), 18);
    // The step from 17 to 18 has changed the view, so the spy is emptied before the step that must
    // change nothing. A step refused at the end of the range must not send viewChanged either.
    changes.clear();
    map->zoomIn();
    QCOMPARE(map->zoom(), 18);
    QCOMPARE(changes.count(), 0);

    map->setZoom(3);
    map->zoomOut();
    QCOMPARE(map->zoom(), 2);
    changes.clear();
    map->zoomOut();
    QCOMPARE(map->zoom(), 2);
    QCOMPARE(changes.count(), 0);

    // A step keeps the centre.
    map->zoomIn();
    QCOMPARE(map->zoom(), 3);
    QVERIFY(std::abs(map->center().x() - somewhere.x()) < 1e-9);
    QVERIFY(std::abs(map->center().y() - somewhere.y()) < 1e-9);
}

void TestTileMap::zoomStepIsIgnoredWhileDragging()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // The button is still down after this call, so both steps below arrive during the drag. If
    // either were obeyed, the level would pass through 11 or 9; one after the other could cancel
    // out, which is why the single step after the release is checked as well.
    drag(*map, QPointF(400, 300), QPointF(500, 300), false);
    map->zoomIn();
    map->zoomOut();
    QCOMPARE(map->zoom(), 10);
    // Let go at rest, so that no fling follows.
    QTest::qWait(150);
    sendMouse(*map, QEvent::MouseButtonRelease, QPointF(500, 300), Qt::NoButton);
    map->zoomIn();
    QCOMPARE(map->zoom(), 11);
}

void TestTileMap::zoomStepIsIgnoredWhileSliding()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // Its last frames come nearer the target than any tolerance, so only its end says it is over.
    auto* slide = map->findChild<QVariantAnimation*>();
    QVERIFY(slide);
    QSignalSpy slid(slide, &QAbstractAnimation::finished);
    // The target is 300 px right of the centre, near enough for panTo to slide. A far target makes
    // it jump, as panJumpsWhenFar checks, and then there would be no slide to wait for.
    const QPointF target = positionAt(*map, QPointF(700, 300));
    map->panTo(target.x(), target.y());
    map->zoomIn();
    QCOMPARE(map->zoom(), 10);
    // The slide ends on the target, then steps work again.
    QVERIFY(slid.wait(waitTimeoutMs));
    QVERIFY(std::abs(map->center().y() - target.y()) < 1e-7);
    QVERIFY(std::abs(map->center().x() - target.x()) < 1e-7);
    map->zoomIn();
    QCOMPARE(map->zoom(), 11);
}

void TestTileMap::pinchStepsTheZoomOnce()
{
    const std::unique_ptr<TileMap> map = shownMap();
    QPointingDevice* screen = QTest::createTouchDevice();
    // The fingers go from 100 px apart to 200 and then to 400, a factor of four, yet the level may
    // rise by just one in a whole gesture. Each touchEvent temporary sends its points when it is
    // destroyed at the end of its statement, so press, moves and release arrive as separate
    // events.
    QTest::touchEvent(map.get(), screen).press(0, QPoint(350, 300)).press(1, QPoint(450, 300));
    QTest::touchEvent(map.get(), screen).move(0, QPoint(300, 300)).move(1, QPoint(500, 300));
    QTest::touchEvent(map.get(), screen).move(0, QPoint(200, 300)).move(1, QPoint(600, 300));
    QTest::touchEvent(map.get(), screen).release(0, QPoint(200, 300)).release(1, QPoint(600, 300));
    QCOMPARE(map->zoom(), 11);

    // The way back closes from 400 px to 40 px in one move, a factor of ten, and again counts as
    // one step. It is a new gesture, so the step taken by the first pinch must not block it.
    QTest::touchEvent(map.get(), screen).press(0, QPoint(200, 300)).press(1, QPoint(600, 300));
    QTest::touchEvent(map.get(), screen).move(0, QPoint(380, 300)).move(1, QPoint(420, 300));
    QTest::touchEvent(map.get(), screen).release(0, QPoint(380, 300)).release(1, QPoint(420, 300));
    QCOMPARE(map->zoom(), 10);
}

void TestTileMap::dragMovesTheMap_data()
{
    QTest::addColumn<bool>("byTouch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestTileMap::dragMovesTheMap()
{
    QFETCH(bool, byTouch);
    const std::unique_ptr<TileMap> map = shownMap();
    // What lies 200 px right of the centre comes to the centre.
    const QPointF expected = positionAt(*map, QPointF(600, 300));
    // Both ways of dragging go from x 500 to x 300. The centre has to match to 1e-9 degrees, far
    // less than a pixel at this level, so the pixels that pass before the map recognises a drag
    // must not be lost.
    if (byTouch) {
        QPointingDevice* screen = QTest::createTouchDevice();
        QTest::touchEvent(map.get(), screen).press(0, QPoint(500, 300));
        for (int x = 450; x >= 300; x -= 50)
            QTest::touchEvent(map.get(), screen).move(0, QPoint(x, 300));
        // Resting before the release keeps the map from sliding on by itself, which would carry
        // the centre past the expected position.
        QTest::qWait(150);
        QTest::touchEvent(map.get(), screen).release(0, QPoint(300, 300));
    } else {
        drag(*map, QPointF(500, 300), QPointF(300, 300), false);
        QTest::qWait(150);
        sendMouse(*map, QEvent::MouseButtonRelease, QPointF(300, 300), Qt::NoButton);
    }
    QVERIFY(std::abs(map->center().x() - expected.x()) < 1e-9);
    QVERIFY(std::abs(map->center().y() - expected.y()) < 1e-9);
    QCOMPARE(map->zoom(), 10);
}

void TestTileMap::panJumpsWhenFar()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // From the start position to this one it is more than 200 tiles at level 10. The centre is
    // checked without running the event loop, so it must have moved at once, and the zoom step
    // works straight away because no slide is under way.
    map->panTo(51.5074, -0.1278);
    QVERIFY(std::abs(map->center().x() - 51.5074) < 1e-9);
    QVERIFY(std::abs(map->center().y() + 0.1278) < 1e-9);
    map->zoomIn();
    QCOMPARE(map->zoom(), 11);
}

void TestTileMap::requestsNameTheApp()
{
    TileServer server;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    // The spy is attached after the map is shown but before the event loop runs again. Answers of
    // the server cannot have been handled in between, so the signal is not missed.
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    QVERIFY(!server.userAgents.isEmpty());
    // Exactly what the app gave, which is never a library's default.
    for (const QByteArray& agent : std::as_const(server.userAgents))
        QCOMPARE(agent, givenUserAgent);
}

void TestTileMap::cachedTilesAreNotFetchedTwice_data()
{
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<bool>("askedAgain");
    QTest::newRow("no cache headers: kept a week") << QByteArray() << false;
    QTest::newRow("an hour's max-age") << QByteArray("max-age=3600") << false;
    // In HTTP, no-cache allows a copy to be stored but demands that the server be asked before it
    // is used. The second map therefore has to send requests although the tiles are on disk.
    QTest::newRow("no-cache: asked again") << QByteArray("no-cache") << true;
}

void TestTileMap::cachedTilesAreNotFetchedTwice()
{
    QFETCH(QByteArray, cacheControl);
    QFETCH(bool, askedAgain);
    TileServer server;
    server.cacheControl = cacheControl;
    {
        const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
        QSignalSpy settled(map.get(), &TileMap::tilesSettled);
        QVERIFY(settled.wait(waitTimeoutMs));
        QVERIFY(map->tilesShown());
    }
    // The requests of the first map, which is gone by now. A higher count later on can come only
    // from the second map.
    const qsizetype first = server.paths.size();
    QVERIFY(first > 0);

    // A new map, as on the next start: the same view from the disk cache.
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QTRY_VERIFY_WITH_TIMEOUT(!map->tilesPending(), waitTimeoutMs);
    QVERIFY(map->tilesShown());
    QCOMPARE(server.paths.size() > first, askedAgain);
    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(mapWidth / 4, mapHeight / 4), tileColour));
}

void TestTileMap::atMostTwoDownloadsOnlyOfTheView()
{
    TileServer server;
    // The delay holds each answer back, so that downloads overlap. A peak of exactly 2 then shows
    // both that the map loads two tiles side by side and that it does not start a third.
    server.delayMs = 30;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    QCOMPARE(server.mostOpen, 2);

    // Only the view's own tiles, each once.
    const MapViewport view {map->zoom(),
        TileMath::toUnit(somewhere.x(), somewhere.y()) * TileMath::worldSize(map->zoom())
            - QPointF(mapWidth / 2.0, mapHeight / 2.0),
        QSizeF(mapWidth, mapHeight)};
    // The view in world pixels: the centre's place at this level less half the view's size gives
    // the top-left corner. Tile (x, y) covers the square that starts at x and y times the tile
    // size, so it belongs to the view if the two rectangles meet.
    const QRectF seen(view.topLeft, view.size);
    QSet<QByteArray> distinct;
    for (const QByteArray& path : std::as_const(server.paths)) {
        // Splitting "/10/732/474.png" at the slashes gives four parts: an empty one before the
        // first slash, the level, the column, and the row with its file ending, which is cut off
        // at the dot.
        const QList<QByteArray> parts = path.split('/');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(1).toInt(), 10);
        const int x = parts.at(2).toInt();
        const int y = parts.at(3).split('.').first().toInt();
        const int size = TileMath::tileSize;
        QVERIFY2(seen.intersects(QRectF(x * size, y * size, size, size)), path.constData());
        distinct.insert(path);
    }
    // The set drops repeated paths, so equal sizes mean that no tile was asked twice. The bounds
    // below are 4 x 3 = 12 and 5 x 4 = 20 tiles.
    QCOMPARE(distinct.size(), server.paths.size());
    // An 800 x 600 view touches 4 to 5 columns and 3 to 4 rows.
    QVERIFY(distinct.size() >= 12 && distinct.size() <= 20);
    QVERIFY(map->tilesShown());
    QVERIFY(!map->tilesPending());
}

void TestTileMap::attributionShowsWithTiles()
{
    // The strip at the bottom right where the attribution is painted. The note about missing tiles
    // has its place in the strip at the bottom left, which deadServerLeavesTheMapUsable looks at.
    const QRect corner(mapWidth - 150, mapHeight - 14, 150, 14);
    {
        const std::unique_ptr<TileMap> map = shownMap();
        const QImage picture = map->grab().toImage();
        QCOMPARE(darkPixels(picture, corner), 0);
    }
    TileServer server;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    const QImage picture = map->grab().toImage();
    QVERIFY(darkPixels(picture, corner) > 20);
    QVERIFY(near(picture.pixel(mapWidth / 2, mapHeight / 4), tileColour));
}

void TestTileMap::zoomedInViewShowsTheLevelAboveUntilItsTilesCome()
{
    TileServer server;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    map->zoomIn();
    // The event loop has not run since the zoom step, so no tile of level 11 can have come. What
    // grab paints must therefore be made from the tiles of level 10 that are still held.
    QVERIFY(!map->tilesShown());
    QVERIFY(map->tilesPending());
    QVERIFY(near(map->grab().toImage().pixel(mapWidth / 2, mapHeight / 4), tileColour));
    // The same spy waits again, now for the tiles of the new level, since wait returns on the next
    // signal and not on the one already recorded.
    QVERIFY(settled.wait(waitTimeoutMs));
    QVERIFY(map->tilesShown());
}

void TestTileMap::deadServerLeavesTheMapUsable()
{
    const RefusedPort refused;
    QVERIFY(refused.isValid());
    const std::unique_ptr<TileMap> map = shownMap(refused.url(QStringLiteral("/{z}/{x}/{y}.png")));
    map->addMarker(markerAt(somewhere, markerColour, QStringLiteral("here")));
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    QVERIFY(!map->tilesShown());
    // Settled here means that the map has stopped waiting, not that it has tiles. A failed
    // download must not stay pending, or those who wait for the map would wait for good.
    QVERIFY(!map->tilesPending());

    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(mapWidth / 2, mapHeight / 2), markerColour));
    // The ground is drawn, not left black or white, and a note says the tiles are missing.
    const QRgb ground = picture.pixel(mapWidth / 4 + 3, mapHeight / 4 + 3);
    QVERIFY(qGray(ground) > 180 && qGray(ground) < 250);
    QVERIFY(darkPixels(picture, QRect(0, mapHeight - 14, 150, 14)) > 20);

    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(mapWidth / 2, mapHeight / 2));
    QCOMPARE(taps.count(), 1);
    map->zoomIn();
    QCOMPARE(map->zoom(), 11);
}

void TestTileMap::unreachableServerIsNotStormedAndTilesComeBack()
{
    TileServer server;
    server.mode = TileServer::Mode::Unavailable;
    // Started before any request, so that no probe can be due earlier than this clock says.
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    const qsizetype first = server.paths.size();
    // At most two downloads run side by side, so at most two can be out before the first failure
    // is known. After that the remaining tiles of the view must not be tried one by one.
    QVERIFY(first >= 1 && first <= 2);

    // Dragging about while the server is away asks it at most once more, or, where the drags
    // take longer than the probe gap, at most once per gap.
    for (int i = 0; i < 20; ++i) {
        // The drags go 300 px to the right and then 300 px to the left in turn. New tiles keep
        // coming into view, each a reason to ask the server, while the map stays in the same area.
        drag(*map, QPointF(400, 300), QPointF(i % 2 ? 100 : 700, 300));
        QTest::qWait(10);
    }
    const qsizetype probes = server.paths.size() - first;
    const qint64 elapsed = clock.elapsed();
    // The division rounds down: after 900 ms it gives 0, which is raised to 1, and after 5000 ms
    // it gives 2. The failure message carries both numbers, because the allowance depends on how
    // fast the machine is.
    QVERIFY2(probes <= std::max<qint64>(1, elapsed / probeGapMs),
        qPrintable(QStringLiteral("%1 probes in %2 ms").arg(probes).arg(elapsed)));
    QVERIFY(!map->tilesShown());

    // Once the server answers again the tiles come without the user doing anything: the next
    // probe goes out when the backoff, doubled by each failed probe, has run.
    server.mode = TileServer::Mode::Serve;
    // The shift doubles the first backoff once for each failed probe: 2000 ms with none, 4000 ms
    // after one, 8000 ms after two. It is capped at five doublings, which is 64 seconds.
    const int backoff = firstBackoffMs << std::min<qsizetype>(probes, 5);
    QTRY_VERIFY_WITH_TIMEOUT(map->tilesShown(), backoff + waitTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!map->tilesPending(), waitTimeoutMs);
    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(mapWidth / 2, mapHeight / 4), tileColour));
}

void TestTileMap::serverAwayShowsTheTilesKeptBefore()
{
    TileServer server;
    // Tiles that must be asked again each time, so that the second map does ask.
    server.cacheControl = "no-cache";
    {
        const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
        QSignalSpy settled(map.get(), &TileMap::tilesSettled);
        QVERIFY(settled.wait(waitTimeoutMs));
    }
    const qsizetype first = server.paths.size();
    server.mode = TileServer::Mode::Unavailable;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QTRY_VERIFY_WITH_TIMEOUT(!map->tilesPending(), waitTimeoutMs);
    // The higher count proves that the map did ask and was refused. Without this check the test
    // would also pass if the tiles had been taken from disk without a request.
    QVERIFY(server.paths.size() > first);
    QVERIFY(map->tilesShown());
    QVERIFY(near(map->grab().toImage().pixel(mapWidth / 2, mapHeight / 4), tileColour));
}

void TestTileMap::probesOfADeadServerThinOut()
{
    TileServer server;
    server.mode = TileServer::Mode::Unavailable;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    const qsizetype first = server.paths.size();
    // Left alone, the map probes after the first backoff, then after one twice as long.
    QTRY_VERIFY_WITH_TIMEOUT(server.paths.size() >= first + 2, 4 * firstBackoffMs + waitTimeoutMs);
    // The index first - 1 is the last request of the opening round, first is the first probe and
    // first + 1 the second. The loop above has waited until both probes are recorded.
    const qint64 firstGap = server.times.at(first) - server.times.at(first - 1);
    const qint64 secondGap = server.times.at(first + 1) - server.times.at(first);
    // The tenth of slack allows for timers that fire a little early, so 1800 ms is enough. The
    // second gap should be twice the first; asking for 1.5 times leaves room for delays that
    // lengthen the first one.
    QVERIFY2(firstGap >= firstBackoffMs * 0.9,
        qPrintable(QStringLiteral("first probe after %1 ms").arg(firstGap)));
    QVERIFY2(secondGap >= firstGap * 1.5,
        qPrintable(QStringLiteral("probes %1 ms, then %2 ms apart").arg(firstGap).arg(secondGap)));
    QVERIFY(!map->tilesShown());
}

void TestTileMap::lowLevelsAskOnlyTheWorldsRows_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("edgeRow");
    QTest::newRow("far north, the view reaching past the top") << 84.0 << 0;
    QTest::newRow("far south, the view reaching past the bottom") << -84.0 << 3;
}

void TestTileMap::lowLevelsAskOnlyTheWorldsRows()
{
    QFETCH(double, latitude);
    QFETCH(int, edgeRow);
    TileServer server;
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QSignalSpy settled(map.get(), &TileMap::tilesSettled);
    QVERIFY(settled.wait(waitTimeoutMs));
    // The requests of level 10 are forgotten, so that the loop below can insist on level 2 for
    // each path.
    server.paths.clear();
    // Level 2 has four rows of tiles; an 800 x 600 view at the world's edge reaches past them.
    map->setZoom(2);
    map->setCenter(latitude, 0);
    // Both conditions are needed: right after the move nothing may be pending yet, and the check
    // would pass before the first request has gone out.
    QTRY_VERIFY_WITH_TIMEOUT(!server.paths.isEmpty() && !map->tilesPending(), waitTimeoutMs);
    QSet<int> rows;
    for (const QByteArray& path : std::as_const(server.paths)) {
        const QList<QByteArray> parts = path.split('/');
        QCOMPARE(parts.at(1).toInt(), 2);
        const int x = parts.at(2).toInt();
        const int y = parts.at(3).split('.').first().toInt();
        // Level 2 has rows and columns 0 to 3. A row of -1 or 4 would mean that the empty area
        // past the world's edge was treated as tiles that a server could have.
        QVERIFY2(x >= 0 && x < 4 && y >= 0 && y < 4, path.constData());
        rows.insert(y);
    }
    QVERIFY(rows.contains(edgeRow));
    QVERIFY(map->tilesShown());
}

int TestTileMap::keptTiles() const
{
    int count = 0;
    // The cache keeps each entry in a file of its own, named *.d.
    QDirIterator files(
        tileCache(), {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        // QNetworkDiskCache writes an entry under its prepared folder first and moves it once it
        // is complete. Those unfinished files are left out, so that a refused download does not
        // look like a kept tile.
        if (!files.filePath().contains(QLatin1String("/prepared/")))
            ++count;
    }
    return count;
}

void TestTileMap::answersThatAreNoTilesAreNotKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("a sign-in page") << int(TileServer::Mode::SignInPage);
    QTest::newRow("a picture of the wrong size") << int(TileServer::Mode::SmallPicture);
    QTest::newRow("far too much, said in the head") << int(TileServer::Mode::TooLargeSaid);
    QTest::newRow("far too much, found as it comes") << int(TileServer::Mode::TooLargeFound);
}

void TestTileMap::answersThatAreNoTilesAreNotKept()
{
    // The mode travels through the data table as a plain number and is turned back into the enum
    // below, so the enum needs no registration with Qt's meta types.
    QFETCH(int, mode);
    TileServer server;
    server.mode = TileServer::Mode(mode);
    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    // In the row whose head promises too much the server neither sends the rest nor closes. The
    // pending state can then end within this time only if the map gives the download up by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!server.paths.isEmpty() && !map->tilesPending(), refusedMs);
    QVERIFY(!map->tilesShown());
    // The count comes from the files themselves, so an answer that was stored and merely not shown
    // would be noticed.
    QCOMPARE(keptTiles(), 0);

    // Once the server serves tiles they come without the user doing anything, and are kept.
    server.mode = TileServer::Mode::Serve;
    QTRY_VERIFY_WITH_TIMEOUT(map->tilesShown(), 2 * firstBackoffMs + waitTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!map->tilesPending(), waitTimeoutMs);
    QVERIFY(near(map->grab().toImage().pixel(mapWidth / 2, mapHeight / 4), tileColour));
    QVERIFY(keptTiles() > 0);
}

void TestTileMap::brokenKeptTilesAreThrownAwayAndAskedAgain()
{
    TileServer server;
    {
        const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
        QSignalSpy settled(map.get(), &TileMap::tilesSettled);
        QVERIFY(settled.wait(waitTimeoutMs));
        QVERIFY(map->tilesShown());
    }
    // A copy of the first map's requests, taken before the second map adds its own. It is used to
    // find the cache entries and later to compare with what is asked again.
    const QList<QByteArray> asked = server.paths;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    // Every kept tile turned into a page, still fresh for a week, in the app's own cache.
    QAbstractNetworkCache* cache = NetworkAccess::manager().cache();
    QVERIFY(cache);
    for (const QByteArray& path : asked) {
        const QUrl url(base + QString::fromLatin1(path));
        // The stored headers are read before the entry is removed and used again for the new one,
        // so the entry still counts as fresh and just its content is wrong. Expiry cannot reveal
        // that; the map has to find out when it decodes the picture.
        QNetworkCacheMetaData meta = cache->metaData(url);
        QVERIFY(meta.isValid());
        QVERIFY(cache->remove(url));
        // The cache owns the device that prepare returns, so the test does not delete it. The
        // bytes become an entry when the device is handed back to insert.
        QIODevice* device = cache->prepare(meta);
        QVERIFY(device);
        device->write("<html>Sign in</html>");
        cache->insert(device);
    }

    const std::unique_ptr<TileMap> map = shownMap(server.urlTemplate());
    QTRY_VERIFY_WITH_TIMEOUT(!map->tilesPending(), waitTimeoutMs);
    QVERIFY(map->tilesShown());
    QVERIFY(near(map->grab().toImage().pixel(mapWidth / 2, mapHeight / 4), tileColour));
    // What was asked after the first map's part of the list. The two are compared as sets, because
    // the order of the downloads may differ from one map to the next.
    const QList<QByteArray> askedAgain = server.paths.mid(asked.size());
    QCOMPARE(QSet<QByteArray>(askedAgain.cbegin(), askedAgain.cend()),
        QSet<QByteArray>(asked.cbegin(), asked.cend()));

    // What the cache's files hold now, read afresh: the tiles.
    QNetworkDiskCache fresh;
    fresh.setCacheDirectory(tileCache());
    for (const QByteArray& path : asked) {
        const std::unique_ptr<QIODevice> data(fresh.data(QUrl(base + QString::fromLatin1(path))));
        QVERIFY(data);
        QCOMPARE(QImage::fromData(data->readAll()).size(),
            QSize(TileMath::tileSize, TileMath::tileSize));
    }
}

void TestTileMap::markerTapHandsBackItsKey()
{
    const std::unique_ptr<TileMap> map = shownMap();
    map->setMarkers({markerAt(somewhere, markerColour, QStringLiteral("3")),
        markerAt(positionAt(*map, QPointF(600, 200)), otherMarkerColour, QStringLiteral("7"))});
    QCOMPARE(map->markerCount(), 2);
    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(600, 200), otherMarkerColour));

    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    // Two pixels off the marker's centre in both directions, well within its icon, so a tap need
    // not be exact. Taking the recorded signal out afterwards lets the next check count from zero
    // again.
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(602, 198));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.takeFirst().at(0), QVariant(QStringLiteral("7")));
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.takeFirst().at(0), QVariant(QStringLiteral("3")));
    // The bare map is no marker.
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(100, 500));
    QCOMPARE(taps.count(), 0);
    // A drag that starts on a marker moves the map and taps nothing.
    drag(*map, QPointF(600, 200), QPointF(500, 250));
    QCOMPARE(taps.count(), 0);

    map->clearMarkers();
    QCOMPARE(map->markerCount(), 0);
}

void TestTileMap::rolloverTapCountsAsMarkerTap()
{
    const std::unique_ptr<TileMap> map = shownMap();
    TileMap::Marker marker = markerAt(somewhere, markerColour, 5);
    marker.rolloverText = QStringLiteral("Rollover");
    map->addMarker(marker);
    // This pixel lies 23 px above the marker's centre, while the icon reaches 12 px. It shows the
    // ground until the pointer rests on the marker and the rollover text is painted there in its
    // white box.
    const QRgb above = map->grab().toImage().pixel(400, 277);

    QTest::mouseMove(map.get(), QPoint(400, 300));
    const QImage picture = map->grab().toImage();
    QVERIFY(picture.pixel(400, 277) != above);
    QCOMPARE(picture.pixel(400, 277), qRgb(0xff, 0xff, 0xff));

    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(400, 277));
    QCOMPARE(taps.count(), 1);
    // The click lands in the rollover box and not on the icon, and still has to give the key of
    // the marker it belongs to.
    QCOMPARE(taps.first().at(0), QVariant(5));
}

void TestTileMap::infoWindowOpensAndCloses()
{
    const std::unique_ptr<TileMap> map = shownMap();
    TileMap::Marker marker = markerAt(somewhere, markerColour, {});
    marker.infoTitle = QStringLiteral("Title");
    marker.infoContent = QStringLiteral("Some content");
    map->addMarker(marker);
    const QImage before = map->grab().toImage();
    // Nothing white may be at this pixel beforehand, or the later check for the open window would
    // prove nothing. It lies 40 px above the marker's centre, clear of the icon.
    QVERIFY(!near(before.pixel(400, 260), Qt::white));

    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(taps.count(), 1);
    // The marker was given no key. The tap is still reported, with an invalid QVariant in the
    // key's place.
    QVERIFY(!taps.first().at(0).isValid());
    const QImage open = map->grab().toImage();
    QVERIFY(near(open.pixel(400, 260), Qt::white));

    // Its close button sits in the window's top-right corner; find it by the window's edge.
    int right = 400;
    // The window's size depends on its text and font, so its edges are searched: to the right
    // along row 260, then upwards along column 400, until the next pixel is no longer white. The
    // bounds keep both searches within the picture. The click goes 10 px inside the corner found.
    while (right < mapWidth - 1 && near(open.pixel(right + 1, 260), Qt::white))
        ++right;
    int top = 260;
    while (top > 0 && near(open.pixel(400, top - 1), Qt::white))
        --top;
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(right - 10, top + 10));
    // Closing the window must not count as a tap on the marker beneath it, so the number stays at
    // 1.
    QCOMPARE(taps.count(), 1);
    const QImage closed = map->grab().toImage();
    QVERIFY(!near(closed.pixel(400, 260), Qt::white));
}

void TestTileMap::receiverMayDeleteTheMapOnTap()
{
    // The unique_ptr gives the map up, because the handler below deletes it and a second deletion
    // would follow at the end of the test.
    auto* map = shownMap().release();
    TileMap::Marker marker = markerAt(somewhere, markerColour, 1);
    // With info content the map still has a window to open after sending the signal. It therefore
    // has to notice that it was deleted meanwhile and leave its own members alone.
    marker.infoContent = QStringLiteral("Opens after the tap");
    map->addMarker(marker);
    QPointer<TileMap> watch(map);
    connect(map, &TileMap::markerTapped, this, [map] { delete map; });
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(400, 300));
    QVERIFY(watch.isNull());
}

void TestTileMap::tapBetweenTwoMarkersOpensTheNearer_data()
{
    QTest::addColumn<int>("tapX");
    QTest::addColumn<QString>("opened");
    // Icons 24 px across, 40 px apart: between them both touch targets (48 px) hold the tap.
    // Hospitals that close are grouped; a marker kept on top, as the current location is, is not.
    QTest::newRow("nearer the left one") << 418 << QStringLiteral("left");
    QTest::newRow("nearer the right one") << 422 << QStringLiteral("right");
}

void TestTileMap::tapBetweenTwoMarkersOpensTheNearer()
{
    QFETCH(int, tapX);
    QFETCH(QString, opened);
    const std::unique_ptr<TileMap> map = shownMap();
    TileMap::Marker onTop = markerAt(somewhere, markerColour, QStringLiteral("left"));
    // At 40 px apart the two would be drawn as one group, since grouping asks for 60 px of room. A
    // marker on top is left out of grouping, which keeps both as separate targets.
    onTop.onTop = true;
    map->setMarkers({onTop,
        markerAt(positionAt(*map, QPointF(440, 300)), otherMarkerColour, QStringLiteral("right"))});
    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(400, 300), markerColour));
    QVERIFY(near(picture.pixel(440, 300), otherMarkerColour));
    // The icons end near x 412 and begin near x 428, so the tap falls on bare ground. At 418 it is
    // 18 px from the left centre and 22 px from the right one; at 422 it is the other way round.
    // Both distances are below the 24 px reach of a touch target.
    QVERIFY(!near(picture.pixel(tapX, 300), markerColour));
    QVERIFY(!near(picture.pixel(tapX, 300), otherMarkerColour));
    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(tapX, 300));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.first().at(0), QVariant(opened));
}

void TestTileMap::markerJustOffTheLeftEdgeIsDrawnAndTapped()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // Its centre 5 px left of the view: the right part of its icon shows.
    map->addMarker(markerAt(positionAt(*map, QPointF(-5, 300)), markerColour, 9));
    const QImage picture = map->grab().toImage();
    // The icon is centred on -5 and reaches 12 px to each side, so it covers about -17 to 7: pixel
    // 3 lies within it and pixel 10 outside. Leaving markers out by their centre alone would lose
    // this visible part.
    QVERIFY(near(picture.pixel(3, 300), markerColour));
    QVERIFY(!near(picture.pixel(10, 300), markerColour));
    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(3, 300));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.first().at(0), QVariant(9));
}

void TestTileMap::overlappingMarkersShowAsOneGroup()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // Icons 24 px across: 10 px apart they meet, 75 px apart they stand alone (a group keeps
    // 60 px of room, more than a finger's width).
    map->setMarkers({markerAt(somewhere, markerColour, 1),
        markerAt(positionAt(*map, QPointF(410, 300)), markerColour, 2),
        markerAt(positionAt(*map, QPointF(405, 308)), markerColour, 3),
        markerAt(positionAt(*map, QPointF(480, 300)), otherMarkerColour, 4)});
    const QImage picture = map->grab().toImage();
    const QList<TileMap::Shown>& shown = map->shownMarkers();
    QCOMPARE(shown.size(), 2);
    // The marker field is an index into the list that was set, not a key: index 3 is the marker
    // with key 4. For a group it is -1, and count says how many markers the group holds.
    QCOMPARE(shown.at(0).marker, 3);
    QCOMPARE(shown.at(0).count, 1);
    QCOMPARE(shown.at(1).marker, -1);
    QCOMPARE(shown.at(1).count, 3);
    // The group stands at its markers' centre, drawn in the group's own colour with its count.
    QVERIFY(QLineF(shown.at(1).position, QPointF(405, 302.67)).length() < 0.5);
    // The centre is the mean of the three: (400 + 410 + 405) / 3 = 405 across and (300 + 300 +
    // 308) / 3 = 302.67 down. Pixel (405, 290) would lie within the icon of the second marker, so
    // its colour shows that the single icons are not drawn.
    QVERIFY(!near(picture.pixel(405, 290), markerColour));
    QVERIFY(near(picture.pixel(480, 300), otherMarkerColour));
    QVERIFY(darkPixels(picture, QRect(395, 292, 20, 20)) > 20);
}

void TestTileMap::groupTapZoomsInToWhereItSplits()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // 5 px apart at level 10 are 80 px apart at level 14, where their 60 px rooms no longer
    // meet (at level 13, 40 px apart, they still do).
    const QPointF other = positionAt(*map, QPointF(405, 300));
    map->setMarkers({markerAt(somewhere, markerColour, 1), markerAt(other, markerColour, 2)});
    // The picture is painted before shownMarkers is read, here and after each change of level
    // below, so that the list belongs to the level being checked.
    map->grab();
    QCOMPARE(map->shownMarkers().size(), 1);
    QCOMPARE(map->shownMarkers().first().count, 2);
    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QSignalSpy listed(map.get(), &TileMap::groupTapped);
    QTest::mouseClick(
        map.get(), Qt::LeftButton, {}, map->shownMarkers().first().position.toPoint());
    QCOMPARE(map->zoom(), 14);
    // Neither signal is sent, because the map can split this group by zooming in. groupTapped is
    // for groups that no level splits, as equalPositionsAreListedByTheirGroup shows.
    QCOMPARE(taps.count(), 0);
    QCOMPARE(listed.count(), 0);
    // Centred between the two, which now stand apart.
    const QPointF middle((somewhere.x() + other.x()) / 2, (somewhere.y() + other.y()) / 2);
    QVERIFY(std::abs(map->center().x() - middle.x()) < 1e-6);
    QVERIFY(std::abs(map->center().y() - middle.y()) < 1e-6);
    map->grab();
    QCOMPARE(map->shownMarkers().size(), 2);
    QCOMPARE(map->shownMarkers().at(0).marker, 0);
    QCOMPARE(map->shownMarkers().at(1).marker, 1);
    // One level up they meet again.
    map->zoomOut();
    map->grab();
    QCOMPARE(map->shownMarkers().size(), 1);
}

void TestTileMap::equalPositionsAreListedByTheirGroup_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("at the deepest level") << int(TileMap::maxZoom);
    QTest::newRow("further out, where no level would split them") << 10;
}

void TestTileMap::equalPositionsAreListedByTheirGroup()
{
    QFETCH(int, level);
    const std::unique_ptr<TileMap> map = shownMap();
    map->setZoom(level);
    // The lone marker stands 300 px across and 200 px up from the others, so it stays out of their
    // group. Because it comes first in the list, the expected indexes 1, 2 and 3 differ from the
    // places 0, 1 and 2 within the group.
    map->setMarkers({markerAt(positionAt(*map, QPointF(700, 100)), otherMarkerColour, 0),
        markerAt(somewhere, markerColour, 1), markerAt(somewhere, markerColour, 2),
        markerAt(somewhere, markerColour, 3)});
    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QSignalSpy listed(map.get(), &TileMap::groupTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(listed.count(), 1);
    QCOMPARE(listed.first().at(0).value<QList<int>>(), (QList<int> {1, 2, 3}));
    QCOMPARE(taps.count(), 0);
    // Zooming in cannot part markers at one position, so the map stays at its level even where
    // deeper ones are left, and hands the indexes to the receiver instead.
    QCOMPARE(map->zoom(), level);
}

void TestTileMap::paintedLabelsNeverOverlap()
{
    const std::unique_ptr<TileMap> map = shownMap();
    // Thirty labelled markers, 70 px apart in three rows 70 px apart: they stand apart, many of
    // their labels, cut at 160 px, would meet, under the icons and over them.
    QList<TileMap::Marker> markers;
    for (int i = 0; i < 30; ++i) {
        // The columns stand at x 40 to 670 and the rows at y 230, 300 and 370. The spacing of 70
        // px is more than the 60 px a group needs, so all thirty are drawn singly, while a label
        // of up to 160 px would reach past two neighbours.
        TileMap::Marker marker = markerAt(
            positionAt(*map, QPointF(40 + 70 * (i % 10), 230 + 70 * (i / 10))), markerColour, i);
        marker.label = QStringLiteral("Hospital number %1 of the city").arg(i);
        markers.append(marker);
    }
    map->setMarkers(markers);
    map->grab();
    const QList<TileMap::Shown>& shown = map->shownMarkers();
    QCOMPARE(shown.size(), 30);
    QList<QRectF> labels;
    for (const TileMap::Shown& item : shown) {
        QVERIFY(item.marker >= 0);
        if (!item.label.isEmpty())
            labels.append(item.label);
    }
    // The lower bound rules out a map that avoids overlaps by drawing hardly any label, and the
    // upper one shows that some had to be left out.
    QVERIFY(labels.size() >= 5);
    QVERIFY(labels.size() < 30);
    QVERIFY(!shown.first().label.isEmpty());
    // The inner loop starts after the outer index, so each pair is compared once and no label with
    // itself.
    for (qsizetype a = 0; a < labels.size(); ++a) {
        for (qsizetype b = a + 1; b < labels.size(); ++b)
            QVERIFY(!labels.at(a).intersects(labels.at(b)));
    }
    // Nor does a label cover another marker's icon.
    for (const TileMap::Shown& item : shown) {
        for (const TileMap::Shown& other : shown)
            QVERIFY(item.marker == other.marker || !item.label.intersects(other.icon));
    }
    // The same labels after a pan away and back: placed once for the level.
    const QPointF centre = map->center();
    map->setCenter(centre.x() + 0.5, centre.y());
    map->grab();
    map->setCenter(centre.x(), centre.y());
    map->grab();
    QList<QRectF> again;
    for (const TileMap::Shown& item : map->shownMarkers()) {
        if (!item.label.isEmpty())
            again.append(item.label);
    }
    QCOMPARE(again.size(), labels.size());
}

void TestTileMap::aPanDrawsWhatAFreshMapDraws_data()
{
    QTest::addColumn<double>("offGrid");
    QTest::newRow("markers on whole pixels") << 0.0;
    // Every picture's corner on a half pixel: rounded the same way left and right of zero, or
    // a picture moved with the kept pixels stands a pixel away from where it is drawn afresh.
    QTest::newRow("markers on half pixels") << 0.5;
}

void TestTileMap::aPanDrawsWhatAFreshMapDraws()
{
    QFETCH(double, offGrid);
    // Groups, markers, labels and the note along the bottom, moved with the kept pixels by
    // whole-pixel pans, then drawn afresh.
    const std::unique_ptr<TileMap> panned = shownMap();
    QList<TileMap::Marker> markers;
    // A fixed seed gives the same positions on each run, so a difference found once can be found
    // again.
    QRandomGenerator random(17);
    for (int i = 0; i < 300; ++i) {
        // The markers spread up to 400 px past the sides and 300 px past the top and bottom. Some
        // therefore lie outside at first and come into view with the pans, where newly drawn
        // strips meet kept pixels.
        const QPointF pixel(random.bounded(-400, mapWidth + 400) + offGrid,
            random.bounded(-300, mapHeight + 300) + offGrid);
        TileMap::Marker marker = markerAt(positionAt(*panned, pixel), markerColour, i);
        marker.label = QStringLiteral("Hospital %1").arg(i);
        markers.append(marker);
    }
    panned->setMarkers(markers);
    panned->grab();
    const QPointF middle(mapWidth / 2.0, mapHeight / 2.0);
    for (const QPointF& step : {QPointF(100, 0), QPointF(-250, -90), QPointF(0, 37)}) {
        // Each target is taken from the map's present centre, so the steps add up to (-150, -53).
        // Painting after each one makes it a pan of its own that starts from the picture before
        // it.
        const QPointF target = positionAt(*panned, middle + step);
        panned->setCenter(target.x(), target.y());
        panned->grab();
    }
    const QImage got = panned->grab().toImage();
    // Drawn afresh: the labels stay as placed for the level, as they came into view.
    panned->setTileUrlTemplate({});
    const QImage want = panned->grab().toImage();
    // The sizes are compared first, as the loops below read both pictures within the bounds of the
    // second. No tolerance is given: one differing pixel fails the test.
    QCOMPARE(got.size(), want.size());
    int differing = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x)
            differing += got.pixel(x, y) != want.pixel(x, y) ? 1 : 0;
    }
    QCOMPARE(differing, 0);
}

void TestTileMap::markerOnTopStaysAboveGroups()
{
    const std::unique_ptr<TileMap> map = shownMap();
    TileMap::Marker here = markerAt(somewhere, otherMarkerColour, QStringLiteral("here"));
    here.onTop = true;
    // Given first, as the map screen does, and covered by three markers at its very place.
    map->setMarkers({here, markerAt(somewhere, markerColour, 1),
        markerAt(somewhere, markerColour, 2), markerAt(somewhere, markerColour, 3)});
    const QImage picture = map->grab().toImage();
    QVERIFY(near(picture.pixel(400, 300), otherMarkerColour));
    const QList<TileMap::Shown>& shown = map->shownMarkers();
    // The three covered markers form one group and the marker on top is not counted in it. The
    // list is in drawing order, so the marker given first comes last, and the tap goes to what is
    // seen on top.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).count, 3);
    QCOMPARE(shown.last().marker, 0);
    QSignalSpy taps(map.get(), &TileMap::markerTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.first().at(0), QVariant(QStringLiteral("here")));
}

void TestTileMap::manyMarkersAreGroupedOffTheScreensThread()
{
    const std::unique_ptr<TileMap> map = shownMap();
    TileMap::Marker here = markerAt(somewhere, otherMarkerColour, QStringLiteral("here"));
    here.onTop = true;
    map->addMarker(here);
    // 40,000 markers on a 400 x 200 px block of the view, in rows 2 px apart.
    QList<double> latitudes;
    QList<double> longitudes;
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 400; ++column) {
            const QPointF position = positionAt(*map, QPointF(200 + column, 200 + 2 * row));
            latitudes.append(position.x());
            longitudes.append(position.y());
        }
    }
    QElapsedTimer clock;
    clock.start();
    // Index i of this function counts the new positions from 0, while the map already holds one
    // marker. Position i becomes marker i + 1, so marker 40000 has the key 39999.
    map->addMarkers(latitudes, longitudes, [&](int i) {
        return markerAt(QPointF(latitudes.at(i), longitudes.at(i)), markerColour, i);
    });
    QVERIFY(map->groupingMarkers());
    // Painting must not wait for the groups. With 40,000 markers still being sorted, the picture
    // holds just the marker that was set on top before.
    map->grab();
    // Meanwhile the map answers, showing what stands on top.
    QCOMPARE(map->shownMarkers().size(), 1);
    QCOMPARE(map->shownMarkers().first().marker, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!map->groupingMarkers(), waitTimeoutMs);
    map->grab();
    // Single markers have a count of 1 and groups their number of members, so the sum shows that
    // each marker is in exactly one place. Index 0, the marker on top, is left out.
    int total = 0;
    for (const TileMap::Shown& item : map->shownMarkers())
        total += item.marker == 0 ? 0 : item.count;
    QCOMPARE(total, 40000);
    QCOMPARE(map->markerCount(), 40001);
    QCOMPARE(map->marker(40000).key, QVariant(39999));
}

void TestTileMap::groupsBuiltForMarkersThatWentAreDropped_data()
{
    QTest::addColumn<bool>("mapDestroyed");
    QTest::newRow("the map is destroyed while its groups are built") << true;
    QTest::newRow("the markers are replaced while their groups are built") << false;
}

void TestTileMap::groupsBuiltForMarkersThatWentAreDropped()
{
    QFETCH(bool, mapDestroyed);
    std::unique_ptr<TileMap> map = shownMap();
    // Rows of markers 3 px apart, unlike any other test's or row's, so that no groups are kept
    // for them.
    const auto block = [&map](int rows, int offset) {
        std::pair<QList<double>, QList<double>> positions;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 400; ++column) {
                const QPointF position
                    = positionAt(*map, QPointF(200 + column, 100 + offset + 3 * row));
                positions.first.append(position.x());
                positions.second.append(position.y());
            }
        }
        return positions;
    };
    // The three sets used in this test are shifted by 1, 2 and 0 px, so none has the positions of
    // another. The sizes are 100 x 400 = 40,000 markers for the destroyed map and 50 x 400 =
    // 20,000 for the replaced ones.
    const auto [latitudes, longitudes] = block(mapDestroyed ? 100 : 50, mapDestroyed ? 1 : 2);
    // The returned function holds its own copies of both lists, so it does not depend on the
    // variables it was made from. Copying a QList shares its data and costs little.
    const auto build = [](const QList<double>& lat, const QList<double>& lon) {
        return
            [lat, lon](int i) { return markerAt(QPointF(lat.at(i), lon.at(i)), markerColour, i); };
    };
    map->addMarkers(latitudes, longitudes, build(latitudes, longitudes));
    map->grab();
    QVERIFY(map->groupingMarkers());

    if (mapDestroyed) {
        // The map goes while a worker is still building its groups. Waiting for the pool lets that
        // work finish, and the posted events are then delivered with nobody left to receive them.
        map.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Nothing of the first map's groups came back: a new map with the same markers
        // groups them afresh.
        map = shownMap();
        map->addMarkers(latitudes, longitudes, build(latitudes, longitudes));
        map->grab();
        // If the result of the destroyed map had been kept, the new map would find its groups
        // ready and would not be grouping here.
        QVERIFY(map->groupingMarkers());
        QTRY_VERIFY_WITH_TIMEOUT(!map->groupingMarkers(), waitTimeoutMs);
        return;
    }
    // More of them, so that the first groups would come well before theirs.
    const auto [moreLatitudes, moreLongitudes] = block(160, 0);
    // The first 20,000 markers are replaced while their groups are still being built. Their result
    // arrives when the map already holds other markers, whose indexes and number it does not fit.
    map->clearMarkers();
    map->addMarkers(moreLatitudes, moreLongitudes, build(moreLatitudes, moreLongitudes));
    map->grab();
    QTRY_VERIFY_WITH_TIMEOUT(!map->groupingMarkers(), waitTimeoutMs);
    map->grab();
    // The new set has 160 x 400 = 64,000 markers. Groups taken over from the first set would add
    // up to 20,000 instead.
    int total = 0;
    for (const TileMap::Shown& item : map->shownMarkers())
        total += item.count;
    QCOMPARE(total, 64000);
}

QTEST_MAIN(TestTileMap)
#include "tst_tilemap.moc"
