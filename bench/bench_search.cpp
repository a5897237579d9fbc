// The search screen at scale. The name search of a three-letter fragment over the whole
// directory, against the same statement stepped with the raw SQLite C API into the same entries.
// The longest stall of the UI thread while one tap on the search button is answered, and while a
// letter typed into the screen's name box is answered with its suggestions, with the whole
// directory stored and offered, against the same with the five shipped hospitals.

#include "BenchSupport.h"
#include "TestSupport.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Services/DataBase.h"
#include "Services/XmlLoaderParser.h"
#include "Views/ListView.h"
#include "Views/SearchView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStringListModel>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const char* const query = "SELECT * from storeList WHERE name LIKE ? ORDER BY name";
// In "Hospital" and "Speciality Hospital": about a quarter of the generated names, and two of
// the five shipped ones.
const char* const fragment = "spi";
constexpr int windowWidth = 1280;
constexpr int windowHeight = 800;
constexpr qint64 giveUpMs = 120000;

// Points the shared connection at the database in dir, as a start would open it.
void openShared(const QString& dir)
{
    DataBase::resetForTests();
    DataBase::setStorageDirectory(dir);
    DataBase().createDatabase();
}

QString directoryDatabaseDir()
{
    return QFileInfo(importedDatabase()).absolutePath();
}

// The five hospitals of the shipped directory, imported as a first start does, once.
QString shippedDatabaseDir()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        directoryEntries();
        std::unique_ptr<QTemporaryDir> made = scratchDir();
        QFile file(QStringLiteral(":/Assets/data.xml"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the shipped directory");
        DataBase::resetForTests();
        DataBase::setStorageDirectory(made->path());
        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(file.readAll());
        db.finishFirstRun();
        return made;
    }();
    return dir->path();
}

void searchOurs(benchmark::State& state)
{
    openShared(directoryDatabaseDir());
    DataBase db;
    const QString text = QString::fromLatin1(fragment);
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QList<HospitalEntry>> entries = db.searchStore(text);
        if (!entries)
            throw std::runtime_error("the search found nothing");
        benchmark::DoNotOptimize(entries->constData());
        rows = entries->size();
    }
    state.counters["rows"] = double(rows);
}

void searchBaseline(benchmark::State& state)
{
    const RawDatabase db = openRaw(importedDatabase(), SQLITE_OPEN_READONLY);
    const std::string pattern = std::string("%") + fragment + "%";
    qsizetype rows = 0;
    for (auto _ : state) {
        const RawStatement select = prepareRaw(db.get(), query);
        sqlite3_stmt* s = select.get();
        checkRaw(db.get(),
            sqlite3_bind_text(s, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC),
            SQLITE_OK);
        const QList<HospitalEntry> entries = rawEntries(db.get(), s);
        benchmark::DoNotOptimize(entries.constData());
        rows = entries.size();
    }
    state.counters["rows"] = double(rows);
}

// The longest gap between the ticks of a 1 ms timer on the UI thread, from start() on.
class Stalls
{
public:
    Stalls()
    {
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.start();
        });
    }
    void start()
    {
        longest = 0;
        sinceTick.start();
        clock.start();
        ticks.start();
    }
    // Waits as the app's event loop waits, asleep until an event comes, then gives the longest gap
    // in seconds.
    template<typename Done> double until(const Done& done)
    {
        while (!done()) {
            if (clock.elapsed() > giveUpMs)
                throw std::runtime_error("the screen never answered");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // What the answer brought is painted too.
        QCoreApplication::processEvents();
        ticks.stop();
        return double(std::max(longest, sinceTick.nsecsElapsed())) / 1e9;
    }

private:
    QTimer ticks;
    QElapsedTimer sinceTick;
    QElapsedTimer clock;
    qint64 longest = 0;
};

// The search screen as the list tab pushes it, shown in a window of the tablet's size.
struct SearchScreen
{
    SearchScreen()
    {
        nav.resize(windowWidth, windowHeight);
        nav.setFirstView([] { return new SearchView; });
        nav.setActive(true);
        nav.show();
        QCoreApplication::processEvents();
        view = qobject_cast<SearchView*>(nav.activeView());
        if (!view)
            throw std::runtime_error("the search screen did not open");
        busy = view->findChild<BusyIndicator*>(QStringLiteral("busyIndicator"));
    }
    ViewNavigator nav;
    SearchView* view = nullptr;
    BusyIndicator* busy = nullptr;
};

void tapStall(benchmark::State& state, const QString& dbDir)
{
    openShared(dbDir);
    SearchScreen screen;
    screen.view->ac1->setText(QString::fromLatin1(fragment));
    Stalls stalls;
    for (auto _ : state) {
        stalls.start();
        screen.view->searchKey();
        state.SetIterationTime(stalls.until([&] { return screen.busy->isHidden(); }));
    }
    if (screen.view->found.isEmpty())
        throw std::runtime_error("the search found nothing");
    state.counters["rows"] = double(screen.view->found.size());
}

void press(QWidget* widget, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

// A letter typed into the empty box, until its suggestions are shown; then taken back, untimed.
void letterStall(benchmark::State& state, const QList<HospitalEntry>& offered)
{
    publishInRange(offered);
    SearchScreen screen;
    NameBox* box = screen.view->ac1;
    box->setFocus();
    box->activateWindow();
    QCoreApplication::processEvents();
    const QStringListModel* names = box->dataList();
    const int all = names->rowCount();
    Stalls stalls;
    int suggested = 0;
    for (auto _ : state) {
        stalls.start();
        press(box, Qt::Key_L, QStringLiteral("L"));
        state.SetIterationTime(stalls.until(
            [&] { return box->isDropDownOpen() && box->dropDown()->model()->rowCount() < all; }));
        suggested = names->rowCount();
        press(box, Qt::Key_Backspace, {});
        stalls.until([&] { return names->rowCount() == all; });
    }
    state.counters["suggested"] = double(suggested);
}

} // namespace

void registerBenchmarks()
{
    addFigure("search", "name search (three letters)", searchOurs, searchBaseline,
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
        });
    const auto stalls = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(5);
    };
    addFigure(
        "search-stall", "search: longest UI stall of a tap, N vs 5",
        [](benchmark::State& state) { tapStall(state, directoryDatabaseDir()); },
        [](benchmark::State& state) { tapStall(state, shippedDatabaseDir()); }, stalls);
    addFigure(
        "search-letter", "search: longest UI stall of a letter, N vs 5",
        [](benchmark::State& state) { letterStall(state, directoryEntries()); },
        [](benchmark::State& state) { letterStall(state, shippedEntries()); }, stalls);
}
