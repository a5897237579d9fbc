// A full repaint of the map with 10,000 markers scattered around the view, about 50 of them
// inside it, against the same view holding only those 50: the ratio is what the markers out of
// sight cost. No tiles are fetched, so both draw the offline ground under the markers.

#include "BenchSupport.h"

#include "Platform/TileMap.h"
#include "Platform/TileMath.h"

#include <QCoreApplication>
#include <memory>
#include <random>

namespace {
constexpr int markerCount = 10000;
constexpr int mapWidth = 1280;
constexpr int mapHeight = 800;
constexpr int zoomLevel = 10;
constexpr double centreLatitude = 12.9382;
constexpr double centreLongitude = 77.550126;
// A square this many degrees across holds the markers; at level 10 the view covers about
// 1.8 x 1.1 degrees of it, so about 50 markers fall inside.
constexpr double spreadDegrees = 21.8;

QList<TileMap::Marker> scattered()
{
    QPixmap icon(24, 24);
    icon.fill(Qt::red);
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> offset(-spreadDegrees / 2, spreadDegrees / 2);
    QList<TileMap::Marker> markers;
    markers.reserve(markerCount);
    for (int i = 0; i < markerCount; ++i) {
        TileMap::Marker marker;
        marker.latitude = centreLatitude + offset(random);
        marker.longitude = centreLongitude + offset(random);
        marker.icon = icon;
        marker.label = QStringLiteral("Hospital %1").arg(i);
        marker.rolloverText = marker.label;
        marker.key = i;
        markers.append(marker);
    }
    return markers;
}

// The markers whose position lies inside the view.
QList<TileMap::Marker> inView(const QList<TileMap::Marker>& markers)
{
    const double world = TileMath::worldSize(zoomLevel);
    const QPointF topLeft = TileMath::toUnit(centreLatitude, centreLongitude) * world
        - QPointF(mapWidth / 2.0, mapHeight / 2.0);
    const QRectF view(topLeft, QSizeF(mapWidth, mapHeight));
    QList<TileMap::Marker> seen;
    for (const TileMap::Marker& marker : markers) {
        if (view.contains(TileMath::toUnit(marker.latitude, marker.longitude) * world))
            seen.append(marker);
    }
    return seen;
}

void repaint(benchmark::State& state, const QList<TileMap::Marker>& markers)
{
    TileMap map;
    map.resize(mapWidth, mapHeight);
    map.setZoom(zoomLevel);
    map.setCenter(centreLatitude, centreLongitude);
    map.setMarkers(markers);
    map.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        map.repaint();
    state.counters["markers"] = double(markers.size());
    state.counters["in view"] = double(inView(markers).size());
}

const QList<TileMap::Marker>& allMarkers()
{
    static const QList<TileMap::Marker> markers = scattered();
    return markers;
}
} // namespace

void registerBenchmarks()
{
    addFigure(
        "map-repaint", "map repaint: 10,000 markers, ~50 in view",
        [](benchmark::State& state) { repaint(state, allMarkers()); },
        [](benchmark::State& state) { repaint(state, inView(allMarkers())); },
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);
        });
}
