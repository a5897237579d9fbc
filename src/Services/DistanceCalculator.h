#pragma once

#include "Services/RangeBox.h"

#include <QtNumeric>

// Decides whether a hospital lies within the search radius.
class DistanceCalculator
{
public:
    static constexpr double earthRadiusKm = 6371;
    static constexpr double referenceLatitude = 12.9969291;
    static constexpr double referenceLongitude = 77.536892;
    static constexpr int defaultRadiusKm = 200;

    // Search radius in whole kilometres.
    static inline int disRadius = defaultRadiusKm;

    // The point distances are measured from and the radius, as calDistance reads them now.
    struct Centre
    {
        double latitude = qQNaN();
        double longitude = qQNaN();
        int radius = 0;

        friend bool operator==(const Centre&, const Centre&) = default;
    };
    static Centre centre();

    // Great-circle distance in km by the haversine formula.
    static double distanceKm(
        double fromLatitude, double fromLongitude, double toLatitude, double toLongitude);

    // True when the point lies strictly closer than disRadius to the reference point: the fixed
    // point while location access is allowed, else the last reported position.
    bool calDistance(double latitude, double longitude) const;

    // The same from a centre given, on any thread.
    bool inRange(const Centre& from, double latitude, double longitude) const;

    // The radius a pass measures with, from the stored one (0 when none is stored).
    static int searchRadius(int stored) { return stored == 0 ? defaultRadiusKm : stored; }

    static void resetForTests() { disRadius = defaultRadiusKm; }

private:
    // The haversine distance with the cosine of the start latitude already known.
    static double haversineKm(double fromLatitude, double cosFromLatitude, double fromLongitude,
        double toLatitude, double toLongitude);

    // What the last centre gives every test of a pass: the cosine of its latitude and the box
    // outside which nothing is in range.
    mutable Centre measuredFrom;
    mutable double cosLatitude = 1;
    mutable RangeBox box;
};
