/*
 * Measures haversine distances in kilometres and tests points against a search radius. calDistance
 * takes a fresh centre from the shared location state and hands it to inRange, which turns points
 * away by a box before doing the full trigonometry. The box and the cosine of the centre's
 * latitude are kept between calls, so a pass from one centre computes them once.
 */
#include "Services/DistanceCalculator.h"

// The radius test reads the location state, which belongs to the list screen's class-wide
// fields (gpsStatus, curLat, curLon): the one arrow from a service to a view.
#include "Views/ListView.h"

#include <cmath>
#include <numbers>

namespace {
double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}
} // namespace

double DistanceCalculator::distanceKm(
    double fromLatitude, double fromLongitude, double toLatitude, double toLongitude)
{
    return haversineKm(
        fromLatitude, std::cos(radians(fromLatitude)), fromLongitude, toLatitude, toLongitude);
}

double DistanceCalculator::haversineKm(double fromLatitude, double cosFromLatitude,
    double fromLongitude, double toLatitude, double toLongitude)
{
    const double fromPhi = radians(fromLatitude);
    const double toPhi = radians(toLatitude);
    const double halfDeltaPhi = (toPhi - fromPhi) / 2;
    const double halfDeltaLambda = (radians(toLongitude) - radians(fromLongitude)) / 2;
    const double a = std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi)
        + cosFromLatitude * std::cos(toPhi) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
    // For two points on one meridian a degree apart, c comes to 0.01745 and the result to about
    // 111.2 km.
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    return earthRadiusKm * c;
}

DistanceCalculator::Centre DistanceCalculator::centre()
{
    if (ListView::gpsStatus)
        return {referenceLatitude, referenceLongitude, disRadius};
    return {ListView::curLat, ListView::curLon, disRadius};
}

bool DistanceCalculator::calDistance(double latitude, double longitude) const
{
    return inRange(centre(), latitude, longitude);
}

bool DistanceCalculator::inRange(const Centre& from, double latitude, double longitude) const
{
    // A new object holds NaN coordinates, which equal nothing, so its first call fills the cache.
    // That writes mutable fields without a lock: threads need an object each.
    if (!(from == measuredFrom)) {
        cosLatitude = std::cos(radians(from.latitude));
        box = RangeBox(from.latitude, from.longitude, from.radius);
        measuredFrom = from;
    }
    if (!box.mayHold(latitude, longitude))
        return false;
    return haversineKm(from.latitude, cosLatitude, from.longitude, latitude, longitude)
        < from.radius;
}
