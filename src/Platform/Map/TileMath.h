#pragma once

#include <QHashFunctions>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

// One slippy-map tile: zoom level and column/row in the Web Mercator grid.
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};

inline size_t qHash(const TileId& tile, size_t seed = 0)
{
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

// The part of the world a map shows: its zoom level, its top-left corner in world pixels of that
// level, and its size in pixels.
struct MapViewport
{
    int zoom = 0;
    QPointF topLeft;
    QSizeF size;
};

// Web Mercator arithmetic on the unit square: (0, 0) is the north-west corner of the world at
// 180 W and the projection's northern limit, (1, 1) the south-east corner.
namespace TileMath {
inline constexpr int tileSize = 256;
inline constexpr double maxLatitude = 85.0511287798066;

// A position on the unit square; latitudes beyond the projection's limit are brought to it.
QPointF toUnit(double latitude, double longitude);
// The (latitude, longitude) of a point on the unit square; x wraps around the world.
QPointF toLatLon(const QPointF& unit);
// Tiles per side of the world at a zoom level.
int tileCount(int zoom);
// Pixels per side of the world at a zoom level.
double worldSize(int zoom);
// The tile holding a position at a zoom level.
QPoint tileAt(double latitude, double longitude, int zoom);
// A column brought into [0, tileCount(zoom)), so that the map repeats east and west.
int wrapColumn(int x, int zoom);
} // namespace TileMath
