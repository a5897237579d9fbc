/*
 * Measures a directory against a centre and gathers the hospitals in range along with their
 * positions. The directory is cut into contiguous stretches, each measured into lists of its own,
 * which are joined in stretch order once all are done, so the result does not depend on the number
 * of threads. A start that has only the file's path reads the stored radius first and then takes
 * the same way.
 */
#include "Services/PreparedPass.h"

#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace {
// Fewer hospitals than this are measured as quickly on one thread.
constexpr qsizetype entriesPerStretch = 16384;
constexpr int mostStretches = 4;
} // namespace

// The four lists run in parallel: the same index in each belongs to the same hospital, so an
// append to one must go with an append to the others.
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
        // Going on with 0 would look like a file that has no radius stored, so no pass is given at
        // all.
        return std::nullopt;
    }
    return of(directory, startCentre(stored));
}

PreparedPass PreparedPass::of(
    const QList<HospitalEntry>& directory, const DistanceCalculator::Centre& centre)
{
    // A large directory in stretches on threads of their own, joined in their order, which is
    // the directory's name order.
    struct Stretch
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        QList<HospitalEntry> inRange;
        InRangePositions positions;
    };
    // Whole division: a second stretch comes only from 32768 hospitals on, and 50000 give 3 where
    // the machine has that many threads. An empty directory still gets one stretch, which the
    // front() below relies on.
    const qsizetype count = std::clamp<qsizetype>(directory.size() / entriesPerStretch, 1,
        std::min(mostStretches, QThread::idealThreadCount()));
    std::vector<Stretch> stretches(static_cast<std::size_t>(count));
    for (qsizetype index = 0; index < count; ++index) {
        // Multiplying before dividing makes each end the next begin, so no row is missed or
        // measured twice: 50000 rows in 3 stretches split at 16666 and 33333.
        stretches[std::size_t(index)].begin = directory.size() * index / count;
        stretches[std::size_t(index)].end = directory.size() * (index + 1) / count;
    }
    // Each call writes to its own stretch and only reads the directory and the centre, so the
    // threads need no lock.
    const auto measure = [&directory, &centre](Stretch& stretch) {
        const DistanceCalculator distances;
        for (qsizetype row = stretch.begin; row < stretch.end; ++row) {
            const HospitalEntry& entry = directory[row];
            if (distances.inRange(centre, entry.latitude, entry.longitude))
                stretch.inRange.append(entry);
        }
        stretch.positions = InRangePositions::of(stretch.inRange);
    };
    if (count == 1) {
        measure(stretches.front());
    } else {
        // A pool of its own, because the caller may itself be running on the global pool, as in
        // FirstRunImport, and the stretches should not wait for threads there. blockingMap returns
        // when all are measured, so the references held by measure stay valid.
        QThreadPool threads;
        threads.setMaxThreadCount(int(count));
        QtConcurrent::blockingMap(&threads, stretches, measure);
    }
    PreparedPass pass;
    pass.centre = centre;
    // Qt lists share their data until one is changed, so this keeps the directory without copying
    // its entries.
    pass.directory = directory;
    qsizetype found = 0;
    for (const Stretch& stretch : stretches)
        found += stretch.inRange.size();
    // The total is counted first so that the joined lists need not grow and move their contents
    // while the stretches are still held.
    pass.inRange.reserve(found);
    pass.positions.latitudes.reserve(found);
    pass.positions.longitudes.reserve(found);
    pass.positions.names.reserve(found);
    pass.positions.ids.reserve(found);
    // Each stretch's lists go as soon as they are joined.
    for (Stretch& stretch : stretches) {
        pass.inRange.append(std::move(stretch.inRange));
        pass.positions.latitudes.append(std::move(stretch.positions.latitudes));
        pass.positions.longitudes.append(std::move(stretch.positions.longitudes));
        pass.positions.names.append(std::move(stretch.positions.names));
        pass.positions.ids.append(std::move(stretch.positions.ids));
        stretch = {};
    }
    return pass;
}
