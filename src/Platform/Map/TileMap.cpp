/*
 * Draws a tiled map as a widget and turns mouse, wheel and touch input into changes of its centre
 * and zoom level. The centre is held in unit coordinates, where the world is one wide and one
 * high, and changeView is the one place that moves it after construction. A zero timer then
 * compares the view with the tiles in memory and hands the missing ones to the fetcher, whose
 * answers come back by signal. Painting keeps the ground, tiles, markers and notes in a frame
 * pixmap, scrolled on a pan where possible; the marker windows are drawn over it at each paint.
 */
#include "Platform/Map/TileMap.h"

#include "Platform/Map/MarkerLayer.h"
#include "Platform/Map/TileFetcher.h"
#include "Platform/Shell/Density.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
const char* const attributionText = "© OpenStreetMap contributors";
// Marked here for the translation tools and looked up by tr() in paintNotes, under the same
// context name.
const char* const unavailableText = QT_TRANSLATE_NOOP("TileMap", "Map tiles are unavailable");

const QColor groundColour(0xec, 0xe9, 0xe3);
const QColor gridColour(0xdc, 0xd8, 0xd0);
const QColor noteBackground(0xff, 0xff, 0xff, 0xc8);
const QColor noteText(0x52, 0x60, 0x6d);

// Four steps to a tile, so tile borders fall on grid lines.
constexpr int gridStep = TileMath::tileSize / 4;
// Decoded tiles kept in memory: about three screens' worth, some 24 MB.
constexpr int tilesInMemory = 96;
constexpr int panMs = 350;
constexpr int flingMs = 600;
// A fling carries on for about this long at the speed it was let go.
constexpr double flingReachMs = 250;
// A drag let go after resting this long does not fling.
constexpr qint64 flingRestMs = 80;
// A pinch steps the zoom once, when the fingers' distance has changed this much.
constexpr double pinchIn = 1.35;
// Fingers that start 100 pixels apart zoom in at 135 and out at about 74.
constexpr double pinchOut = 1 / pinchIn;

// East and west join, north and south do not: x 1.25 becomes 0.25 and -0.1 becomes 0.9, while y
// stops at the map's edges.
QPointF wrapped(QPointF unit)
{
    unit.setX(unit.x() - std::floor(unit.x()));
    unit.setY(std::clamp(unit.y(), 0.0, 1.0));
    return unit;
}
} // namespace

TileMap::TileMap(QWidget* parent)
    : QWidget(parent)
    , markers(std::make_unique<MarkerLayer>(this, [this] { redraw(); }))
    , fetcher(new TileFetcher(this))
    , tiles(tilesInMemory)
    , slide(new QVariantAnimation(this))
    , centre(TileMath::toUnit(0, 0))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the background before a paint, so the frame has to cover the whole
    // widget; paintFrame fills it with the ground colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held as well, or hover would not run.
    setMouseTracking(true);
    // Starting a single-shot timer again before it fires merely restarts it, so a burst of changes
    // ends in one timeout.
    requestTimer.setSingleShot(true);
    connect(&requestTimer, &QTimer::timeout, this, &TileMap::requestTiles);
    connect(
        fetcher, &TileFetcher::tileArrived, this, [this](const TileId& tile, const QImage& image) {
            // The cache owns the pixmap from here on.
            tiles.insert(tile, new QPixmap(QPixmap::fromImage(image)));
            noteTiles();
        });
    connect(fetcher, &TileFetcher::tileFailed, this, &TileMap::noteTiles);
    // The level is read at each step, not when the slide starts. Unit coordinates do not depend on
    // it, so setZoom may change the level in the middle of a slide.
    connect(slide, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { changeView(value.toPointF(), level); });
}

// MarkerLayer has to be a complete type where its unique_ptr is destroyed, which it is here.
TileMap::~TileMap() = default;

void TileMap::setTileUrlTemplate(const QString& urlTemplate)
{
    fetcher->setUrlTemplate(urlTemplate);
    // A tile's id holds level, column and row but not its source, so pictures from the former
    // template would pass for the new one's.
    tiles.clear();
    requestTimer.start(0);
    redraw();
}

void TileMap::setCacheDirectory(const QString& path)
{
    fetcher->setCacheDirectory(path);
}

int TileMap::zoom() const
{
    return level;
}

void TileMap::setZoom(int newLevel)
{
    changeView(centre, std::clamp(newLevel, minZoom, maxZoom));
}

// Ignored during a drag, pinch or slide. Anchored at the widget's middle, the step leaves the
// centre where it is.
void TileMap::zoomIn()
{
    if (!dragging && !pinching && !isSliding())
        stepZoom(1, QPointF(width() / 2.0, height() / 2.0));
}

void TileMap::zoomOut()
{
    if (!dragging && !pinching && !isSliding())
        stepZoom(-1, QPointF(width() / 2.0, height() / 2.0));
}

QPointF TileMap::center() const
{
    return TileMath::toLatLon(centre);
}

void TileMap::setCenter(double latitude, double longitude)
{
    // A slide still running would move the view away again with its next value.
    slide->stop();
    changeView(TileMath::toUnit(latitude, longitude), level);
}

void TileMap::panTo(double latitude, double longitude)
{
    // From a centre at x 0.95 to a target at 0.05 the rounded difference is 1, so the target
    // becomes 1.05: a slide of 0.1 eastwards instead of 0.9 back across the map.
    QPointF target = TileMath::toUnit(latitude, longitude);
    // Go the short way round the world.
    target.rx() += std::round(centre.x() - target.x());
    // In pixels at the present level. Targets up to one and a half widget sizes away are slid to;
    // farther ones, or those set while the map is hidden, are jumped to.
    const QPointF distance = (target - centre) * TileMath::worldSize(level);
    const bool near
        = std::abs(distance.x()) <= width() * 1.5 && std::abs(distance.y()) <= height() * 1.5;
    if (near && isVisible())
        slideTo(target, panMs);
    else
        setCenter(latitude, longitude);
}

void TileMap::setMarkers(QList<Marker> newMarkers)
{
    markers->set(std::move(newMarkers));
    // Both are marker indices, with -1 for none, and would point into the old list.
    rollover = info = -1;
    // Lets tap notice that the markers changed while its signal was being handled.
    ++markersVersion;
    redraw();
}

// Open windows stay, but the version still rises: a receiver of markerTapped that adds a marker
// keeps that tap from opening its info window.
void TileMap::addMarker(Marker marker)
{
    markers->add(std::move(marker));
    ++markersVersion;
    redraw();
}

void TileMap::addMarkers(
    const QList<double>& latitudes, const QList<double>& longitudes, MarkerBuilder build)
{
    markers->addRun(latitudes, longitudes, std::move(build));
    ++markersVersion;
    redraw();
}

void TileMap::clearMarkers()
{
    markers->clear();
    rollover = info = -1;
    ++markersVersion;
    redraw();
}

int TileMap::markerCount() const
{
    return markers->count();
}

const TileMap::Marker& TileMap::marker(int index) const
{
    return markers->at(index);
}

bool TileMap::groupingMarkers() const
{
    return markers->grouping();
}

const QList<TileMap::Shown>& TileMap::shownMarkers() const
{
    return markers->shown();
}

bool TileMap::tilesShown() const
{
    const QList<VisibleTile> visible = visibleTiles();
    return std::any_of(visible.cbegin(), visible.cend(),
        [this](const VisibleTile& cell) { return tiles.contains(cell.tile); });
}

// A visible tile is pending while it is neither in memory nor failed. A hidden map or one without
// a template asks for nothing, so nothing is pending there.
bool TileMap::tilesPending() const
{
    if (!isVisible() || fetcher->urlTemplate().isEmpty())
        return false;
    const QList<VisibleTile> visible = visibleTiles();
    return std::any_of(visible.cbegin(), visible.cend(), [this](const VisibleTile& cell) {
        return !tiles.contains(cell.tile) && !fetcher->hasFailed(cell.tile);
    });
}

// The top left corner is in world pixels at the present level: a centre of 0.5 in a world 1024
// pixels wide, seen through a widget 800 wide, puts it at 512 - 400 = 112. It may be negative or
// lie beyond the world.
MapViewport TileMap::viewport() const
{
    const double world = TileMath::worldSize(level);
    const QPointF middle(width() / 2.0, height() / 2.0);
    return {level, centre * world - middle, QSizeF(size())};
}

// Columns may run past the world's edge and are wrapped, so the map repeats sideways and one tile
// can appear more than once. Rows are cut off at the first and last, as nothing lies above or
// below.
QList<TileMap::VisibleTile> TileMap::visibleTiles() const
{
    const MapViewport view = viewport();
    const int size = TileMath::tileSize;
    // Rounded once for the whole view, so neighbouring tiles meet without gaps or overlaps.
    const QPoint origin(int(std::floor(view.topLeft.x())), int(std::floor(view.topLeft.y())));
    const int count = TileMath::tileCount(level);
    const int firstColumn = int(std::floor(view.topLeft.x() / size));
    // Measured at the last pixel inside the widget. With tiles of 256 pixels, a left edge at 112
    // and a width of 800, that is pixel 911 in column 3.
    const int lastColumn = int(std::floor((view.topLeft.x() + width() - 1) / size));
    const int firstRow = std::max(0, int(std::floor(view.topLeft.y() / size)));
    const int lastRow
        = std::min(count - 1, int(std::floor((view.topLeft.y() + height() - 1) / size)));
    QList<VisibleTile> visible;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const TileId tile {level, TileMath::wrapColumn(column, level), row};
            // The position uses the unwrapped column; the wrapped one would put repeated tiles on
            // top of each other.
            visible.append({tile, QPoint(column * size - origin.x(), row * size - origin.y())});
        }
    }
    return visible;
}

// The centre is wrapped here, but the level is taken as given, so callers must keep it within
// minZoom and maxZoom. A view that stays the same asks for no tiles and sends no signal.
void TileMap::changeView(QPointF unitCentre, int newLevel)
{
    unitCentre = wrapped(unitCentre);
    if (unitCentre == centre && newLevel == level)
        return;
    centre = unitCentre;
    level = newLevel;
    // Several changes in one pass of the event loop ask for one set of tiles. The kept frame
    // follows at the next paint: a pan moves its pixels.
    requestTimer.start(0);
    update();
    Q_EMIT viewChanged();
}

void TileMap::requestTiles()
{
    if (!isVisible() || fetcher->urlTemplate().isEmpty())
        return;
    // The corner a tile would have if it sat in the middle of the widget. Comparing corners with
    // it orders the tiles by the distance of their centres.
    const QPointF middle(
        width() / 2.0 - TileMath::tileSize / 2.0, height() / 2.0 - TileMath::tileSize / 2.0);
    QList<VisibleTile> missing = visibleTiles();
    missing.removeIf([this](const VisibleTile& cell) { return tiles.contains(cell.tile); });
    // The middle of the view first.
    std::sort(
        missing.begin(), missing.end(), [&middle](const VisibleTile& a, const VisibleTile& b) {
            return QLineF(middle, a.topLeft).length() < QLineF(middle, b.topLeft).length();
        });
    QList<TileId> wanted;
    // A world narrower than the widget shows a tile several times; the copy nearest the middle
    // sets its place in the order.
    QSet<TileId> seen;
    for (const VisibleTile& cell : std::as_const(missing)) {
        if (!seen.contains(cell.tile)) {
            seen.insert(cell.tile);
            wanted.append(cell.tile);
        }
    }
    // Set before the fetch, so that an answer signalled within that call still counts as the end
    // of a wait.
    tilesWerePending = tilesWerePending || !wanted.isEmpty();
    // An empty list is handed on too, as it drops the tiles queued for the former view.
    fetcher->fetch(wanted);
    noteTiles();
}

// Sends tilesSettled once, on the change from pending to not pending; a failed tile counts as
// settled. The new state is stored before the signal goes out, so a receiver may call back into
// the map.
void TileMap::noteTiles()
{
    const bool pending = tilesPending();
    const bool settled = tilesWerePending && !pending;
    tilesWerePending = pending;
    redraw();
    if (settled)
        Q_EMIT tilesSettled();
}

void TileMap::stepZoom(int steps, const QPointF& anchor)
{
    const int newLevel = std::clamp(level + steps, minZoom, maxZoom);
    if (newLevel == level)
        return;
    // The point under the anchor stays where it is.
    const double world = TileMath::worldSize(level);
    // With the anchor at 0.6 and the centre at 0.5, one level in has a factor of 2 and gives 0.6 -
    // 0.1 / 2 = 0.55: half the distance in a world twice as wide, hence the same pixels.
    const QPointF anchorUnit = (viewport().topLeft + anchor) / world;
    const double factor = std::ldexp(1.0, newLevel - level);
    changeView(anchorUnit + (centre - anchorUnit) / factor, newLevel);
}

bool TileMap::isSliding() const
{
    return slide->state() == QAbstractAnimation::Running;
}

// Starts from the present centre, so a new slide carries on from wherever the former one had got
// to.
void TileMap::slideTo(const QPointF& unitCentre, int milliseconds)
{
    slide->stop();
    slide->setDuration(milliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(centre);
    // Across the date line the slide runs past 1 and changeView wraps it.
    slide->setEndValue(unitCentre);
    slide->start();
}

bool TileMap::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent*>(event));
        // An accepted touch keeps Qt from sending it again as mouse events, which would press and
        // tap a second time.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TileMap::touch(QTouchEvent* event)
{
    if (event->type() == QEvent::TouchCancel) {
        // A cancelled touch ends without a tap or a fling.
        pressed = dragging = pinching = false;
        return;
    }
    const QList<QEventPoint>& points = event->points();
    // A finger just lifted is still in the list, marked as released, so the size of the list alone
    // does not tell how many are down.
    const auto down = std::count_if(points.cbegin(), points.cend(),
        [](const QEventPoint& point) { return point.state() != QEventPoint::Released; });
    if (points.size() >= 2 && down >= 2) {
        const QPointF a = points.at(0).position();
        const QPointF b = points.at(1).position();
        const double distance = QLineF(a, b).length();
        if (!pinching) {
            // A second finger turns the press into a pinch: no drag, no tap.
            pinching = true;
            pinchStepped = false;
            pinchStart = distance;
            pressed = dragging = false;
            slide->stop();
            return;
        }
        // Fingers that began at the same spot give no ratio to measure, and the check keeps the
        // division from zero.
        if (!pinchStepped && pinchStart > 0) {
            const double ratio = distance / pinchStart;
            if (ratio >= pinchIn || ratio <= pinchOut) {
                pinchStepped = true;
                stepZoom(ratio > 1 ? 1 : -1, (a + b) / 2);
            }
        }
        return;
    }
    if (pinching) {
        // The fingers left after a pinch lift without acting.
        if (event->type() == QEvent::TouchEnd)
            pinching = false;
        // The pinch lasts until the touch ends, so going from two fingers to one starts no drag.
        return;
    }
    if (points.isEmpty())
        return;
    const QEventPoint& point = points.first();
    switch (point.state()) {
    case QEventPoint::Pressed:
        press(point.position());
        break;
    case QEventPoint::Released:
        release(point.position());
        break;
    default:
        move(point.position());
        break;
    }
}

void TileMap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->position());
}

void TileMap::mouseMoveEvent(QMouseEvent* event)
{
    move(event->position());
}

void TileMap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release(event->position());
}

void TileMap::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Turns during a drag or slide are dropped, not saved up for later.
    if (dragging || isSliding())
        return;
    wheelAngle += event->angleDelta().y();
    // Qt counts 120 for one notch of a common wheel. Finer devices send less, and the rest is
    // kept: three turns of 50 make one step and leave 30.
    while (std::abs(wheelAngle) >= 120) {
        const int step = wheelAngle > 0 ? 1 : -1;
        wheelAngle -= step * 120;
        stepZoom(step, event->position());
    }
}

void TileMap::leaveEvent(QEvent* event)
{
    if (!pressed && rollover >= 0) {
        rollover = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void TileMap::press(const QPointF& position)
{
    // Has to be read before the slide is stopped; release uses it to tell a tap from a touch that
    // merely halts the map.
    pressStoppedSlide = isSliding();
    slide->stop();
    pressed = true;
    dragging = false;
    pressPosition = lastPosition = position;
    velocity = {};
    sinceMove.start();
    // A touched marker shows its rollover window while the finger is on it.
    const int touched = markers->hitAt(viewport(), position).marker;
    if (touched >= 0 && touched != rollover) {
        rollover = touched;
        update();
    }
}

void TileMap::move(const QPointF& position)
{
    if (!pressed) {
        hover(position);
        return;
    }
    // Until the pointer has gone this far the press may still be a tap, so a slightly shaky finger
    // does not move the map.
    const int threshold = std::max(QApplication::startDragDistance(), Density::px(8));
    if (!dragging && QLineF(position, pressPosition).length() < threshold)
        return;
    if (!dragging) {
        dragging = true;
        rollover = -1;
    }
    // lastPosition stays at the press until the drag begins, so the first step also makes up the
    // distance covered below the threshold.
    const QPointF delta = position - lastPosition;
    // At least one millisecond, as two moves within the same one would divide by zero.
    const qint64 elapsed = std::max<qint64>(1, sinceMove.restart());
    velocity = delta / double(elapsed);
    lastPosition = position;
    // The centre goes against the pointer, so the map follows it.
    changeView(centre - delta / TileMath::worldSize(level), level);
}

void TileMap::release(const QPointF& position)
{
    if (!pressed)
        return;
    pressed = false;
    if (dragging) {
        dragging = false;
        const double speed = std::hypot(velocity.x(), velocity.y());
        // Velocity is in pixels per millisecond, hence the division of a speed per second.
        const double flingSpeed = Density::px(500) / 1000.0;
        // Let go at 2 pixels per millisecond, the map slides on by 2 * 250 = 500 pixels.
        if (sinceMove.elapsed() < flingRestMs && speed > flingSpeed)
            slideTo(centre - velocity * flingReachMs / TileMath::worldSize(level), flingMs);
        return;
    }
    // A tap that stops a slide only stops it.
    if (!pressStoppedSlide)
        tap(position);
}

void TileMap::hover(const QPointF& position)
{
    const MapViewport view = viewport();
    // The window stays while the pointer is inside it, even where another marker lies beneath.
    if (rollover >= 0 && markers->rolloverBubble(view, rollover).frame.contains(position))
        return;
    const int pointed = markers->hitAt(view, position).marker;
    if (pointed != rollover) {
        rollover = pointed;
        update();
    }
}

// Looks at things in the reverse of their painting order: the info window, the rollover window,
// then groups and markers. A tap on bare map closes the rollover window but leaves the info window
// open.
void TileMap::tap(const QPointF& position)
{
    const MapViewport view = viewport();
    if (info >= 0) {
        const MarkerLayer::Bubble bubble = markers->infoBubble(view, info);
        if (bubble.close.contains(position)) {
            info = -1;
            update();
            return;
        }
        // Takes the tap, so that markers beneath the window do not get it.
        if (bubble.frame.contains(position))
            return;
    }
    int tapped = -1;
    if (rollover >= 0 && markers->rolloverBubble(view, rollover).frame.contains(position)) {
        tapped = rollover;
    } else {
        const MarkerLayer::Hit hit = markers->hitAt(view, position);
        if (hit.group >= 0) {
            rollover = -1;
            update();
            tapGroup(hit.group);
            return;
        }
        tapped = hit.marker;
    }
    if (tapped < 0) {
        rollover = -1;
        update();
        return;
    }
    rollover = tapped;
    update();
    // Read before the signal, since afterwards the index may belong to another marker or to none.
    const bool opensInfo = !markers->at(tapped).infoContent.isEmpty();
    const int version = markersVersion;
    const QPointer<TileMap> alive(this);
    Q_EMIT markerTapped(markers->at(tapped).key);
    // The receiver may have left the screen, taking the map with it, or replaced the markers.
    if (!alive || version != markersVersion)
        return;
    if (opensInfo) {
        info = tapped;
        update();
    }
}

void TileMap::tapGroup(int group)
{
    // A group that does not split at a deeper level the map allows is handed to the receiver, as
    // zooming would not part it.
    const int split = markers->groupSplitZoom(group);
    if (split <= level || split > maxZoom) {
        Q_EMIT groupTapped(markers->groupMarkers(group));
        return;
    }
    // Centred on the group at the level where it falls apart.
    slide->stop();
    changeView(markers->groupUnit(group), split);
}

// For changes to what the frame holds, such as tiles or markers. A change of the marker windows
// needs just update(), which reuses the frame.
void TileMap::redraw()
{
    frameStale = true;
    update();
}

void TileMap::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const MapViewport view = viewport();
    // The pixmap is measured in device pixels: a widget of 400 by 300 at a ratio of 2 needs 800 by
    // 600.
    if (frameStale || frame.size() != size() * ratio || frame.devicePixelRatio() != ratio
        || view.zoom != framed.zoom || view.topLeft != framed.topLeft)
        paintFrame();
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame);
    painter.setRenderHint(QPainter::Antialiasing);
    // A marker whose info window is open does not show its rollover window as well.
    if (rollover >= 0 && rollover != info)
        markers->paintRollover(painter, view, rollover);
    if (info >= 0)
        markers->paintInfo(painter, view, info);
}

void TileMap::paintFrame()
{
    const qreal ratio = devicePixelRatioF();
    const MapViewport view = viewport();
    // Starts as the whole widget and shrinks only if the old pixels can be moved.
    QRegion exposed(rect());
    if (frame.size() != size() * ratio || frame.devicePixelRatio() != ratio) {
        frame = QPixmap(size() * ratio);
        frame.setDevicePixelRatio(ratio);
    } else if (!frameStale && view.zoom == framed.zoom) {
        // A pan by whole pixels moves the kept pixels and draws only what came into view, and
        // the notes along the bottom where they were and are.
        const QPointF moved = framed.topLeft - view.topLeft;
        // If the left edge goes from 100 to 110, the shift is -10: the pixels move left and a
        // strip ten wide opens on the right. A shift by part of a pixel, or by a whole widget or
        // more, redraws everything.
        const QPoint shift = moved.toPoint();
        if (std::abs(moved.x() - shift.x()) < 1e-6 && std::abs(moved.y() - shift.y()) < 1e-6
            && std::abs(shift.x()) < width() && std::abs(shift.y()) < height()) {
            frame.scroll(qRound(shift.x() * ratio), qRound(shift.y() * ratio), frame.rect());
            // The notes belong to the widget, not the map, yet the scroll has carried them along.
            // Both the strip they left and the place they were moved to need drawing again.
            const QRect notes(0, height() - notesHeight(), width(), notesHeight());
            exposed = QRegion(rect()) - QRegion(rect().translated(shift));
            exposed += notes;
            exposed += notes.translated(shift);
        }
    }
    frameStale = false;
    // The next pan is measured from this view, so it has to match what the frame holds.
    framed = view;
    QPainter painter(&frame);
    // Any clip, even one holding the whole frame, sends each picture down Qt's slower clipped
    // blend.
    if (exposed != QRegion(rect()))
        painter.setClipRegion(exposed);
    painter.fillRect(rect(), groundColour);
    paintGrid(painter, view);
    bool drawn = false;
    bool missing = false;
    for (const VisibleTile& cell : visibleTiles()) {
        if (const QPixmap* pixmap = tiles.object(cell.tile)) {
            painter.drawPixmap(cell.topLeft, *pixmap);
            drawn = true;
            continue;
        }
        // Tiles still on their way do not bring up the note, just failed ones or a map without a
        // template.
        if (fetcher->hasFailed(cell.tile) || fetcher->urlTemplate().isEmpty())
            missing = true;
        // Until its own tile comes, a quarter of the level above stands in, blurred but in place.
        const TileId above {level - 1, cell.tile.x / 2, cell.tile.y / 2};
        if (const QPixmap* pixmap = level > minZoom ? tiles.object(above) : nullptr) {
            const int half = TileMath::tileSize / 2;
            // Tile 5, 2 lies in tile 2, 1 of the level above: the odd column picks the right half,
            // the even row the upper one.
            const QRect quarter((cell.tile.x % 2) * half, (cell.tile.y % 2) * half, half, half);
            painter.drawPixmap(QRect(cell.topLeft, QSize(TileMath::tileSize, TileMath::tileSize)),
                *pixmap, quarter);
            drawn = true;
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // After the tiles, so that markers lie over them, and before the notes, which stay readable on
    // top.
    markers->paint(painter, view, exposed);
    paintNotes(painter, drawn, missing);
}

void TileMap::paintGrid(QPainter& painter, const MapViewport& view) const
{
    painter.setPen(QPen(gridColour, 1));
    // Lines keep to multiples of the step in world pixels, so they move with the map. With a step
    // of 64 and a left edge at 100, the remainder 36 gives -36, and one step more puts the first
    // line at 28, world pixel 128.
    const double firstX = -std::fmod(view.topLeft.x(), gridStep);
    const double firstY = -std::fmod(view.topLeft.y(), gridStep);
    for (double x = firstX < 0 ? firstX + gridStep : firstX; x < width(); x += gridStep)
        painter.drawLine(QLineF(x, 0, x, height()));
    for (double y = firstY < 0 ? firstY + gridStep : firstY; y < height(); y += gridStep)
        painter.drawLine(QLineF(0, y, width(), y));
}

QFont TileMap::notesFont() const
{
    QFont font = this->font();
    font.setPixelSize(Density::px(11));
    return font;
}

// Must be no less than the height of the boxes in paintNotes, or a pan would leave traces of them
// in the scrolled frame.
int TileMap::notesHeight() const
{
    return QFontMetrics(notesFont()).height() + Density::px(4) + 1;
}

void TileMap::paintNotes(QPainter& painter, bool tilesDrawn, bool tilesMissing) const
{
    const QFont font = notesFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int margin = Density::px(4);
    const auto note = [&](const QString& text, Qt::Alignment corner) {
        QRect box(QPoint(),
            QSize(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + margin));
        // The bottom of a QRect is its last row, not the one after it, hence the one less.
        box.moveBottom(height() - 1);
        if (corner & Qt::AlignRight)
            box.moveRight(width() - 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(noteBackground);
        painter.drawRect(box);
        painter.setPen(noteText);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    // Every common tile source draws OpenStreetMap's data, so the credit goes with any tile.
    if (tilesDrawn)
        note(QString::fromUtf8(attributionText), Qt::AlignRight);
    if (tilesMissing)
        note(tr(unavailableText), Qt::AlignLeft);
}

void TileMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The top left corner depends on the size as well as the centre, so the old frame no longer
    // fits and other tiles may come into view.
    frameStale = true;
    requestTimer.start(0);
}

void TileMap::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // requestTiles does nothing while the map is hidden, so view changes made in that time are
    // caught up here.
    requestTimer.start(0);
}
