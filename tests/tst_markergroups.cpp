#include "Platform/Map/LabelPlacer.h"
#include "Platform/Map/MarkerGroups.h"
#include "Platform/Map/TileMath.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <array>
#include <numeric>

namespace {
constexpr int minZoom = 2;
constexpr int maxZoom = 18;
// The map screen's marker icon, and its label box under it, in pixels.
const QSizeF icon(40, 40);
constexpr double labelWidth = 160;
constexpr double labelHeight = 16;
const QPointF bangalore(12.9382, 77.550126);

struct Place
{
    QString name;
    QPointF unit;
};

// The hospitals of the shipped directory, with their positions on the unit square. Its texts
// hold bare ampersands, which the app's own reader takes; a pattern finds the three fields.
QList<Place> shippedHospitals()
{
    QFile file(QStringLiteral(":/Assets/data.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression entry(
        QStringLiteral(
            "<name\\s*>([^<]*)</name>.*?<latitude>([^<]*)</latitude>\\s*<longitude>([^<]*)</"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<Place> places;
    for (const QRegularExpressionMatch& match : entry.globalMatch(text)) {
        places.append({match.captured(1).trimmed(),
            TileMath::toUnit(match.captured(2).toDouble(), match.captured(3).toDouble())});
    }
    return places;
}

QList<QPointF> unitsOf(const QList<Place>& places)
{
    QList<QPointF> units;
    for (const Place& place : places)
        units.append(place.unit);
    return units;
}

// Points scattered over a disc of radius pixels (at zoom) around a position.
QList<QPointF> disc(const QPointF& centre, double radius, int zoom, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const double world = TileMath::worldSize(zoom);
    const QPointF middle = TileMath::toUnit(centre.x(), centre.y());
    QList<QPointF> points;
    while (points.size() < count) {
        const QPointF offset(
            (random.generateDouble() * 2 - 1) * radius, (random.generateDouble() * 2 - 1) * radius);
        if (std::hypot(offset.x(), offset.y()) <= radius)
            points.append(middle + offset / world);
    }
    return points;
}

// The label box of a marker standing at a world position.
QRectF labelBox(const QPointF& world)
{
    return {world.x() - labelWidth / 2, world.y() + icon.height() / 2 + 1, labelWidth, labelHeight};
}

// Where the map screen tries a label: under its icon, then over it.
std::array<QRectF, 2> labelPlaces(const QPointF& world)
{
    const QRectF under = labelBox(world);
    return {under, under.translated(0, -icon.height() - labelHeight - 2)};
}

bool placeAlone(LabelPlacer& labels, int zoom, int item, const QRectF& rect)
{
    return labels.place(zoom, item, {&rect, 1}, [](const QRectF&) { return false; }) == 0;
}

// The map screen's drawings: a marker, then groups growing with their count's digits.
const QList<QSizeF> drawnSizes {icon, QSizeF(41, 41), QSizeF(41, 41), QSizeF(45, 45),
    QSizeF(53, 53), QSizeF(61, 61), QSizeF(69, 69)};

// Every shown node's drawing at zoom, in world pixels.
QList<QPair<int, QRectF>> drawings(const MarkerGroups& groups, int zoom)
{
    QList<QPair<int, QRectF>> found;
    const double world = TileMath::worldSize(zoom);
    for (const int node : groups.nodesAt(zoom))
        found.append({node, groups.iconRect(node, groups.unit(node) * world)});
    return found;
}
} // namespace

class TestMarkerGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedHospitalsStandApartWithTheirLabels();
    void everyLevelHoldsEveryPointOnce();
    void denseViewCountsAddUpToItsMarkers();
    void groupsSplitOneLevelDeeperUntilApart();
    void nodesKeepAFingersRoomApart_data();
    void nodesKeepAFingersRoomApart();
    void equalPositionsNeverSplit();
    void viewsAcrossTheDateLineFindBothSides();
    void labelsThatWouldMeetAreLeftOut();
    void labelAnswersStandAtTheirLevel();
    void labelsNeverMeetAnotherIcon();
    void drawnGroupsNeverMeet();
};

void TestMarkerGroups::shippedHospitalsStandApartWithTheirLabels()
{
    const QList<Place> hospitals = shippedHospitals();
    QCOMPARE(hospitals.size(), 5);
    const MarkerGroups groups(unitsOf(hospitals), {icon}, minZoom, maxZoom);
    const std::vector<int>& shown = groups.nodesAt(10);
    QCOMPARE(int(shown.size()), 5);
    LabelPlacer labels;
    const double world = TileMath::worldSize(10);
    for (const int node : shown) {
        QVERIFY(!groups.isGroup(node));
        QCOMPARE(groups.count(node), 1);
        QCOMPARE(groups.unit(node), hospitals.at(node).unit);
        const std::array<QRectF, 2> places = labelPlaces(groups.unit(node) * world);
        const int taken = labels.place(10, node, places,
            [&groups, node](const QRectF& rect) { return groups.meetsIcon(10, rect, node); });
        QVERIFY2(taken == 0, qPrintable(hospitals.at(node).name));
    }
    QCOMPARE(labels.placed(10).size(), 5);
}

void TestMarkerGroups::everyLevelHoldsEveryPointOnce()
{
    const QList<QPointF> points = disc(bangalore, 3000, 10, 5000, 7);
    const MarkerGroups groups(points, {icon}, minZoom, maxZoom);
    QCOMPARE(groups.pointCount(), 5000);
    for (int zoom = minZoom; zoom <= maxZoom; ++zoom) {
        QList<int> seen;
        int total = 0;
        for (const int node : groups.nodesAt(zoom)) {
            total += groups.count(node);
            seen += groups.pointsOf(node);
            QCOMPARE(groups.pointsOf(node).size(), groups.count(node));
        }
        QCOMPARE(total, 5000);
        std::sort(seen.begin(), seen.end());
        QList<int> all(5000);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(seen, all);
    }
    // Grouping only ever joins: fewer nodes at every level up.
    for (int zoom = minZoom; zoom < maxZoom; ++zoom)
        QVERIFY(groups.nodesAt(zoom).size() <= groups.nodesAt(zoom + 1).size());
    QVERIFY(groups.nodesAt(2).size() < 10);
}

void TestMarkerGroups::denseViewCountsAddUpToItsMarkers()
{
    // A dense crowd in the middle of a 1280 x 800 view at level 10, nothing near its edges.
    const QList<QPointF> points = disc(bangalore, 250, 10, 3000, 11);
    const MarkerGroups groups(points, {icon}, minZoom, maxZoom);
    const double world = TileMath::worldSize(10);
    const QPointF middle = TileMath::toUnit(bangalore.x(), bangalore.y()) * world;
    const QRectF view(middle - QPointF(640, 400), QSizeF(1280, 800));
    int total = 0;
    int nodes = 0;
    QList<QPointF> positions;
    groups.visit(10, view, [&](int node, const QPointF& position) {
        QVERIFY(view.contains(position));
        total += groups.count(node);
        ++nodes;
        positions.append(position);
    });
    QCOMPARE(total, 3000);
    // Grouped: far fewer marks than markers, and no two seeds' icons meet.
    QVERIFY(nodes < 300);
    QVERIFY(nodes > 20);
    QCOMPARE(nodes, int(groups.nodesAt(10).size()));
}

void TestMarkerGroups::groupsSplitOneLevelDeeperUntilApart()
{
    // 30 pixels apart across at level 10: one group there, apart from level 11 on.
    const QPointF first = TileMath::toUnit(bangalore.x(), bangalore.y());
    const QPointF second = first + QPointF(30, 0) / TileMath::worldSize(10);
    const MarkerGroups groups({first, second}, {icon}, minZoom, maxZoom);
    const std::vector<int>& atTen = groups.nodesAt(10);
    QCOMPARE(int(atTen.size()), 1);
    QVERIFY(groups.isGroup(atTen.front()));
    QCOMPARE(groups.count(atTen.front()), 2);
    QCOMPARE(groups.splitZoom(atTen.front()), 11);
    QCOMPARE(groups.pointsOf(atTen.front()), (QList<int> {0, 1}));
    // Its centre lies halfway.
    QVERIFY(std::abs(groups.unit(atTen.front()).x() - (first.x() + second.x()) / 2) < 1e-12);
    QCOMPARE(int(groups.nodesAt(11).size()), 2);
    QCOMPARE(int(groups.nodesAt(maxZoom).size()), 2);
    // Higher up the same group stands on.
    QCOMPARE(groups.nodesAt(5), atTen);
}

void TestMarkerGroups::nodesKeepAFingersRoomApart_data()
{
    QTest::addColumn<QPointF>("apart");
    QTest::addColumn<double>("room");
    QTest::addColumn<int>("shown");
    // 24 px icons: apart by more than their width, they stand alone unless their 48 px rooms
    // meet, across or up and down.
    QTest::newRow("no room asked, icons apart") << QPointF(30, 0) << 0.0 << 2;
    QTest::newRow("rooms meet") << QPointF(30, 0) << 48.0 << 1;
    QTest::newRow("rooms just apart") << QPointF(48, 0) << 48.0 << 2;
    QTest::newRow("rooms meet, one above the other") << QPointF(0, 30) << 48.0 << 1;
    QTest::newRow("one above the other, rooms apart") << QPointF(0, 60) << 48.0 << 2;
    QTest::newRow("side by side, far apart up and down") << QPointF(10, 90) << 48.0 << 2;
}

void TestMarkerGroups::nodesKeepAFingersRoomApart()
{
    QFETCH(QPointF, apart);
    QFETCH(double, room);
    QFETCH(int, shown);
    const QPointF first = TileMath::toUnit(bangalore.x(), bangalore.y());
    const double world = TileMath::worldSize(10);
    const QPointF second = first + apart / world;
    const MarkerGroups groups({first, second}, {QSizeF(24, 24)}, minZoom, maxZoom, room);
    QCOMPARE(int(groups.nodesAt(10).size()), shown);
    // What meets an icon is its drawing, not its room: left of the leftmost node's icon, inside
    // its room, a box meets nothing, and one pixel further in it meets the icon.
    int leftmost = groups.nodesAt(10).front();
    for (const int node : groups.nodesAt(10)) {
        if (groups.unit(node).x() < groups.unit(leftmost).x())
            leftmost = node;
    }
    const QPointF standing = groups.unit(leftmost) * world;
    QVERIFY(!groups.meetsIcon(10, QRectF(standing + QPointF(-22, -5), QSizeF(10, 10)), -1));
    QVERIFY(groups.meetsIcon(10, QRectF(standing + QPointF(-21, -5), QSizeF(10, 10)), -1));
}

void TestMarkerGroups::equalPositionsNeverSplit()
{
    const QPointF here = TileMath::toUnit(bangalore.x(), bangalore.y());
    const MarkerGroups groups({here, here, here}, {icon}, minZoom, maxZoom);
    const std::vector<int>& deepest = groups.nodesAt(maxZoom);
    QCOMPARE(int(deepest.size()), 1);
    QCOMPARE(groups.count(deepest.front()), 3);
    QVERIFY(groups.splitZoom(deepest.front()) > maxZoom);
    QCOMPARE(groups.pointsOf(deepest.front()), (QList<int> {0, 1, 2}));
}

void TestMarkerGroups::viewsAcrossTheDateLineFindBothSides()
{
    const QPointF east = TileMath::toUnit(0, 179.9);
    const QPointF west = TileMath::toUnit(0, -179.9);
    const MarkerGroups groups({east, west}, {icon}, minZoom, maxZoom);
    const double world = TileMath::worldSize(8);
    // A view centred on the date line, reaching past the world's east edge.
    const QRectF view(QPointF(world - 300, east.y() * world - 100), QSizeF(600, 200));
    QList<QPointF> seen;
    groups.visit(8, view, [&](int, const QPointF& position) { seen.append(position); });
    QCOMPARE(seen.size(), 2);
    for (const QPointF& position : std::as_const(seen))
        QVERIFY(view.contains(position));
}

void TestMarkerGroups::labelsThatWouldMeetAreLeftOut()
{
    // Markers 45 pixels apart in a row: their icons stand apart, their labels would meet.
    QList<QPointF> points;
    const QPointF start = TileMath::toUnit(bangalore.x(), bangalore.y());
    const double world = TileMath::worldSize(12);
    for (int i = 0; i < 20; ++i)
        points.append(start + QPointF(45 * i, (i % 3) * 10) / world);
    const MarkerGroups groups(points, {icon}, minZoom, maxZoom);
    QCOMPARE(int(groups.nodesAt(12).size()), 20);
    LabelPlacer labels;
    int kept = 0;
    for (int i = 0; i < 20; ++i)
        kept += placeAlone(labels, 12, i, labelBox(points.at(i) * world)) ? 1 : 0;
    const QList<QRectF> placed = labels.placed(12);
    QCOMPARE(placed.size(), kept);
    QVERIFY(kept >= 4 && kept < 20);
    for (qsizetype a = 0; a < placed.size(); ++a) {
        for (qsizetype b = a + 1; b < placed.size(); ++b)
            QVERIFY(!placed.at(a).intersects(placed.at(b)));
    }
    // The first in priority always keeps its label.
    QCOMPARE(placed.first(), labelBox(points.first() * world));
}

void TestMarkerGroups::labelAnswersStandAtTheirLevel()
{
    LabelPlacer labels;
    const QRectF box(0, 0, 160, 16);
    QVERIFY(placeAlone(labels, 10, 1, box));
    QVERIFY(!placeAlone(labels, 10, 2, box.translated(80, 8)));
    // Asked again, the same answers, whatever the rectangle.
    QVERIFY(placeAlone(labels, 10, 1, box.translated(500, 500)));
    QVERIFY(!placeAlone(labels, 10, 2, box.translated(900, 900)));
    // Another level decides afresh.
    QVERIFY(placeAlone(labels, 11, 2, box.translated(80, 8)));
    labels.clear();
    QVERIFY(labels.placed(10).isEmpty());
    QVERIFY(placeAlone(labels, 10, 2, box.translated(80, 8)));
}

void TestMarkerGroups::labelsNeverMeetAnotherIcon()
{
    // A crowd at level 12 where markers, groups and labels all compete for room.
    constexpr int zoom = 12;
    const MarkerGroups groups(disc(bangalore, 700, zoom, 600, 5), drawnSizes, minZoom, maxZoom);
    const double world = TileMath::worldSize(zoom);
    LabelPlacer labels;
    QList<int> owners;
    int over = 0;
    int leftOut = 0;
    for (const int node : groups.nodesAt(zoom)) {
        if (groups.isGroup(node))
            continue;
        const int taken = labels.place(zoom, node, labelPlaces(groups.unit(node) * world),
            [&groups, node](const QRectF& rect) { return groups.meetsIcon(zoom, rect, node); });
        if (taken >= 0)
            owners.append(node);
        over += taken == 1 ? 1 : 0;
        leftOut += taken < 0 ? 1 : 0;
    }
    const QList<QRectF> placed = labels.placed(zoom);
    QCOMPARE(placed.size(), owners.size());
    QVERIFY(placed.size() >= 10);
    QVERIFY(over > 0);
    QVERIFY(leftOut > 0);
    const QList<QPair<int, QRectF>> icons = drawings(groups, zoom);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        for (const auto& [node, rect] : icons) {
            QVERIFY2(node == owners.at(i) || !rect.intersects(placed.at(i)),
                qPrintable(QStringLiteral("the label of %1 meets the icon of %2")
                               .arg(owners.at(i))
                               .arg(node)));
        }
    }
}

void TestMarkerGroups::drawnGroupsNeverMeet()
{
    // Counts of three and four digits draw wider than a marker: at no level may two drawings
    // meet, nor a group's moved centre come over a neighbour.
    const QList<QPointF> points = disc(bangalore, 20000, 10, 20000, 3);
    const MarkerGroups groups(points, drawnSizes, minZoom, maxZoom);
    for (int zoom = minZoom; zoom <= maxZoom; ++zoom) {
        QList<QPair<int, QRectF>> shown = drawings(groups, zoom);
        std::sort(shown.begin(), shown.end(),
            [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
        for (qsizetype a = 0; a < shown.size(); ++a) {
            for (qsizetype b = a + 1;
                 b < shown.size() && shown.at(b).second.left() < shown.at(a).second.right(); ++b) {
                QVERIFY2(!shown.at(a).second.intersects(shown.at(b).second),
                    qPrintable(QStringLiteral("level %1: %2 and %3 (counts %4 and %5) meet")
                                   .arg(zoom)
                                   .arg(shown.at(a).first)
                                   .arg(shown.at(b).first)
                                   .arg(groups.count(shown.at(a).first))
                                   .arg(groups.count(shown.at(b).first))));
            }
        }
    }
    // Larger drawings never split a crowd into more marks than markers' icons do.
    const MarkerGroups plain(points, {icon}, minZoom, maxZoom);
    QVERIFY(groups.nodesAt(10).size() <= plain.nodesAt(10).size());
}

QTEST_GUILESS_MAIN(TestMarkerGroups)
#include "tst_markergroups.moc"
