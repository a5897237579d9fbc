#include "Services/RangeBox.h"

#include "Services/DistanceCalculator.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double degreesPerRadian = 180 / std::numbers::pi;
// The reaches are widened far beyond the rounding of the distance formula, so that a point the
// formula puts just inside the radius always lies inside the box.
constexpr double relativeMargin = 1e-6;
constexpr double marginDegrees = 1e-9;
// Nearer a pole than this, the circle's longitudes are not bounded.
constexpr double polarRoomDegrees = 1;
// Beyond this the distance formula's own rounding of the longitude exceeds the margin.
constexpr double boundedLongitude = 720;

double widened(double degrees)
{
    return degrees + std::abs(degrees) * relativeMargin + marginDegrees;
}
} // namespace

RangeBox::RangeBox(double latitude, double longitude, double radiusKm)
    : latitude(latitude)
    , longitude(longitude)
{
    if (!(std::abs(latitude) <= 90) || !(std::abs(longitude) <= boundedLongitude)
        || std::isnan(radiusKm))
        return;
    // Along a meridian the distance is the latitude difference; elsewhere it is more.
    const double angle = radiusKm / DistanceCalculator::earthRadiusKm;
    latitudeReach = widened(angle * degreesPerRadian);
    // Away from the poles, the circle's widest longitude is where a meridian touches it.
    if (std::abs(latitude) + angle * degreesPerRadian < 90 - polarRoomDegrees) {
        const double cosLatitude = std::cos(latitude / degreesPerRadian);
        longitudeReach = widened(std::asin(std::sin(angle) / cosLatitude) * degreesPerRadian);
    }
}

bool RangeBox::mayHold(double pointLatitude, double pointLongitude) const
{
    if (!(std::abs(pointLatitude) <= 90))
        return true;
    if (std::abs(pointLatitude - latitude) > latitudeReach)
        return false;
    if (!(std::abs(pointLongitude) <= boundedLongitude))
        return true;
    // The distance depends on the longitude difference around the circle, whichever way.
    double difference = std::abs(pointLongitude - longitude);
    if (difference > 180)
        difference = std::abs(difference - 360 * std::round(difference / 360));
    return difference <= longitudeReach;
}
