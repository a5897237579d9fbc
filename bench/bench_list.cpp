// The hospital list with every hospital of the directory as a row, shown offscreen at tablet
// size: giving it its rows, and scrolling through it a row and a page at a time. The baseline
// runs the same list with a row that only keeps its label text, so the ratio is the cost of
// the hospital row.

#include "BenchSupport.h"

#include "Platform/List/RowList.h"
#include "Platform/Shell/Density.h"
#include "Views/ListItem.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <algorithm>
#include <stdexcept>

namespace {

class LabelRow : public RowWidget
{
public:
    void setRowData(const QVariant& item) override { label = item.value<HospitalEntry>().name(); }

    QString label;
};

RowWidget* newLabelRow()
{
    return new LabelRow;
}

const RowFactory hospitalRow = &ListItem::newInstance;
const RowFactory labelRow = &newLabelRow;
// The same list holding few hospitals, for the cost of its length alone.
constexpr qsizetype fewRows = 50;
// Half-page steps through this many pages, for the live row count.
constexpr int pagesChecked = 200;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<RowList> shownList(RowFactory factory)
{
    auto list = std::make_unique<RowList>();
    list->setRowFactory(std::move(factory));
    list->setRowHeight(Density::px(ListItem::rowHeightUnits));
    list->resize(1280, 800);
    list->show();
    settle();
    return list;
}

// Every hospital of the directory, or only the first count of them.
void giveRows(RowList& list, qsizetype count = -1)
{
    const QList<HospitalEntry>& entries = directoryEntries();
    if (count < 0 || count > entries.size())
        count = entries.size();
    list.setRows(
        int(count), [&entries](int index) { return QVariant::fromValue(entries.at(index)); });
}

// New rows on a shown, empty list, until they are painted.
void setUp(benchmark::State& state, const RowFactory& factory)
{
    directoryEntries();
    std::unique_ptr<RowList> list;
    for (auto _ : state) {
        state.PauseTiming();
        list.reset();
        list = shownList(factory);
        state.ResumeTiming();

        giveRows(*list);
        settle();
    }
    state.counters["rows"] = double(list->count());
    state.counters["row widgets"] = double(list->rowWidgets().size());
    ListItem::resetForTests();
}

// One step scrolls by step(list) pixels and paints; back to the top at the end. Counts the
// most row widgets alive after any step.
void scroll(benchmark::State& state, const RowFactory& factory, int (*step)(const RowList&),
    qsizetype rows = -1)
{
    const std::unique_ptr<RowList> list = shownList(factory);
    giveRows(*list, rows);
    settle();
    QScrollBar* bar = list->verticalScrollBar();
    const int distance = step(*list);
    if (distance <= 0 || bar->maximum() <= 0)
        throw std::runtime_error("the list does not scroll");
    qsizetype liveRows = 0;
    for (auto _ : state) {
        const int next = bar->value() + distance;
        bar->setValue(next > bar->maximum() ? 0 : next);
        settle();
        state.PauseTiming();
        liveRows = std::max(liveRows, list->rowWidgets().size());
        state.ResumeTiming();
    }
    state.counters["px per step"] = double(distance);
    state.counters["rows"] = double(list->count());
    state.counters["row widgets"] = double(liveRows);
    ListItem::resetForTests();
}

// The most row widgets alive while paging through every hospital, against the rows that
// the viewport shows at once (one more for a row cut at each edge).
void liveRowWidgets(benchmark::State& state)
{
    const std::unique_ptr<RowList> list = shownList(hospitalRow);
    giveRows(*list);
    settle();
    QScrollBar* bar = list->verticalScrollBar();
    qsizetype liveRows = 0;
    for (auto _ : state) {
        bar->setValue(0);
        settle();
        while (bar->value() < bar->maximum() && bar->value() < pagesChecked * bar->pageStep()) {
            bar->setValue(bar->value() + bar->pageStep() / 2);
            settle();
            liveRows = std::max(liveRows, list->rowWidgets().size());
        }
    }
    state.counters[countCounter] = double(liveRows);
    ListItem::resetForTests();
}

void visibleRows(benchmark::State& state)
{
    const std::unique_ptr<RowList> list = shownList(hospitalRow);
    for (auto _ : state)
        benchmark::DoNotOptimize(list->viewport()->height());
    const int height = list->viewport()->height();
    state.counters[countCounter] = double((height + list->rowHeight() - 1) / list->rowHeight() + 1);
}

int rowStep(const RowList& list)
{
    return list.rowHeight();
}

int pageStep(const RowList& list)
{
    return list.verticalScrollBar()->pageStep();
}

} // namespace

void registerBenchmarks()
{
    const auto inMilliseconds = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
    };
    const auto inMicroseconds = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);
    };
    addFigure(
        "list-setup", "list: set all rows, shown and painted",
        [](benchmark::State& state) { setUp(state, hospitalRow); },
        [](benchmark::State& state) { setUp(state, labelRow); }, inMilliseconds);
    addFigure(
        "list-row-step", "list: scroll one row, per step",
        [](benchmark::State& state) { scroll(state, hospitalRow, rowStep); },
        [](benchmark::State& state) { scroll(state, labelRow, rowStep); }, inMicroseconds);
    addFigure(
        "list-page-step", "list: scroll one page, per step",
        [](benchmark::State& state) { scroll(state, hospitalRow, pageStep); },
        [](benchmark::State& state) { scroll(state, labelRow, pageStep); }, inMicroseconds);
    addFigure(
        "list-page-length", "list: scroll one page, N rows vs 50",
        [](benchmark::State& state) { scroll(state, hospitalRow, pageStep); },
        [](benchmark::State& state) { scroll(state, hospitalRow, pageStep, fewRows); },
        inMicroseconds);
    addFigure(
        "list-live-rows", "list: live row widgets, N rows vs visible", liveRowWidgets, visibleRows,
        [](benchmark::internal::Benchmark* b) { b->Iterations(1); }, Measure::count);
}
