/*
 * Turns markers into the icons, group circles, labels and bubbles of a view, and finds what lies
 * under a touch. Own markers and one run built on demand share a single index range, the run
 * sitting between the own markers added before and after it; MarkerGroups numbers run points
 * first, and markerOfPoint translates back. Groups are made when first needed after a change, at
 * once or on a worker, and until a worker delivers just the markers on top appear. Painting and
 * hit testing both start from itemsNear, so they agree on what is there.
 */
#include "Platform/Map/MarkerLayer.h"

#include "Platform/Map/MarkerGroups.h"
#include "Platform/Map/TileMath.h"
#include "Platform/Shell/Density.h"
#include "Platform/System/LogCategories.h"
#include "Platform/System/ThenOn.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPixmapCache>
#include <QtConcurrentRun>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
// In the digits of the locale numbers are shown in, one character each, without separators.
QString countText(int count)
{
    // A separator would make 1,234 wider than the four digits sideOfDigits allows for.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

const QColor bubbleFill(0xff, 0xff, 0xff);
const QColor bubbleEdge(0xb8, 0xc4, 0xd0);
const QColor textColour(0x10, 0x2a, 0x43);
const QColor labelBackground(0xff, 0xff, 0xff, 0xd8);
const QColor groupFill(0x0b, 0x66, 0x70);
const QColor groupEdge(0xff, 0xff, 0xff);

// The nearest pixel, halves rounded up on both sides of zero: a picture keeps its place against
// the map's pixels wherever a pan leaves it (QPointF::toPoint rounds -0.5 and 0.5 apart).
QPoint onPixel(const QPointF& point)
{
    // -0.5 becomes floor(0) = 0 and 0.5 becomes floor(1) = 1, one pixel apart like the points
    // themselves.
    return {int(std::floor(point.x() + 0.5)), int(std::floor(point.y() + 0.5))};
}

// Leaves its own pen and brush in the painter, so callers set theirs before drawing text.
void paintFrame(QPainter& painter, const QRectF& frame, double radius)
{
    painter.setPen(QPen(bubbleEdge, 1));
    painter.setBrush(bubbleFill);
    painter.drawRoundedRect(frame, radius, radius);
}
} // namespace

// With an owner, large sets are grouped on a worker and grouped is called when the result has been
// adopted. Without one, grouping happens inside the call that first needs it.
MarkerLayer::MarkerLayer(QObject* owner, std::function<void()> grouped)
    : owner(owner)
    , grouped(std::move(grouped))
    , labelFont(QApplication::font())
    , titleFont(QApplication::font())
    , countFont(QApplication::font())
    , labelWidth(Density::px(160))
    , bubbleWidth(Density::px(260))
    , padding(Density::px(8))
    , touchTarget(Density::px(48))
    , groupRoom(Density::px(60))
{
    labelFont.setPixelSize(Density::px(13));
    titleFont.setBold(true);
    countFont.setPixelSize(Density::px(14));
    countFont.setBold(true);
}

void MarkerLayer::dropJob() const
{
    // A build already running is not stopped; its number no longer equals job, so adopt throws the
    // result away.
    job = 0;
}

void MarkerLayer::set(QList<Marker> newMarkers)
{
    clear();
    own.reserve(newMarkers.size());
    for (Marker& marker : newMarkers)
        add(std::move(marker));
}

void MarkerLayer::add(Marker marker)
{
    // grow takes own.size() as the index the marker is about to get, so it has to run before the
    // append, which also moves the marker away.
    grow(marker);
    own.append(std::move(marker));
}

void MarkerLayer::addRun(
    const QList<double>& latitudes, const QList<double>& longitudes, TileMap::MarkerBuilder build)
{
    const int size = int(std::min(latitudes.size(), longitudes.size()));
    // One run at most: a second is ignored until clear(), and so is an empty one. Lists of unequal
    // length are cut to the shorter.
    if (run.size > 0 || size == 0)
        return;
    run = {int(own.size()), size, latitudes, longitudes, std::move(build)};
    // The first marker is built here and stands for the whole run: its icon size and label decide
    // the group sizes and the reach. The others are built when at() asks for them, so they are
    // expected to have icons no larger.
    const Marker& first = at(run.start);
    groupedIcon = groupedIcon.expandedTo(first.icon.deviceIndependentSize());
    groupSides.clear();
    groupPictures.clear();
    reach(first);
    dropJob();
    groupCache.reset();
    labels.clear();
}

void MarkerLayer::clear()
{
    // The caches by index go along with the markers, since the same indexes will name other
    // markers next. Adding needs no such reset: a new marker comes after the existing ones.
    own.clear();
    ownUnit.clear();
    run = {};
    made.clear();
    onTop.clear();
    ownGrouped.clear();
    groupedIcon = {};
    groupSides.clear();
    groupPictures.clear();
    dropJob();
    groupCache.reset();
    labels.clear();
    labelTexts.clear();
    labelPictures.clear();
    lastShown.clear();
    reachX = reachY = 0;
}

// With two own markers, then a run of 100, then another own one, indexes 0 and 1 are own, 2 to 101
// are the run and 102 is own.at(2). A run marker is built at its first use and kept in made until
// clear().
const MarkerLayer::Marker& MarkerLayer::at(int index) const
{
    if (index >= run.start && index < run.start + run.size) {
        auto found = made.find(index);
        if (found == made.end())
            found = made.insert(index, run.build(index - run.start));
        return *found;
    }
    return own.at(index < run.start || run.size == 0 ? index : index - run.size);
}

// The reverse of the last step in at(): own markers from run.start on move up by the length of the
// run.
int MarkerLayer::indexOfOwn(int ownIndex) const
{
    return run.size > 0 && ownIndex >= run.start ? ownIndex + run.size : ownIndex;
}

QPointF MarkerLayer::unitOf(int index) const
{
    if (index >= run.start && index < run.start + run.size) {
        const int point = index - run.start;
        // Point i of the groups is marker i of the run, so finished groups save projecting the
        // coordinates again.
        return groupCache ? groupCache->unit(point)
                          : TileMath::toUnit(run.latitudes.at(point), run.longitudes.at(point));
    }
    return ownUnit.at(index < run.start || run.size == 0 ? index : index - run.size);
}

// Points are the run followed by the entries of ownGrouped, the order in which unitPoints receives
// them. With a run of 100 starting at index 2, point 99 is marker 101 and point 100 is the first
// own marker that takes part in grouping.
int MarkerLayer::markerOfPoint(int point) const
{
    return point < run.size ? run.start + point : indexOfOwn(ownGrouped.at(point - run.size));
}

void MarkerLayer::grow(const Marker& marker)
{
    const int ownIndex = int(own.size());
    ownUnit.append(TileMath::toUnit(marker.latitude, marker.longitude));
    // A marker on top does not take part in grouping, so it leaves finished groups as they are.
    if (marker.onTop) {
        onTop.append(indexOfOwn(ownIndex));
    } else {
        ownGrouped.append(ownIndex);
        groupedIcon = groupedIcon.expandedTo(marker.icon.deviceIndependentSize());
        // Circles are at least as large as the largest grouped icon, so sides and pictures made
        // for the old size no longer fit.
        groupSides.clear();
        groupPictures.clear();
        // Grouped again on the next look, once for all the markers added meanwhile.
        dropJob();
        groupCache.reset();
        labels.clear();
    }
    reach(marker);
}

// Widens reachX and reachY, the distance from its position at which a marker can still paint or be
// touched; itemsNear enlarges the view by them. An icon 32 high with a label font 16 high and
// padding 8 reaches 16 + 16 + 8 = 40 up or down. They shrink again only in clear().
void MarkerLayer::reach(const Marker& marker)
{
    const QSizeF icon = marker.icon.deviceIndependentSize();
    const double target = touchTarget / 2.0;
    double vertical = std::max(icon.height() / 2, target);
    double across = std::max(icon.width() / 2, target);
    // A label stands under its icon or over it.
    if (!marker.label.isEmpty()) {
        vertical
            = std::max(vertical, icon.height() / 2 + QFontMetricsF(labelFont).height() + padding);
        across = std::max(across, labelWidth / 2.0 + padding);
    }
    reachX = std::max(reachX, across);
    reachY = std::max(reachY, vertical);
}

namespace {
// The groups of the last run of markers given to any map, for as long as the next run stands
// at the same positions: the map screen, built afresh each time it is shown, groups only once.
struct KeptGroups
{
    QList<double> latitudes;
    QList<double> longitudes;
    // Unit positions of the own markers that are grouped along with the run.
    QList<QPointF> others;
    QList<QSizeF> sizes;
    // Shared with the layers that use them, so replacing the kept set does not pull the groups
    // from under a map still showing them.
    std::shared_ptr<const MarkerGroups> groups;
};

// A function-local static: one set for the whole process, replaced rather than added to.
KeptGroups& keptGroups()
{
    static KeptGroups kept;
    return kept;
}

// Grouped on a worker thread from this many markers on (some 20 ms of work on this thread).
constexpr qsizetype manyMarkers = 20000;

QList<QPointF> unitPoints(
    const QList<double>& latitudes, const QList<double>& longitudes, const QList<QPointF>& others)
{
    QList<QPointF> points;
    // The same cut to the shorter list as in addRun, so point numbers match the run's.
    const qsizetype count = std::min(latitudes.size(), longitudes.size());
    points.reserve(count + others.size());
    for (qsizetype i = 0; i < count; ++i)
        points.append(TileMath::toUnit(latitudes.at(i), longitudes.at(i)));
    return points + others;
}
} // namespace

// Tries this layer's groups first, then the kept ones, then builds. Either groupCache is set on
// return or the result is the empty none, which yields no nodes; code that holds a node from these
// groups may therefore use groupCache directly.
const MarkerGroups& MarkerLayer::groups() const
{
    static const MarkerGroups none;
    if (groupCache)
        return *groupCache;
    // A build is under way; asking again on the next paint must not start a second one.
    if (job)
        return none;
    // Gathered in the order of ownGrouped, on which markerOfPoint relies.
    QList<QPointF> others;
    others.reserve(ownGrouped.size());
    for (const int ownIndex : std::as_const(ownGrouped))
        others.append(ownUnit.at(ownIndex));
    // Part of the comparison because other icons or fonts change which markers overlap, even at
    // the same positions.
    const QList<QSizeF> sizes = nodeSizes();
    KeptGroups& kept = keptGroups();
    // Lists unchanged since the last run compare equal at once: they share their data.
    if (kept.groups && kept.sizes == sizes && kept.latitudes == run.latitudes
        && kept.longitudes == run.longitudes && kept.others == others) {
        groupCache = kept.groups;
        return *groupCache;
    }
    // A worker needs an owner to hand its result to, so without one even a large set is grouped
    // right here.
    if (run.size + others.size() >= manyMarkers && owner) {
        startGrouping(std::move(others), sizes);
        return none;
    }
    groupCache
        = std::make_shared<const MarkerGroups>(unitPoints(run.latitudes, run.longitudes, others),
            sizes, TileMap::minZoom, TileMap::maxZoom, groupRoom);
    // A map without a run leaves the kept groups in place for the next one that has a run.
    if (run.size > 0)
        kept = {run.latitudes, run.longitudes, others, sizes, groupCache};
    return *groupCache;
}

// True also before anything has looked at the groups, while job is still 0: there are enough
// markers, an owner to receive the result and no kept groups at the run's coordinates.
bool MarkerLayer::grouping() const
{
    return job
        || (!groupCache && owner && run.size + ownGrouped.size() >= manyMarkers
            && !(keptGroups().groups && keptGroups().latitudes == run.latitudes
                && keptGroups().longitudes == run.longitudes));
}

// The worker gets its own copies of the lists and the room, so it reads nothing of the layer while
// the markers change on this side.
void MarkerLayer::startGrouping(QList<QPointF> others, QList<QSizeF> sizes) const
{
    // The number tells this build from later ones; adopt accepts a result only while job still
    // holds it.
    const quint64 started = ++jobsStarted;
    job = started;
    // The layer goes with its owner, which receives the groups.
    thenOn(owner,
        QtConcurrent::run([latitudes = run.latitudes, longitudes = run.longitudes, others, sizes,
                              room = groupRoom] {
            return std::make_shared<const MarkerGroups>(unitPoints(latitudes, longitudes, others),
                sizes, TileMap::minZoom, TileMap::maxZoom, room);
        }),
        [this, started, others, sizes](std::shared_ptr<const MarkerGroups> built) {
            adopt(started, std::move(built), others, sizes);
        });
}

void MarkerLayer::adopt(quint64 done, std::shared_ptr<const MarkerGroups> built,
    QList<QPointF> others, QList<QSizeF> sizes) const
{
    // Markers changed meanwhile: another build is due, or none.
    if (job != done) {
        qCDebug(lcMap) << "groups of" << built->pointCount()
                       << "markers dropped: the markers changed";
        return;
    }
    job = 0;
    groupCache = std::move(built);
    // run still holds the coordinates that were grouped: addRun, clear and the adding of a grouped
    // marker drop the job, and that case has returned above.
    keptGroups() = {run.latitudes, run.longitudes, std::move(others), std::move(sizes), groupCache};
    // Labels placed while the groups were missing took no account of these icons, so they are
    // decided anew.
    labels.clear();
    // Called last, when a repaint it may ask for already finds the groups.
    grouped();
}

// Lists what may show or be touched in view, in painting order, with positions relative to the
// view's corner. A marker can occur several times when the view spans more than one copy of the
// world.
QList<MarkerLayer::Item> MarkerLayer::itemsNear(const MapViewport& view) const
{
    const QRectF area(view.topLeft.x() - reachX, view.topLeft.y() - reachY,
        view.size.width() + 2 * reachX, view.size.height() + 2 * reachY);
    QList<Item> items;
    const MarkerGroups& grouped = groups();
    grouped.visit(view.zoom, area, [&](int node, const QPointF& world) {
        // A group carries marker -1 and is known by its node; a single point is translated to its
        // marker index.
        const int marker = grouped.isGroup(node) ? -1 : markerOfPoint(node);
        items.append({node, marker, world - view.topLeft});
    });
    // Markers in their given order, the groups over them.
    const int points = grouped.pointCount();
    std::sort(items.begin(), items.end(), [points](const Item& a, const Item& b) {
        return (a.marker >= 0 ? a.marker : points + a.node)
            < (b.marker >= 0 ? b.marker : points + b.node);
    });
    const double world = TileMath::worldSize(view.zoom);
    for (const int index : std::as_const(onTop)) {
        const QPointF point = unitOf(index) * world;
        if (point.y() < area.top() || point.y() > area.bottom())
            continue;
        // The map repeats east and west; each copy inside the bounds.
        for (double x = point.x() + world * std::ceil((area.left() - point.x()) / world);
             x <= area.right(); x += world)
            items.append({-1, index, QPointF(x, point.y()) - view.topLeft});
    }
    return items;
}

QRectF MarkerLayer::iconRect(const Marker& marker, const QPointF& position) const
{
    const QSizeF size = marker.icon.deviceIndependentSize();
    return {position - QPointF(size.width() / 2, size.height() / 2), size};
}

// A node without a marker is a group, which comes from a finished groupCache, so the cache can be
// read without a test.
QRectF MarkerLayer::iconRect(const Item& item) const
{
    if (item.marker >= 0)
        return iconRect(at(item.marker), item.position);
    const double side = groupSide(groupCache->count(item.node));
    return {item.position - QPointF(side / 2, side / 2), QSizeF(side, side)};
}

// Grows a small icon to touchTarget around the same centre: an icon of 32 x 60 with a target of 48
// gives 48 x 60.
QRectF MarkerLayer::targetRect(const QRectF& icon, const QPointF& position) const
{
    const double width = std::max<double>(icon.width(), touchTarget);
    const double height = std::max<double>(icon.height(), touchTarget);
    return {position - QPointF(width / 2, height / 2), QSizeF(width, height)};
}

// Shortened and laid out once per index, since paint needs the size for both places of the label
// and again for its picture.
const QStaticText& MarkerLayer::labelText(int index) const
{
    auto found = labelTexts.find(index);
    if (found == labelTexts.end()) {
        const QString text
            = QFontMetricsF(labelFont).elidedText(at(index).label, Qt::ElideRight, labelWidth);
        QStaticText laidOut(text);
        // Plain text, so that markup characters in a name are shown rather than interpreted.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), labelFont);
        found = labelTexts.insert(index, laidOut);
    }
    return *found;
}

// Under the icon first, then over it, one pixel away from it in both cases. An icon 32 high at y
// 100 ends at 116, so a label 16 high takes 117 to 133 or 67 to 83.
std::array<QRectF, 2> MarkerLayer::labelPlaces(int index, const QPointF& position) const
{
    const QSizeF text = labelText(index).size();
    const QRectF icon = iconRect(at(index), position);
    const double width = text.width() + padding;
    const double height = QFontMetricsF(labelFont).height();
    return {QRectF(position.x() - width / 2, icon.bottom() + 1, width, height),
        QRectF(position.x() - width / 2, icon.top() - 1 - height, width, height)};
}

bool MarkerLayer::coversLabel(int zoom, const QRectF& rect, const Item& own) const
{
    // A marker on top has node -1 and may be painted while groupCache is still empty, so the node
    // is tested before the cache is used.
    if (own.node >= 0 && groupCache->meetsIcon(zoom, rect, own.node))
        return true;
    const double world = TileMath::worldSize(zoom);
    for (const int index : std::as_const(onTop)) {
        if (index == own.marker)
            continue;
        const QPointF point = unitOf(index) * world;
        // A label near the edge of the world can reach into the next copy. With a world of 256, an
        // icon at x 2 also stands at 258, where it meets a label from 200 to 260.
        for (const double shift : {-world, 0.0, world}) {
            if (iconRect(at(index), point + QPointF(shift, 0)).intersects(rect))
                return true;
        }
    }
    return false;
}

// Goes by the number of digits alone, because nodeSizes promises MarkerGroups one size per digit
// count.
int MarkerLayer::groupSide(int count) const
{
    return sideOfDigits(int(QString::number(count).size()));
}

int MarkerLayer::sideOfDigits(int digits) const
{
    auto found = groupSides.constFind(digits);
    if (found == groupSides.cend()) {
        // As wide for every count of as many digits, so that the groups know their sizes.
        const QFontMetricsF metrics(countFont);
        // The widest digit counts, as digits may differ in width. With a digit 8 wide and padding
        // 8, three digits need 24 + 12 = 36, unless the largest grouped icon is bigger.
        double digit = 0;
        for (int d = 0; d <= 9; ++d)
            digit = std::max(digit, metrics.horizontalAdvance(countText(d)));
        found = groupSides.insert(digits,
            int(std::ceil(std::max(
                {groupedIcon.width(), groupedIcon.height(), digit * digits + padding * 1.5}))));
    }
    return *found;
}

QList<QSizeF> MarkerLayer::nodeSizes() const
{
    // A pixel more than drawn, as pictures land on whole pixels: those that merely touch stay
    // apart once rounded.
    QList<QSizeF> sizes {groupedIcon + QSizeF(1, 1)};
    // Entry d is for counts of d digits, up to the ten an int can have; entry 0 above is the
    // single marker's.
    for (int digits = 1; digits <= std::numeric_limits<int>::digits10 + 1; ++digits)
        sizes.append(QSizeF(sideOfDigits(digits) + 1, sideOfDigits(digits) + 1));
    return sizes;
}

const QPixmap& MarkerLayer::groupPicture(int count, qreal ratio) const
{
    // Pictures hold device pixels, so moving to a screen with another ratio makes the cached ones
    // useless.
    if (ratio != groupPictureRatio) {
        groupPictures.clear();
        groupPictureRatio = ratio;
    }
    auto found = groupPictures.find(count);
    if (found == groupPictures.end())
        found = groupPictures.insert(count, sharedGroupPicture(count, ratio));
    return *found;
}

// The key holds what varies in the picture: the text in the locale's digits, the side and the
// pixel ratio. Leaving out the side would hand a circle made for small icons to a map with large
// ones.
QPixmap MarkerLayer::sharedGroupPicture(int count, qreal ratio) const
{
    const int side = groupSide(count);
    // Shared by every map and kept across its builds, as the marker icons are.
    const QString text = countText(count);
    const QString key = QStringLiteral("mapGroup:") + text + QLatin1Char(':')
        + QString::number(side) + QLatin1Char('@') + QString::number(ratio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(QSize(side, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined content, which would show in the corners around the
    // circle.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the circle is inset by half its width to stay whole. A
    // side of 48 gives an edge of 3 and a circle 45 wide starting at 1.5.
    const double edge = std::max(1.5, side / 16.0);
    painter.setPen(QPen(groupEdge, edge));
    painter.setBrush(groupFill);
    painter.drawEllipse(QRectF(edge / 2, edge / 2, side - edge, side - edge));
    painter.setFont(countFont);
    painter.setPen(groupEdge);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
    // Painting is finished before the pixmap is shared with the cache.
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

const QPixmap& MarkerLayer::labelPicture(int index, qreal ratio) const
{
    // As in groupPicture, another pixel ratio empties the cache before the lookup.
    if (ratio != labelPictureRatio) {
        labelPictures.clear();
        labelPictureRatio = ratio;
    }
    auto found = labelPictures.find(index);
    if (found == labelPictures.end())
        found = labelPictures.insert(index, sharedLabelPicture(index, ratio));
    return *found;
}

// Keyed by the shortened text, not by the index, so markers whose labels read the same share one
// picture. The text comes last in the key, where a colon within it cannot be mistaken for the
// divider.
QPixmap MarkerLayer::sharedLabelPicture(int index, qreal ratio) const
{
    const QStaticText& text = labelText(index);
    // Kept across the map's builds, and once for hospitals of the same name.
    const QString key
        = QStringLiteral("mapLabel:") + QString::number(ratio) + QLatin1Char(':') + text.text();
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const QSizeF size(text.size().width() + padding, QFontMetricsF(labelFont).height());
    // Rounded up to whole pixels so that the background, drawn at its exact size, is not cut off
    // at the right or bottom.
    picture = QPixmap(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(labelBackground);
    painter.drawRoundedRect(QRectF(QPointF(), size), padding / 2.0, padding / 2.0);
    painter.setPen(textColour);
    painter.setFont(labelFont);
    painter.drawStaticText(
        QPointF(padding / 2.0, (size.height() - text.size().height()) / 2), text);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

// Paints the items of itemsNear in order and records them in lastShown. An item outside exposed is
// not drawn but is still recorded, and its label is still placed, so a partial repaint leaves a
// complete record.
void MarkerLayer::paint(QPainter& painter, const MapViewport& view, const QRegion& exposed) const
{
    lastShown.clear();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double world = TileMath::worldSize(view.zoom);
    const QList<Item> items = itemsNear(view);
    for (const Item& item : items) {
        if (item.marker < 0) {
            const int count = groupCache->count(item.node);
            const QPixmap& picture = groupPicture(count, ratio);
            const QSizeF size = picture.deviceIndependentSize();
            // On whole pixels a picture is copied, not filtered.
            const QPoint corner
                = onPixel(item.position - QPointF(size.width() / 2, size.height() / 2));
            // The extra pixel covers what toSize rounds away: a width of 31.4 becomes 31 and is
            // tested as 32.
            if (exposed.intersects(QRect(corner, size.toSize() + QSize(1, 1))))
                painter.drawPixmap(corner, picture);
            lastShown.append({item.position, -1, count, QRectF(corner, size), {}});
            continue;
        }
        const Marker& marker = at(item.marker);
        const QPoint corner = onPixel(iconRect(marker, item.position).topLeft());
        if (exposed.intersects(
                QRect(corner, marker.icon.deviceIndependentSize().toSize() + QSize(1, 1))))
            painter.drawPixmap(corner, marker.icon);
        Shown shown {
            item.position, item.marker, 1, QRectF(corner, marker.icon.deviceIndependentSize()), {}};
        if (!marker.label.isEmpty()) {
            const std::array<QRectF, 2> boxes = labelPlaces(item.marker, item.position);
            // Placed where the world's own copy of the marker stands, so that panning keeps it,
            // and half a pixel more all round, as the picture lands on whole pixels.
            const QPointF shift = unitOf(item.marker) * world - item.position;
            const QMarginsF rounding(0.5, 0.5, 0.5, 0.5);
            const std::array<QRectF, 2> places {
                (boxes[0] + rounding).translated(shift), (boxes[1] + rounding).translated(shift)};
            // Decided at the first paint of this marker at this zoom level and repeated
            // afterwards. Markers painted earlier thus have the first choice of room.
            const int taken = labels.place(view.zoom, item.marker, places,
                [this, zoom = view.zoom, &item](
                    const QRectF& rect) { return coversLabel(zoom, rect, item); });
            if (taken >= 0) {
                const QPixmap& picture = labelPicture(item.marker, ratio);
                // Drawn from the box in view coordinates; the translated places served the
                // decision alone.
                const QPoint at = onPixel(boxes[std::size_t(taken)].topLeft());
                if (exposed.intersects(
                        QRect(at, picture.deviceIndependentSize().toSize() + QSize(1, 1))))
                    painter.drawPixmap(at, picture);
                shown.label = QRectF(at, picture.deviceIndependentSize());
            }
        }
        lastShown.append(shown);
    }
}

// A touch within an icon wins over one that falls into the enlarged target around another. Among
// overlapping icons the last one counts, since it is painted uppermost; among targets the nearest
// centre does. Both fields stay negative when nothing is hit.
MarkerLayer::Hit MarkerLayer::hitAt(const MapViewport& view, const QPointF& point) const
{
    Hit onIcon;
    Hit nearest;
    double nearestDistance = 0;
    for (const Item& item : itemsNear(view)) {
        const QRectF icon = iconRect(item);
        const Hit hit {item.marker, item.marker < 0 ? item.node : -1};
        if (icon.contains(point)) {
            onIcon = hit;
        } else if (targetRect(icon, item.position).contains(point)) {
            const double distance = QLineF(point, item.position).length();
            // The first candidate is taken whatever its distance, as nearestDistance has no
            // meaning until then.
            if ((nearest.marker < 0 && nearest.group < 0) || distance < nearestDistance) {
                nearest = hit;
                nearestDistance = distance;
            }
        }
    }
    return onIcon.marker >= 0 || onIcon.group >= 0 ? onIcon : nearest;
}

QPointF MarkerLayer::positionOf(const MapViewport& view, int index) const
{
    const double world = TileMath::worldSize(view.zoom);
    const QPointF point = unitOf(index) * world;
    const double middle = view.topLeft.x() + view.size.width() / 2;
    // Picks the copy of the world nearest to the middle of the view. With a world of 256, a point
    // at 10 and a middle of 250, round(240 / 256) = 1 puts it at 266.
    const double x = point.x() + world * std::round((middle - point.x()) / world);
    return {x - view.topLeft.x(), point.y() - view.topLeft.y()};
}

// group is a node number as hitAt returns it, and it belongs to the groups it came from: once the
// markers are regrouped it may name another node.
QPointF MarkerLayer::groupUnit(int group) const
{
    return groups().unit(group);
}

int MarkerLayer::groupSplitZoom(int group) const
{
    return groups().splitZoom(group);
}

QList<int> MarkerLayer::groupMarkers(int group) const
{
    QList<int> found = groups().pointsOf(group);
    for (int& point : found)
        point = markerOfPoint(point);
    // pointsOf sorts by point, with the run in front, so own markers added before the run would
    // come last without this second sort.
    std::sort(found.begin(), found.end());
    return found;
}

QRectF MarkerLayer::bubbleFrame(const MapViewport& view, int index, const QSizeF& size) const
{
    const QPointF position = positionOf(view, index);
    const QRectF icon = iconRect(at(index), position);
    // Centred over the icon, with padding between the two; the height is not adjusted to the view.
    QRectF frame(
        QPointF(position.x() - size.width() / 2, icon.top() - padding - size.height()), size);
    // Kept inside the view across, so that a marker at the edge still shows its window whole.
    const double right = view.size.width() - padding;
    if (frame.right() > right)
        frame.moveRight(right);
    // Applied after the right edge, so a frame wider than the view shows its beginning and loses
    // its end.
    if (frame.left() < padding)
        frame.moveLeft(padding);
    return frame;
}
MarkerLayer::Bubble MarkerLayer::rolloverBubble(const MapViewport& view, int index) const
{
    const QString& text = at(index).rolloverText;
    // An empty frame tells paintRollover that there is nothing to show.
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(QApplication::font());
    // One line, as wide as its text up to bubbleWidth; paintRollover shortens a longer text to the
    // same inner width.
    const double width = std::min<double>(metrics.horizontalAdvance(text), bubbleWidth);
    const QSizeF size(width + 2 * padding, metrics.height() + 2 * padding);
    return {bubbleFrame(view, index, size), {}};
}

void MarkerLayer::paintRollover(QPainter& painter, const MapViewport& view, int index) const
{
    const Bubble bubble = rolloverBubble(view, index);
    if (bubble.frame.isEmpty())
        return;
    paintFrame(painter, bubble.frame, padding / 2.0);
    painter.setFont(QApplication::font());
    painter.setPen(textColour);
    const QString text = QFontMetricsF(QApplication::font())
                             .elidedText(at(index).rolloverText, Qt::ElideRight,
                                 bubble.frame.width() - 2 * padding);
    painter.drawText(bubble.frame.adjusted(padding, padding, -padding, -padding),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The text column leaves room for the close button: 260 wide, with padding 8 and a button of 36,
// gives 260 - 16 - 36 = 208. Heights are measured with the fonts and wrapping that paintInfo uses;
// a change in one needs the same change in the other, or text will not fit the frame.
MarkerLayer::Bubble MarkerLayer::infoBubble(const MapViewport& view, int index) const
{
    const Marker& marker = at(index);
    const double close = touchTarget * 0.75;
    const double textWidth = bubbleWidth - 2 * padding - close;
    const double titleHeight = marker.infoTitle.isEmpty()
        ? 0
        : QFontMetricsF(titleFont)
              .boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, marker.infoTitle)
              .height();
    const double contentHeight
        = QFontMetricsF(QApplication::font())
              .boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, marker.infoContent)
              .height();
    // No lower than the close button, even with very little text.
    const double height = std::max(titleHeight + contentHeight, close) + 2 * padding;
    const QRectF frame = bubbleFrame(view, index, QSizeF(bubbleWidth, height));
    return {frame, QRectF(frame.right() - close, frame.top(), close, close)};
}

void MarkerLayer::paintInfo(QPainter& painter, const MapViewport& view, int index) const
{
    const Marker& marker = at(index);
    const Bubble bubble = infoBubble(view, index);
    paintFrame(painter, bubble.frame, padding);
    // The same width as textWidth in infoBubble, so lines break where they were measured.
    QRectF text
        = bubble.frame.adjusted(padding, padding, -padding - bubble.close.width(), -padding);
    painter.setPen(textColour);
    if (!marker.infoTitle.isEmpty()) {
        painter.setFont(titleFont);
        QRectF used;
        painter.drawText(text, Qt::TextWordWrap, marker.infoTitle, &used);
        // The content begins where the title really ended, which depends on how many lines it
        // wrapped to.
        text.setTop(used.bottom());
    }
    painter.setFont(QApplication::font());
    painter.drawText(text, Qt::TextWordWrap, marker.infoContent);

    // The close button: a cross in the top-right corner.
    const double arm = bubble.close.width() / 6;
    // A button 36 wide has arms of 6 pixels each way from its centre, drawn with a pen 2 wide.
    const QPointF middle = bubble.close.center();
    painter.setPen(QPen(textColour, std::max(1.5, arm / 3), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
    painter.drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));
}
