#pragma once

#include "Models/HospitalEntry.h"
#include "Services/DistanceCalculator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The position lists the list screen publishes for the hospitals in range.
struct InRangePositions
{
    QList<double> latitudes;
    QList<double> longitudes;
    QStringList names;
    QList<qint64> ids;

    static InRangePositions of(const QList<HospitalEntry>& inRange);
};

// A start's proximity pass, worked out on the worker that read the directory while the start's
// delay still runs: from the reference point and the stored radius, the centre the list screen
// measures from once location is allowed or there is no sensor. The screen takes it only for
// that centre and that very directory.
struct PreparedPass
{
    DistanceCalculator::Centre centre;
    QList<HospitalEntry> directory;
    QList<HospitalEntry> inRange;
    InRangePositions positions;

    // The centre of a start's pass: the reference point and the radius stored (0 for none).
    static DistanceCalculator::Centre startCentre(int storedRadius);
    static PreparedPass of(
        const QList<HospitalEntry>& directory, const DistanceCalculator::Centre& centre);
    // From the radius stored in the file; nothing when it cannot be read.
    static std::optional<PreparedPass> forStart(
        const QString& dbPath, const QList<HospitalEntry>& directory);
};
