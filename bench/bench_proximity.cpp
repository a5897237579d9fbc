// One proximity pass of the list screen (the in-range list, the list's data, the position and
// name lists) over the whole directory, against a plain loop of the distance over a vector of
// positions collecting the indexes in range.

#include "BenchSupport.h"

#include "Services/DistanceCalculator.h"
#include "Views/ListView.h"

#include <QCoreApplication>
#include <utility>
#include <vector>

namespace {

void proximityOurs(benchmark::State& state)
{
    ListView view(nullptr, QString());
    // The pass is driven here, not by the start-up timer.
    view.timer.stop();
    view.resize(1280, 800);
    view.show();
    view.array = directoryEntries();
    ListView::gpsStatus = true;
    DistanceCalculator::disRadius = DistanceCalculator::defaultRadiusKm;
    // The first pass builds the visible rows; a later one, as after a position update, finds
    // them in place.
    view.distCal();
    view.mapData();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.distCal();
        view.mapData();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["in range"] = double(ListView::listArray.size());
    ListView::resetForTests();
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

} // namespace

void registerBenchmarks()
{
    addFigure("proximity", "proximity pass (distCal + mapData)", proximityOurs, proximityBaseline,
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
        });
}
