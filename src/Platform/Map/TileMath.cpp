/*
 * Converts between degrees, the unit square and tile numbers with plain, stateless formulas.
 */
#include "Platform/Map/TileMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QPointF TileMath::toUnit(double latitude, double longitude)
{
    const double phi = std::clamp(latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180.0;
    const double x = (longitude + 180.0) / 360.0;
    const double y = (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0;
    return {x, y};
}

QPointF TileMath::toLatLon(const QPointF& unit)
{
    // Dropping the whole part wraps x: 1.25 becomes 0.25, which is 90 W.
    const double x = unit.x() - std::floor(unit.x());
    const double n = std::numbers::pi * (1.0 - 2.0 * unit.y());
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {latitude, x * 360.0 - 180.0};
}

int TileMath::tileCount(int zoom)
{
    return 1 << zoom;
}

double TileMath::worldSize(int zoom)
{
    return double(tileSize) * tileCount(zoom);
}

QPoint TileMath::tileAt(double latitude, double longitude, int zoom)
{
    const QPointF unit = toUnit(latitude, longitude);
    const int count = tileCount(zoom);
    // Longitude 180 gives x = 1, one column past the last; the clamp keeps it on the last tile.
    const int x = std::clamp(int(std::floor(unit.x() * count)), 0, count - 1);
    const int y = std::clamp(int(std::floor(unit.y() * count)), 0, count - 1);
    return {x, y};
}

int TileMath::wrapColumn(int x, int zoom)
{
    const int count = tileCount(zoom);
    // C++ remainders keep the sign, so column -1 at zoom 2 goes -1, then 3, and stays 3.
    return ((x % count) + count) % count;
}
