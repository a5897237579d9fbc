// A feed answer of 10,000 offer posts handled as the detail screen handles it: from the moment
// its bytes have all arrived until the offers pane has painted its first screen of offers. The
// baseline decodes the same bytes with QJsonDocument::fromJson alone, on a worker thread as ours
// decodes (the memory a thread decodes into behaves alike on both sides), which is the least
// any reading of it costs. A second figure is the longest stall of the UI thread while the answer
// is handled, up to the last offer laid out, against the stall that decoding alone would be if
// it ran on the UI thread. The platform's frame pacing is turned off (see registerBenchmarks).

#include "BenchSupport.h"

#include "Models/OffersList.h"
#include "Services/httpService.h"
#include "Views/OffersPane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <stdexcept>

namespace {
constexpr int postCount = 10000;
// A handling that takes longer than this has failed.
constexpr qint64 giveUpMs = 60000;

const QByteArray& answer()
{
    static const QByteArray bytes = [] {
        QJsonArray posts;
        for (int i = 0; i < postCount; ++i) {
            // One post in ten is news, as on a real page.
            const QString text = i % 10 == 9
                ? QStringLiteral("News from the hospital group, item %1").arg(i)
                : QStringLiteral("hospital Offer %1: a full check-up at half price this week")
                      .arg(i);
            posts.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("42_%1").arg(i)},
                {QStringLiteral("message"), text},
                {QStringLiteral("created_time"), QStringLiteral("2026-12-24T09:00:00+0000")}});
        }
        return QJsonDocument(QJsonObject {{QStringLiteral("data"), posts}}).toJson();
    }();
    return bytes;
}

// Notes when the viewport of the offers paints.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

struct ShownPane
{
    OffersList offers;
    OffersPane pane {offers};
    QListView* cards = nullptr;
    PaintWatch watch;

    ShownPane()
    {
        pane.resize(480, 800);
        pane.show();
        cards = pane.findChild<QListView*>(QStringLiteral("offerCards"));
        cards->viewport()->installEventFilter(&watch);
        QCoreApplication::processEvents();
    }

    // Back to other offers, shown, before the next answer.
    void reset()
    {
        const QString earlier = QStringLiteral("Earlier");
        offers.replace({{QJsonObject {{QStringLiteral("message"), earlier}}, earlier, 0}});
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool laidOut() const
    {
        return offers.rowCount() > 1
            && cards->visualRect(offers.index(offers.rowCount() - 1)).isValid();
    }
};

// Waits as the app's event loop waits, asleep until an event comes.
template<typename Done> void runUntil(const Done& done, const QElapsedTimer& clock)
{
    QTimer wakeUp;
    wakeUp.start(100);
    while (!done()) {
        if (clock.elapsed() > giveUpMs)
            throw std::runtime_error("the offers never came");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void handledOurs(benchmark::State& state)
{
    ShownPane shown;
    for (auto _ : state) {
        shown.reset();
        shown.watch.painted = false;
        QElapsedTimer clock;
        clock.start();
        (new httpService(shown.offers, QCoreApplication::instance()))->responseHandler(answer());
        runUntil([&] { return shown.offers.rowCount() > 1 && shown.watch.painted; }, clock);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["offers"] = double(shown.offers.rowCount());
}

// The decoding alone on a worker thread, as ours decodes: started, and waited for.
void decodedOnWorker(benchmark::State& state)
{
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    QSemaphore done;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        worker.start([&done] {
            const QJsonDocument document = QJsonDocument::fromJson(answer());
            benchmark::DoNotOptimize(document);
            done.release();
        });
        done.acquire();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// The decoding alone on the UI thread, which it would stall.
void decodedAlone(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QJsonDocument document = QJsonDocument::fromJson(answer());
        benchmark::DoNotOptimize(document);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void stallOurs(benchmark::State& state)
{
    ShownPane shown;
    for (auto _ : state) {
        shown.reset();
        qint64 longest = 0;
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.start();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticks.start();
        (new httpService(shown.offers, QCoreApplication::instance()))->responseHandler(answer());
        runUntil([&] { return shown.laidOut(); }, clock);
        longest = std::max(longest, sinceTick.nsecsElapsed());
        state.SetIterationTime(double(longest) / 1e9);
    }
}
} // namespace

void registerBenchmarks()
{
    // The platform holds every repaint back up to 5 ms to pace its frames; without that pause
    // the figure is the handling's own time. Read at the first repaint, which comes later.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    const auto manual = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(5);
    };
    addFigure("feed-handled", "feed: 10,000 posts, arrival to offers shown", handledOurs,
        decodedOnWorker, manual);
    addFigure("feed-stall", "feed: longest UI stall while handled, vs decoding", stallOurs,
        decodedAlone, manual);
}
