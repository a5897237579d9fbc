/*
 * Keeps zoom, centre and markers as plain members; zoomIn and zoomOut go through setZoom, so the
 * zoom limits are kept in one place.
 */
#include "Platform/TileMap.h"

#include <algorithm>

TileMap::TileMap(QWidget* parent)
    : QWidget(parent)
{
}

TileMap::~TileMap() = default;

void TileMap::setTileUrlTemplate(const QString&) { }

void TileMap::setCacheDirectory(const QString&) { }

int TileMap::zoom() const
{
    return level;
}

void TileMap::setZoom(int newLevel)
{
    // A level out of range lands on the nearest end: 25 becomes 18, 0 becomes 2.
    level = std::clamp(newLevel, minZoom, maxZoom);
}

void TileMap::zoomIn()
{
    setZoom(level + 1);
}

void TileMap::zoomOut()
{
    setZoom(level - 1);
}

QPointF TileMap::center() const
{
    // Latitude travels as x and longitude as y, so the point is not in drawing order.
    return {centerLatitude, centerLongitude};
}

void TileMap::setCenter(double latitude, double longitude)
{
    centerLatitude = latitude;
    centerLongitude = longitude;
}

void TileMap::panTo(double latitude, double longitude)
{
    setCenter(latitude, longitude);
}

void TileMap::setMarkers(QList<Marker> newMarkers)
{
    // The parameter is the caller's copy or temporary, so its list can be moved from.
    markers = std::move(newMarkers);
}

void TileMap::addMarker(Marker marker)
{
    markers.append(std::move(marker));
}

void TileMap::clearMarkers()
{
    markers.clear();
}

int TileMap::markerCount() const
{
    return int(markers.size());
}

bool TileMap::tilesShown() const
{
    return false;
}

bool TileMap::tilesPending() const
{
    return false;
}
