#pragma once

#include <limits>

// A latitude/longitude box around the circle of points within a radius of a centre, slightly
// larger than the circle: a point outside it lies farther than the radius, so its distance need
// not be computed. A point the box cannot bound (a coordinate outside the sphere's range, not a
// number) is never ruled out.
class RangeBox
{
public:
    // A box that rules nothing out.
    RangeBox() = default;
    RangeBox(double latitude, double longitude, double radiusKm);

    // False only when the point lies farther than the radius from the centre.
    bool mayHold(double latitude, double longitude) const;

private:
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    double latitude = 0;
    double longitude = 0;
    // The largest differences, in degrees, that a point within the radius can show.
    double latitudeReach = unbounded;
    double longitudeReach = unbounded;
};
