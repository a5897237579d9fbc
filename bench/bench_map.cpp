// The map screen, as the map tab builds it in a 1280 x 800 window, holding every hospital of the
// directory in range against the same screen holding the five shipped ones: opening the tab,
// a pan of 100 px, a zoom step and the memory the open screen takes. A keystroke in its name box
// is set against one in the search screen's, whose box offers the whole directory. No tiles are
// fetched, so both sides draw the offline ground under the markers.

#include "BenchSupport.h"
#include "TestSupport.h"

#include "Platform/Controls/NameBox.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Map/TileMath.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/SearchView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringListModel>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
constexpr int windowWidth = 1280;
constexpr int windowHeight = 800;
constexpr double panPixels = 100;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const QList<HospitalEntry>& sideEntries(bool all)
{
    return all ? directoryEntries() : shippedEntries();
}

// The map tab's navigator, shown, with the map screen built from the published lists.
struct MapTab
{
    MapTab()
    {
        nav.resize(windowWidth, windowHeight);
        nav.setFirstView([] { return new MapView(QString()); });
        nav.setActive(true);
        nav.show();
        settle();
        nav.repaint();
        // Many markers are grouped on a worker the first time; the figures are of the map after.
        while (view()->mymap->groupingMarkers())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        nav.repaint();
    }

    MapView* view() const { return qobject_cast<MapView*>(nav.activeView()); }

    ViewNavigator nav;
};

void openTab(benchmark::State& state, bool all)
{
    publishInRange(sideEntries(all));
    MapTab tab;
    for (auto _ : state) {
        state.PauseTiming();
        tab.nav.setActive(false);
        settle();
        state.ResumeTiming();
        // Back on the tab: the screen is built afresh and painted.
        tab.nav.setActive(true);
        settle();
        tab.nav.repaint();
    }
    state.counters["markers"] = double(tab.view()->mymap->markerCount());
}

void pan(benchmark::State& state, bool all)
{
    publishInRange(sideEntries(all));
    MapTab tab;
    TileMap* map = tab.view()->mymap;
    const double world = TileMath::worldSize(map->zoom());
    double step = panPixels;
    for (auto _ : state) {
        const QPointF centre = map->center();
        const QPointF unit = TileMath::toUnit(centre.x(), centre.y()) + QPointF(step, 0) / world;
        const QPointF target = TileMath::toLatLon(unit);
        map->setCenter(target.x(), target.y());
        map->repaint();
        step = -step;
    }
    const QList<TileMap::Shown>& shown = map->shownMarkers();
    double hospitals = 0;
    for (const TileMap::Shown& item : shown)
        hospitals += item.marker == 0 ? 0 : item.count;
    state.counters["drawn"] = double(shown.size());
    state.counters["hospitals drawn"] = hospitals;
}

void zoomStep(benchmark::State& state, bool all)
{
    publishInRange(sideEntries(all));
    MapTab tab;
    MapView* view = tab.view();
    bool in = true;
    for (auto _ : state) {
        if (in)
            view->ZoomIn();
        else
            view->ZoomOut();
        view->mymap->repaint();
        in = !in;
    }
}

void press(QWidget* widget, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
    settle();
}

// A letter typed into an empty box and taken back again, each until the names it gives are
// offered (a large list is filtered on a worker thread), with the paint it brings.
void typeIn(benchmark::State& state, NameBox* box)
{
    box->setFocus();
    box->activateWindow();
    settle();
    const int all = box->dataList()->rowCount();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            press(box, Qt::Key_Backspace, {});
            while (box->dataList()->rowCount() < all)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            press(box, Qt::Key_L, QStringLiteral("L"));
            while (!box->isDropDownOpen())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        settle();
        typed = !typed;
    }
    box->clear();
}

void mapKeystroke(benchmark::State& state)
{
    publishInRange(directoryEntries());
    MapTab tab;
    typeIn(state, tab.view()->ac1);
}

void searchKeystroke(benchmark::State& state)
{
    publishInRange(directoryEntries());
    ViewNavigator nav;
    nav.resize(windowWidth, windowHeight);
    nav.setFirstView([] { return new SearchView; });
    nav.setActive(true);
    nav.show();
    settle();
    auto* box = nav.activeView()->findChild<NameBox*>(QStringLiteral("ac1"));
    if (!box)
        throw std::runtime_error("the search screen has no name box");
    typeIn(state, box);
}

qint64 residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

// What the open map screen holds: resident memory with it built and painted, less without.
void openMemory(benchmark::State& state, bool all)
{
    publishInRange(sideEntries(all));
    MapTab tab;
    double taken = 0;
    for (auto _ : state) {
        tab.nav.setActive(false);
        settle();
        malloc_trim(0);
        const qint64 before = residentBytes();
        tab.nav.setActive(true);
        settle();
        tab.nav.repaint();
        taken = double(residentBytes() - before);
    }
    state.counters[peakMemoryCounter] = taken;
}

// Short repetitions, many of them: each side's are interleaved with the other's finely enough that
// a shared machine's slow spells fall on both.
void timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.1)->Repetitions(15);
}
} // namespace

void registerBenchmarks()
{
    addFigure(
        "map-open", "map: open the tab, N vs 5 hospitals",
        [](benchmark::State& state) { openTab(state, true); },
        [](benchmark::State& state) { openTab(state, false); }, timed);
    addFigure(
        "map-pan", "map: pan 100 px, N vs 5", [](benchmark::State& state) { pan(state, true); },
        [](benchmark::State& state) { pan(state, false); }, timed);
    addFigure(
        "map-zoom", "map: zoom step, N vs 5",
        [](benchmark::State& state) { zoomStep(state, true); },
        [](benchmark::State& state) { zoomStep(state, false); }, timed);
    addFigure("map-keystroke", "map: name-box keystroke vs search's", mapKeystroke, searchKeystroke,
        timed);
    addFigure(
        "map-memory", "memory, map tab opened, N vs 5",
        [](benchmark::State& state) { openMemory(state, true); },
        [](benchmark::State& state) { openMemory(state, false); },
        [](benchmark::internal::Benchmark* b) { b->Iterations(3)->Repetitions(3); },
        Measure::peakMemory);
}
