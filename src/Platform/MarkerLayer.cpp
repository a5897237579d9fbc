/*
 * Keeps a map's markers as positions on the unit square, scales them to world pixels of one zoom
 * level at a time, and draws and hit-tests them. Each marker added can widen three reach values,
 * by which one shared walk skips markers too far from the view to touch it. Painting and hit tests
 * both use that walk, so they meet the same copies in the same order. The rollover and info
 * windows are measured by separate methods that their painters call too, so a caller can test a
 * point against the very rectangles that are drawn. Marker indexes come from the caller and must
 * be valid.
 */
#include "Platform/MarkerLayer.h"

#include "Platform/Density.h"
#include "Platform/TileMath.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
const QColor bubbleFill(0xff, 0xff, 0xff);
const QColor bubbleEdge(0xb8, 0xc4, 0xd0);
const QColor textColour(0x10, 0x2a, 0x43);
const QColor labelBackground(0xff, 0xff, 0xff, 0xd8);

// Leaves its own pen and brush on the painter, so callers set the text pen after calling it.
void paintFrame(QPainter& painter, const QRectF& frame, double radius)
{
    painter.setPen(QPen(bubbleEdge, 1));
    painter.setBrush(bubbleFill);
    painter.drawRoundedRect(frame, radius, radius);
}
} // namespace

MarkerLayer::MarkerLayer()
    : labelFont(QApplication::font())
    , titleFont(QApplication::font())
    , labelWidth(Density::px(160))
    , bubbleWidth(Density::px(260))
    , padding(Density::px(8))
    , touchTarget(Density::px(48))
{
    labelFont.setPixelSize(Density::px(13));
    titleFont.setBold(true);
}

// Clearing first also resets the reaches, which otherwise only grow. The loop reads the member
// list because the argument has been moved from by then.
void MarkerLayer::set(QList<Marker> newMarkers)
{
    clear();
    markers = std::move(newMarkers);
    unit.reserve(markers.size());
    for (const Marker& marker : std::as_const(markers))
        grow(marker);
}

// grow() has to read the marker before the move empties it.
void MarkerLayer::add(Marker marker)
{
    grow(marker);
    markers.append(std::move(marker));
}

void MarkerLayer::clear()
{
    markers.clear();
    unit.clear();
    projected.clear();
    // No zoom level is -1, so the next projectedAt() rebuilds the list.
    projectedZoom = -1;
    reachX = reachUp = reachDown = 0;
}

// Brings the positions and reaches up to date for one more marker. It must run once per marker, in
// list order, since unit and projected are indexed like markers.
void MarkerLayer::grow(const Marker& marker)
{
    unit.append(TileMath::toUnit(marker.latitude, marker.longitude));
    // With a projection already cached, the new point is appended to it. projectedAt() rebuilds
    // only when the zoom changes and would otherwise return a list one point short.
    if (projectedZoom >= 0)
        projected.append(unit.last() * TileMath::worldSize(projectedZoom));
    const QSizeF icon = marker.icon.deviceIndependentSize();
    // The reach covers at least half a touch target, so that a small icon just outside the view
    // can still be hit from inside it.
    const double target = touchTarget / 2.0;
    double down = std::max(icon.height() / 2, target);
    double across = std::max(icon.width() / 2, target);
    // A label hangs below the icon and may be wider than it, so it extends the reach down and
    // across but not up.
    if (!marker.label.isEmpty()) {
        down = std::max(down, icon.height() / 2 + QFontMetricsF(labelFont).height() + padding);
        across = std::max(across, labelWidth / 2.0 + padding);
    }
    reachX = std::max(reachX, across);
    reachUp = std::max(reachUp, std::max(icon.height() / 2, target));
    reachDown = std::max(reachDown, down);
}

const QList<QPointF>& MarkerLayer::projectedAt(int zoom) const
{
    if (zoom != projectedZoom) {
        const double world = TileMath::worldSize(zoom);
        projected.resize(unit.size());
        for (qsizetype i = 0; i < unit.size(); ++i)
            projected[i] = unit.at(i) * world;
        projectedZoom = zoom;
    }
    return projected;
}

// Each point is moved by whole world widths to its first copy at or right of the left bound, then
// stepped one world at a time. With a world of 1024 pixels, a left bound of -100 and a point at
// 1000, ceil(-1.07) is -1 and the first copy lies at -24. A view wider than the world can get the
// same index several times.
template<typename Visit> void MarkerLayer::forEachNear(const MapViewport& view, Visit visit) const
{
    const QList<QPointF>& points = projectedAt(view.zoom);
    const double world = TileMath::worldSize(view.zoom);
    const double left = view.topLeft.x() - reachX;
    const double right = view.topLeft.x() + view.size.width() + reachX;
    // The reaches swap sides here: a marker above the view shows by what hangs down from it, and
    // one below by what sticks up.
    const double top = view.topLeft.y() - reachDown;
    const double bottom = view.topLeft.y() + view.size.height() + reachUp;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF& point = points.at(i);
        if (point.y() < top || point.y() > bottom)
            continue;
        // The map repeats east and west; visit each copy inside the bounds.
        for (double x = point.x() + world * std::ceil((left - point.x()) / world); x <= right;
             x += world)
            visit(int(i), QPointF(x - view.topLeft.x(), point.y() - view.topLeft.y()));
    }
}

QRectF MarkerLayer::iconRect(const Marker& marker, const QPointF& position) const
{
    const QSizeF size = marker.icon.deviceIndependentSize();
    return {position - QPointF(size.width() / 2, size.height() / 2), size};
}

// The icon's rectangle, widened about the same centre to the touch target where it is smaller: a
// 24 by 60 icon with a target of 48 gives 48 by 60.
QRectF MarkerLayer::targetRect(const Marker& marker, const QPointF& position) const
{
    const QRectF icon = iconRect(marker, position);
    const double width = std::max<double>(icon.width(), touchTarget);
    const double height = std::max<double>(icon.height(), touchTarget);
    return {position - QPointF(width / 2, height / 2), QSizeF(width, height)};
}

void MarkerLayer::paint(QPainter& painter, const MapViewport& view) const
{
    const QFontMetricsF metrics(labelFont);
    // The painter needs the same font as the metrics, or the elided text would not fit the box
    // computed from them.
    painter.setFont(labelFont);
    forEachNear(view, [&](int index, const QPointF& position) {
        const Marker& marker = markers.at(index);
        const QRectF icon = iconRect(marker, position);
        painter.drawPixmap(icon.topLeft(), marker.icon);
        if (marker.label.isEmpty())
            return;
        const QString text = metrics.elidedText(marker.label, Qt::ElideRight, labelWidth);
        const double width = metrics.horizontalAdvance(text) + padding;
        const QRectF box(position.x() - width / 2, icon.bottom() + 1, width, metrics.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(labelBackground);
        painter.drawRoundedRect(box, padding / 2.0, padding / 2.0);
        painter.setPen(textColour);
        painter.drawText(box, Qt::AlignCenter, text);
    });
}

// A hit on an icon beats any touch target, since targets of close markers overlap. Among targets
// alone the nearest centre wins, and the earlier marker on a tie.
int MarkerLayer::markerAt(const MapViewport& view, const QPointF& point) const
{
    int onIcon = -1;
    int nearest = -1;
    double nearestDistance = 0;
    forEachNear(view, [&](int index, const QPointF& position) {
        const Marker& marker = markers.at(index);
        if (iconRect(marker, position).contains(point)) {
            // Later markers are painted over earlier ones, so the last icon hit is the topmost.
            onIcon = index;
        } else if (targetRect(marker, position).contains(point)) {
            const double distance = QLineF(point, position).length();
            if (nearest < 0 || distance < nearestDistance) {
                nearest = index;
                nearestDistance = distance;
            }
        }
    });
    return onIcon >= 0 ? onIcon : nearest;
}

QPointF MarkerLayer::positionOf(const MapViewport& view, int index) const
{
    const QPointF point = projectedAt(view.zoom).at(index);
    const double world = TileMath::worldSize(view.zoom);
    const double middle = view.topLeft.x() + view.size.width() / 2;
    // Rounding picks the number of whole worlds that brings the point closest to the middle. With
    // a world of 1024, a middle of 1100 and a point at 50, round(1.03) is 1 and x becomes 1074.
    const double x = point.x() + world * std::round((middle - point.x()) / world);
    return {x - view.topLeft.x(), point.y() - view.topLeft.y()};
}

QRectF MarkerLayer::bubbleFrame(const MapViewport& view, int index, const QSizeF& size) const
{
    const QPointF position = positionOf(view, index);
    const QRectF icon = iconRect(markers.at(index), position);
    QRectF frame(
        QPointF(position.x() - size.width() / 2, icon.top() - padding - size.height()), size);
    // Kept inside the view across, so that a marker at the edge still shows its window whole.
    const double right = view.size.width() - padding;
    if (frame.right() > right)
        frame.moveRight(right);
    // The left edge is corrected last, so a window wider than the view keeps the start of its text
    // visible and runs over on the right.
    if (frame.left() < padding)
        frame.moveLeft(padding);
    return frame;
}

MarkerLayer::Bubble MarkerLayer::rolloverBubble(const MapViewport& view, int index) const
{
    const QString& text = markers.at(index).rolloverText;
    // The empty frame returned here is what tells paintRollover() to draw nothing.
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(QApplication::font());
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
    // The frame's inner width is the text's own width unless that was capped, so only longer texts
    // are elided.
    const QString text = QFontMetricsF(QApplication::font())
                             .elidedText(markers.at(index).rolloverText, Qt::ElideRight,
                                 bubble.frame.width() - 2 * padding);
    painter.drawText(bubble.frame.adjusted(padding, padding, -padding, -padding),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}

MarkerLayer::Bubble MarkerLayer::infoBubble(const MapViewport& view, int index) const
{
    const Marker& marker = markers.at(index);
    const double close = touchTarget * 0.75;
    // Text stays clear of the close button over the full height. With 260, 8 and 48 pixels the
    // button is 36 wide and 208 remain for text.
    const double textWidth = bubbleWidth - 2 * padding - close;
    // The height of 1e4 merely leaves room for wrapping; the height used is that of the wrapped
    // text. An empty title adds nothing.
    const double titleHeight = marker.infoTitle.isEmpty()
        ? 0
        : QFontMetricsF(titleFont)
              .boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, marker.infoTitle)
              .height();
    const double contentHeight
        = QFontMetricsF(QApplication::font())
              .boundingRect(QRectF(0, 0, textWidth, 1e4), Qt::TextWordWrap, marker.infoContent)
              .height();
    // A short text still gets a frame tall enough for the close button.
    const double height = std::max(titleHeight + contentHeight, close) + 2 * padding;
    const QRectF frame = bubbleFrame(view, index, QSizeF(bubbleWidth, height));
    return {frame, QRectF(frame.right() - close, frame.top(), close, close)};
}

void MarkerLayer::paintInfo(QPainter& painter, const MapViewport& view, int index) const
{
    const Marker& marker = markers.at(index);
    const Bubble bubble = infoBubble(view, index);
    paintFrame(painter, bubble.frame, padding);
    // This has the same width as textWidth in infoBubble(). The two must change together, or the
    // text would wrap differently from how it was measured.
    QRectF text
        = bubble.frame.adjusted(padding, padding, -padding - bubble.close.width(), -padding);
    painter.setPen(textColour);
    if (!marker.infoTitle.isEmpty()) {
        painter.setFont(titleFont);
        QRectF used;
        painter.drawText(text, Qt::TextWordWrap, marker.infoTitle, &used);
        // The content starts where the wrapped title really ended.
        text.setTop(used.bottom());
    }
    painter.setFont(QApplication::font());
    painter.drawText(text, Qt::TextWordWrap, marker.infoContent);

    // The close button: a cross in the top-right corner.
    const double arm = bubble.close.width() / 6;
    const QPointF middle = bubble.close.center();
    // The stroke grows with the button: one 36 wide has arms of 6 and a stroke of 2, never thinner
    // than 1.5.
    painter.setPen(QPen(textColour, std::max(1.5, arm / 3), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
    painter.drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));
}
