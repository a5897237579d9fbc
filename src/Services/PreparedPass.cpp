#include "Services/PreparedPass.h"

#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"

InRangePositions InRangePositions::of(const QList<HospitalEntry>& inRange)
{
    InRangePositions positions;
    positions.latitudes.reserve(inRange.size());
    positions.longitudes.reserve(inRange.size());
    positions.names.reserve(inRange.size());
    positions.ids.reserve(inRange.size());
    for (const HospitalEntry& entry : inRange) {
        positions.latitudes.append(entry.latitude);
        positions.longitudes.append(entry.longitude);
        positions.names.append(entry.name());
        positions.ids.append(entry.id);
    }
    return positions;
}

DistanceCalculator::Centre PreparedPass::startCentre(int storedRadius)
{
    return {DistanceCalculator::referenceLatitude, DistanceCalculator::referenceLongitude,
        DistanceCalculator::searchRadius(storedRadius)};
}

std::optional<PreparedPass> PreparedPass::forStart(
    const QString& dbPath, const QList<HospitalEntry>& directory)
{
    int stored = 0;
    try {
        // Not waited for when held: the list screen reads the radius itself then.
        const SqliteConnection connection(dbPath, SqliteConnection::Mode::ReadOnly, 0);
        stored = DataBase::usrRadius(connection);
    } catch (const DataBaseError&) {
        return std::nullopt;
    }
    return of(directory, startCentre(stored));
}

PreparedPass PreparedPass::of(
    const QList<HospitalEntry>& directory, const DistanceCalculator::Centre& centre)
{
    PreparedPass pass;
    pass.centre = centre;
    pass.directory = directory;
    const DistanceCalculator measure;
    for (const HospitalEntry& entry : directory) {
        if (measure.inRange(pass.centre, entry.latitude, entry.longitude))
            pass.inRange.append(entry);
    }
    pass.positions = InRangePositions::of(pass.inRange);
    return pass;
}
