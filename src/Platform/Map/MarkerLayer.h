#pragma once

#include "Platform/Map/LabelPlacer.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Map/TileMath.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QStaticText>
#include <array>
#include <functional>
#include <memory>

class MarkerGroups;
class QPainter;

// The markers of a TileMap. Markers whose icons would overlap are drawn as one group showing
// how many it holds (MarkerGroups, built once when the markers change); labels never cover one
// another (LabelPlacer) and are laid out once per marker. Painting and hit tests read only what
// the view holds, so that markers elsewhere cost next to nothing.
class MarkerLayer
{
public:
    using Marker = TileMap::Marker;
    using Shown = TileMap::Shown;

    // A rollover or info window: its frame and, for an info window, its close button.
    struct Bubble
    {
        QRectF frame;
        QRectF close;
    };

    // What a point of the view holds: a marker, or else a group (a node of MarkerGroups).
    struct Hit
    {
        int marker = -1;
        int group = -1;
    };

    // Groups of many markers are built on a worker thread; owner's thread then hears grouped().
    MarkerLayer(QObject* owner, std::function<void()> grouped);

    void set(QList<Marker> markers);
    void add(Marker marker);
    // See TileMap::addMarkers.
    void addRun(const QList<double>& latitudes, const QList<double>& longitudes,
        TileMap::MarkerBuilder build);
    void clear();
    int count() const { return int(own.size()) + run.size; }
    // Made on the first call for a marker of the run.
    const Marker& at(int index) const;

    // The markers are many and their groups not built yet: until then only the markers on top
    // are drawn and taken.
    bool grouping() const;

    // Paints the view's markers and groups, the markers on top last; remembers what it drew.
    // Only what meets exposed is drawn; the rest is remembered as drawn all the same.
    void paint(QPainter& painter, const MapViewport& view, const QRegion& exposed) const;
    const QList<Shown>& shown() const { return lastShown; }
    // The topmost marker or group whose icon (or touch target) holds point.
    Hit hitAt(const MapViewport& view, const QPointF& point) const;
    // Where marker index is drawn; of its copies around the world the one nearest the centre.
    QPointF positionOf(const MapViewport& view, int index) const;

    // A group's centre on the unit square, the level at which it falls apart (beyond the deepest
    // level when it never does) and its markers in their given order.
    QPointF groupUnit(int group) const;
    int groupSplitZoom(int group) const;
    QList<int> groupMarkers(int group) const;

    Bubble rolloverBubble(const MapViewport& view, int index) const;
    Bubble infoBubble(const MapViewport& view, int index) const;
    void paintRollover(QPainter& painter, const MapViewport& view, int index) const;
    void paintInfo(QPainter& painter, const MapViewport& view, int index) const;

private:
    struct Item
    {
        int node; // of MarkerGroups, or -1 for a marker on top
        int marker; // -1 for a group
        QPointF position; // in view pixels
    };

    // Markers given at once, by their positions, from marker index start on.
    struct Run
    {
        int start = 0;
        int size = 0;
        QList<double> latitudes;
        QList<double> longitudes;
        TileMap::MarkerBuilder build;
    };

    void grow(const Marker& marker);
    void reach(const Marker& marker);
    int indexOfOwn(int ownIndex) const;
    QPointF unitOf(int index) const;
    int markerOfPoint(int point) const;
    const MarkerGroups& groups() const;
    // Groups are built on a worker; a build whose markers changed meanwhile is dropped.
    void startGrouping(QList<QPointF> others, QList<QSizeF> sizes) const;
    void adopt(quint64 done, std::shared_ptr<const MarkerGroups> built, QList<QPointF> others,
        QList<QSizeF> sizes) const;
    void dropJob() const;
    // The markers and groups near the view, in drawing order.
    QList<Item> itemsNear(const MapViewport& view) const;
    QRectF iconRect(const Item& item) const;
    QRectF iconRect(const Marker& marker, const QPointF& position) const;
    QRectF targetRect(const QRectF& icon, const QPointF& position) const;
    const QStaticText& labelText(int index) const;
    // Where a label may stand: under its icon, or else over it.
    std::array<QRectF, 2> labelPlaces(int index, const QPointF& position) const;
    // Whether rect (world pixels of zoom) meets an icon other than own's.
    bool coversLabel(int zoom, const QRectF& rect, const Item& own) const;
    // A label's box and text, drawn once at labelPictureRatio.
    const QPixmap& labelPicture(int index, qreal ratio) const;
    QPixmap sharedLabelPicture(int index, qreal ratio) const;
    int groupSide(int count) const;
    int sideOfDigits(int digits) const;
    // How large the groups are drawn, by their count's digits (see MarkerGroups).
    QList<QSizeF> nodeSizes() const;
    // One picture per count, drawn at the painter's pixel ratio.
    const QPixmap& groupPicture(int count, qreal ratio) const;
    QPixmap sharedGroupPicture(int count, qreal ratio) const;
    QRectF bubbleFrame(const MapViewport& view, int index, const QSizeF& size) const;

    // The markers given one by one, and where they stand.
    QList<Marker> own;
    QList<QPointF> ownUnit;
    Run run;
    mutable QHash<int, Marker> made;
    // Of the markers given one by one: those drawn above the others and never grouped (marker
    // indexes), and the grouped ones (indexes into own). The run's markers come first in the
    // groups' points, then these.
    QList<int> onTop;
    QList<int> ownGrouped;
    QSizeF groupedIcon; // the largest icon among the grouped markers
    mutable std::shared_ptr<const MarkerGroups> groupCache;
    QObject* owner;
    std::function<void()> grouped;
    // The build of groups under way (numbered from 1), or 0.
    mutable quint64 job = 0;
    mutable quint64 jobsStarted = 0;
    mutable LabelPlacer labels;
    mutable QHash<int, QStaticText> labelTexts;
    mutable QHash<int, QPixmap> labelPictures;
    mutable qreal labelPictureRatio = 0;
    // A group's side by its count's digits, and its picture by count at groupPictureRatio.
    mutable QHash<int, int> groupSides;
    mutable QHash<int, QPixmap> groupPictures;
    mutable qreal groupPictureRatio = 0;
    mutable QList<Shown> lastShown;
    // How far a marker's drawing reaches from its position, for the bounds test.
    double reachX = 0;
    double reachY = 0;
    QFont labelFont;
    QFont titleFont;
    QFont countFont;
    int labelWidth;
    int bubbleWidth;
    int padding;
    int touchTarget;
    int groupRoom;
};
