// The proximity pass of the list screen (the in-range list, the list's data, the position and
// name lists) over the whole directory, measured from a centre that moves between passes, as
// after a muted start, against a plain loop of the distance over a vector of positions
// collecting the indexes in range. And a position update while location is allowed, when the
// centre stays the fixed point, against the same update over the five shipped hospitals.

#include "BenchSupport.h"

#include "Platform/Location/ScriptedLocationSensor.h"
#include "Services/DistanceCalculator.h"
#include "Views/ListView.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

namespace {

// A shown list screen holding entries, after its first pass from the fixed point.
struct PassedList
{
    explicit PassedList(const QList<HospitalEntry>& entries)
        : view(&sensor, QString())
    {
        // The passes are driven here, not by the start-up timer.
        view.timer.stop();
        view.resize(1280, 800);
        view.show();
        view.array = entries;
        ListView::gpsStatus = true;
        DistanceCalculator::disRadius = DistanceCalculator::defaultRadiusKm;
        // The first pass builds the visible rows; a later one finds them in place.
        view.distCal();
        view.mapData();
        QCoreApplication::processEvents();
    }
    ~PassedList() { ListView::resetForTests(); }

    ScriptedLocationSensor sensor {true, false};
    ListView view;
};

void proximityOurs(benchmark::State& state)
{
    PassedList passed(directoryEntries());
    ListView& view = passed.view;
    // Measured from the reported position, which moves by a hair each time: the same
    // hospitals in range as from the fixed point, but every pass computed anew.
    ListView::gpsStatus = false;
    ListView::curLon = DistanceCalculator::referenceLongitude;
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        ListView::curLat = DistanceCalculator::referenceLatitude + (moved ? 1e-9 : 0);
        view.distCal();
        view.mapData();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["in range"] = double(ListView::listArray.size());
}

void proximityBaseline(benchmark::State& state)
{
    std::vector<std::pair<double, double>> positions;
    for (const HospitalEntry& entry : directoryEntries())
        positions.emplace_back(entry.latitude, entry.longitude);
    const double radius = DistanceCalculator::defaultRadiusKm;
    std::vector<int> inRange;
    for (auto _ : state) {
        inRange.clear();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (DistanceCalculator::distanceKm(DistanceCalculator::referenceLatitude,
                    DistanceCalculator::referenceLongitude, positions[i].first, positions[i].second)
                < radius)
                inRange.push_back(int(i));
        }
        benchmark::DoNotOptimize(inRange.data());
        benchmark::ClobberMemory();
    }
    state.counters["in range"] = double(inRange.size());
}

// Updates from a device on the move, while distances are measured from the fixed point.
void positionUpdate(benchmark::State& state, const QList<HospitalEntry>& entries)
{
    PassedList passed(entries);
    double latitude = 12.9382;
    for (auto _ : state) {
        latitude += 1e-5;
        passed.view.onUpdate(latitude, 77.550126);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["in range"] = double(ListView::listArray.size());
}

} // namespace

void registerBenchmarks()
{
    addFigure("proximity", "proximity pass, centre moved", proximityOurs, proximityBaseline,
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
        });
    addFigure(
        "proximity-update", "position update, location allowed, N vs 5",
        [](benchmark::State& state) { positionUpdate(state, directoryEntries()); },
        [](benchmark::State& state) { positionUpdate(state, shippedEntries()); },
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);
        });
}
