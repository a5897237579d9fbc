#pragma once

#include "Platform/TileMap.h"
#include "Platform/TileMath.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The markers of a TileMap. Positions are projected once per zoom level, and painting and hit
// tests look only at the markers a cheap bounds test puts inside the view, so that thousands of
// markers elsewhere cost next to nothing.
class MarkerLayer
{
public:
    using Marker = TileMap::Marker;

    // A rollover or info window: its frame and, for an info window, its close button.
    struct Bubble
    {
        QRectF frame;
        QRectF close;
    };

    MarkerLayer();

    void set(QList<Marker> markers);
    void add(Marker marker);
    void clear();
    int count() const { return int(markers.size()); }
    const Marker& at(int index) const { return markers.at(index); }

    void paint(QPainter& painter, const MapViewport& view) const;
    // The topmost marker whose icon (or touch target) holds point, or -1.
    int markerAt(const MapViewport& view, const QPointF& point) const;
    // Where marker index is drawn; of its copies around the world the one nearest the centre.
    QPointF positionOf(const MapViewport& view, int index) const;

    Bubble rolloverBubble(const MapViewport& view, int index) const;
    Bubble infoBubble(const MapViewport& view, int index) const;
    void paintRollover(QPainter& painter, const MapViewport& view, int index) const;
    void paintInfo(QPainter& painter, const MapViewport& view, int index) const;

private:
    void grow(const Marker& marker);
    const QList<QPointF>& projectedAt(int zoom) const;
    QRectF iconRect(const Marker& marker, const QPointF& position) const;
    QRectF targetRect(const Marker& marker, const QPointF& position) const;
    QRectF bubbleFrame(const MapViewport& view, int index, const QSizeF& size) const;
    // Calls visit(index, position) for every drawn copy of every marker near the view.
    template<typename Visit> void forEachNear(const MapViewport& view, Visit visit) const;

    QList<Marker> markers;
    QList<QPointF> unit;
    mutable QList<QPointF> projected;
    mutable int projectedZoom = -1;
    // How far a marker's drawing reaches from its position, for the bounds test.
    double reachX = 0;
    double reachUp = 0;
    double reachDown = 0;
    QFont labelFont;
    QFont titleFont;
    int labelWidth;
    int bubbleWidth;
    int padding;
    int touchTarget;
};
