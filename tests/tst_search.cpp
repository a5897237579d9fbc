/*
 * Drives the search screen with simulated clicks and checks the rows, the alerts and the screen
 * stack that follow. A case usually opens the screen with openSearch, types into ac1, taps with
 * tapSearch or tapOnly, and reads the rows back through shownNames. Answers come from a worker
 * after the tap has returned, so waitForSearch must stand between a tap and a check of its result.
 * Database and profile values are set before openSearch, because that call starts the app. The
 * cases share the fixture's shell and data, and static state in LinkOpener, ListView and ListItem.
 */
#include "LinkCapture.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Services/DataBase.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/SearchView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
const QString noMatch = QStringLiteral("No match found");
// Qt keeps connection names for the whole process, so the helpers and cases that open a second
// connection under this name remove it again when they are done.
const QString holderName = QStringLiteral("holder");
// Enough that reading them takes a good many milliseconds.
constexpr int manyHospitals = 60000;
} // namespace

// QObject stands first among the bases because moc requires it. The fixture comes second and
// supplies the shell, the data and the alert helpers.
class TestSearch : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { beginCase(); }
    void cleanup()
    {
        // The opener is set through a static call, so one put in by a case would outlast that
        // case.
        LinkOpener::setSystemOpener({});
        endCase();
    }

    void aNewSearchScreenIsEmptyAndTitled()
    {
        SearchView* search = openSearch();
        QCOMPARE(search->title(), QStringLiteral("SearchView"));
        QVERIFY(search->ac1->text().isEmpty());
        QCOMPARE(search->list->count(), 0);
        // Compares addresses, not contents: the box must use the very model that the list screen
        // fills.
        QCOMPARE(search->ac1->dataList(), ListView::storeNames.data());
    }

    void emptyTextListsTheWholeDirectoryInNameOrder()
    {
        // A radius of 1 km leaves nothing in range; the search still sees every hospital.
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("1"));
        SearchView* search = openSearch();
        // Proves the premise: with no name in range, the rows found below cannot come from the
        // list screen's names.
        QCOMPARE(ListView::storeNames->rowCount(), 0);
        tapSearch(search);
        QCOMPARE(openAlertMessage(*search), QString());
        // The expected order comes from SQLite's own ORDER BY on the same table, so the comparison
        // checks order as well as content.
        const QStringList expected = storedNames();
        QCOMPARE(expected.size(), 5);
        QCOMPARE(shownNames(search), expected);
    }

    void aNameFoundOnlyOutsideTheRadiusIsFound()
    {
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("100"));
        SearchView* search = openSearch();
        // The name must be missing here, or finding it later would prove nothing about the radius.
        // Four of the five stored hospitals are in range, and the lower-case "ridge" then has to
        // match inside "Banyan Ridge Hospital".
        QVERIFY(
            !ListView::storeNames->stringList().contains(QStringLiteral("Banyan Ridge Hospital")));
        QCOMPARE(ListView::storeNames->rowCount(), 4);
        search->ac1->setText(QStringLiteral("ridge"));
        tapSearch(search);
        QCOMPARE(shownNames(search), QStringList {QStringLiteral("Banyan Ridge Hospital")});
    }

    void twoMissesShowTheAlertTwice()
    {
        SearchView* search = openSearch();
        search->ac1->setText(QStringLiteral("Hospital"));
        tapSearch(search);
        const QStringList earlier = shownNames(search);
        // There must be rows on the screen first, or the empty list checked at the end would show
        // nothing about clearing.
        QVERIFY(!earlier.isEmpty());

        search->ac1->setText(QStringLiteral("zzz"));
        for (int miss = 0; miss < 2; ++miss) {
            tapSearch(search);
            QCOMPARE(openAlertMessage(*search), noMatch);
            // Closed and checked within the loop, so that the message read in the second round can
            // only come from a second alert.
            closeAlert();
            QCOMPARE(openAlertMessage(*search), QString());
        }
        // The text stays; the earlier results are not left to pass for this search's.
        QCOMPARE(search->ac1->text(), QStringLiteral("zzz"));
        QCOMPARE(search->list->count(), 0);
        QCOMPARE(shownNames(search), QStringList());
    }

    void resultsAndTextSurviveADetailScreen()
    {
        SearchView* search = openSearch();
        search->ac1->setText(QStringLiteral("Hospital"));
        tapSearch(search);
        const QStringList results = shownNames(search);
        // QCOMPARE leaves the test when it fails, so results.at(1) below is reached only with two
        // names present.
        QCOMPARE(results.size(), 2);

        // A tap beside the icons opens nothing.
        RowWidget* row = search->list->rowWidgetAt(1);
        clickInRow(row, QStringLiteral("storeImage"));
        // Two screens are on the stack, the list and the search; a detail screen would make it
        // three.
        QCOMPARE(listTab()->length(), 2);

        QTest::mouseClick(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        QCOMPARE(listTab()->length(), 3);
        View* detail = listTab()->activeView();
        QCOMPARE(detail->title(), QStringLiteral("Hospital Info"));
        // The second row is used on purpose: a detail screen that took the first entry whatever
        // was tapped would fail here.
        QCOMPARE(detail->data().value<HospitalEntry>().name(), results.at(1));
        // The flag belongs to the class and not to one row, so if it stayed set it would still be
        // set at the next tap on another row.
        QVERIFY(!ListItem::detailNavImg);

        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        // The same object must come back: the search screen stays on the stack beneath the detail
        // screen instead of being built anew.
        QCOMPARE(listTab()->activeView(), search);
        QCOMPARE(search->ac1->text(), QStringLiteral("Hospital"));
        QCOMPARE(shownNames(search), results);
    }

    void leavingAndOpeningAgainGivesAnEmptyScreen()
    {
        SearchView* search = openSearch();
        search->ac1->setText(QStringLiteral("Lotus"));
        tapSearch(search);
        QCOMPARE(search->list->count(), 1);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        // Going back takes the search screen off the stack, so the next openSearch has to make
        // another one.
        QCOMPARE(listTab()->length(), 1);

        SearchView* again = openSearch();
        QVERIFY(again->ac1->text().isEmpty());
        QCOMPARE(again->list->count(), 0);
    }

    void theBoxIsEmptiedWhenTheAppIsActiveAgain()
    {
        SearchView* search = openSearch();
        search->ac1->setText(QStringLiteral("Lotus"));
        tapSearch(search);
        // Covered by the detail screen, the search screen still hears the return.
        QTest::mouseClick(
            search->list->rowWidgetAt(0)->findChild<TapIcon*>(QStringLiteral("arrowIcon")),
            Qt::LeftButton);
        QCOMPARE(listTab()->length(), 3);
        leaveAndComeBack();
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(listTab()->activeView(), search);
        QVERIFY(search->ac1->text().isEmpty());
        // Only the box is emptied. The row found for "Lotus" stays, although its text is gone.
        QCOMPARE(shownNames(search), QStringList {QStringLiteral("Lotus Grove Hospital")});
    }

    void aBookingTapWithoutAProfileNameWarnsHereAndNotLater_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("warns");
        // A null string stands for a missing name, and the tap must then warn instead of opening a
        // link.
        QTest::newRow("no first name") << QString() << true;
        QTest::newRow("first name stored") << QStringLiteral("Asha") << false;
    }
    void aBookingTapWithoutAProfileNameWarnsHereAndNotLater()
    {
        QFETCH(QString, firstName);
        QFETCH(bool, warns);
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*First Name"), firstName);
        // Made before the tap, so that the link opened by the calendar icon is recorded. The count
        // is 0 when the warning shows and 1 when a name is stored.
        LinkCapture capture;
        SearchView* search = openSearch();
        tapSearch(search);
        QTest::mouseClick(
            search->list->rowWidgetAt(0)->findChild<TapIcon*>(QStringLiteral("calIcon")),
            Qt::LeftButton);
        QCOMPARE(openAlertMessage(*search),
            warns ? QStringLiteral("Please enter the Profile Details in Settings Tab") : QString());
        QCOMPARE(capture.links.size(), warns ? 0 : 1);
        // Must be down in both rows of the table: a flag left set here would still be set for the
        // tap on the list screen below.
        QVERIFY(!ListItem::calImg);
        if (warns)
            closeAlert();

        // Back on the list, a plain tap on a row brings no stale warning.
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        auto* list = qobject_cast<ListView*>(listTab()->activeView());
        // The cast gives null if another kind of screen is on top, and the check stops the test
        // before the pointer is used.
        QVERIFY(list);
        clickInRow(list->list->rowWidgetAt(0), QStringLiteral("storeImage"));
        QCOMPARE(openAlertMessage(*list), QString());
    }

    void aRowLinkNothingCanOpenIsExplained()
    {
        // Returning false plays a system that has no program for the link, which is what brings up
        // the message for the "sms:" scheme.
        LinkOpener::setSystemOpener([](const QUrl&) { return false; });
        SearchView* search = openSearch();
        tapSearch(search);
        QTest::mouseClick(
            search->list->rowWidgetAt(0)->findChild<TapIcon*>(QStringLiteral("smsIcon")),
            Qt::LeftButton);
        QCOMPARE(
            openAlertMessage(*search), LinkOpener::missingHandlerMessage(QStringLiteral("sms:")));
        QCOMPARE(listTab()->length(), 2);
    }

    // Three searches are started while the file is locked, and only the third may show. The
    // outcomes can be told apart: "zzz" would raise an alert, "Hospital" would give two rows and
    // "Lotus" gives one.
    void aSearchWhileAnotherRunsEndsWithTheLatestOnly()
    {
        SearchView* search = openSearch();
        {
            // Another program holds the file, so that the first search waits on its worker.
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(data->dbPath());
            QVERIFY(holder.open());
            QSqlQuery lock(holder);
            // EXCLUSIVE takes the lock at once, not at the first write, so no row has to be
            // changed to hold the file.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // A miss first: had its answer been shown, its alert would be up.
            for (const char* text : {"zzz", "Hospital", "Lotus"}) {
                search->ac1->setText(QString::fromLatin1(text));
                tapOnly(search);
            }
            QVERIFY(busyIndicator(search)->isVisible());
            QVERIFY(busyIndicator(search)->isSpinning());
            // Releases the file, so the waiting worker can go on. The indicator had to be checked
            // before this, while the search could not end.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        // Must come after the block: Qt wants no QSqlDatabase or QSqlQuery on a connection to be
        // alive when it is removed.
        QSqlDatabase::removeDatabase(holderName);
        waitForSearch(*search);
        QCOMPARE(openAlertMessage(*search), QString());
        QCOMPARE(shownNames(search), QStringList {QStringLiteral("Lotus Grove Hospital")});
    }

    void theScreenKeepsTickingWhileALargeDirectoryIsSearched()
    {
        SearchView* search = openSearch();
        // Adds to storeList directly, so the table must exist by now; openSearch has started the
        // app first.
        addHospitals(manyHospitals);
        // Ticks of a timer on the UI thread between the tap and the rows: a search run inside
        // the tap's handler would let none through.
        int ticks = 0;
        // Only logged, never judged, since the longest pause depends on the machine.
        qint64 longestGapMs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        // Ticks count only while the list is empty, so those after the rows arrive do not help the
        // test pass. The gap is measured from tick to tick, as restart returns the elapsed time
        // and sets the clock back to zero.
        connect(&ticker, &QTimer::timeout, search, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
            if (search->list->count() == 0)
                ++ticks;
        });
        sinceTick.start();
        ticker.start();
        tapOnly(search);
        waitForSearch(*search);
        ticker.stop();
        // The 60000 added rows and the 5 shipped ones make 60005.
        QCOMPARE(search->list->count(), manyHospitals + 5);
        qInfo("%d ticks during the search, the longest gap %lld ms", ticks, longestGapMs);
        // A 1 ms timer can fire far more often than this. The low bound shows that the event loop
        // kept turning without asking for a certain speed.
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    // Stopping one read must leave nothing behind that also stops the next, whether that is
    // started from the same screen or from a new one.
    void aSearchCutShortLeavesTheNextOnesWhole()
    {
        SearchView* search = openSearch();
        addHospitals(manyHospitals);
        // The whole directory is being read when the next tap cuts it short.
        tapOnly(search);
        search->ac1->setText(QStringLiteral("Lotus"));
        tapOnly(search);
        waitForSearch(*search);
        QCOMPARE(openAlertMessage(*search), QString());
        QCOMPARE(shownNames(search), QStringList {QStringLiteral("Lotus Grove Hospital")});
        search->ac1->setText(QString());
        tapSearch(search);
        // An emptied box asks for the whole directory again, so a read that ended early would show
        // here as fewer than 60005 rows.
        QCOMPARE(search->list->count(), manyHospitals + 5);

        // Left while it reads: the next screen's search is whole too.
        tapOnly(search);
        // Leaves the screen while its search still runs. After this only the new screen, again, is
        // used, because search has been taken off the stack.
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(listTab()->length(), 1);
        SearchView* again = openSearch();
        again->ac1->setText(QStringLiteral("Lotus"));
        tapSearch(again);
        QCOMPARE(shownNames(again), QStringList {QStringLiteral("Lotus Grove Hospital")});
    }

    // An empty message means that the search must succeed: no alert and all five rows. A filled
    // one means that alert and no rows.
    void aDatabaseThatFailsDuringTheSearchIsReported_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("storage gone, connection closed")
            << QStringLiteral("gone") << SearchView::readFailedMessage();
        QTest::newRow("file damaged under the running app")
            << QStringLiteral("damaged") << SearchView::readFailedMessage();
        QTest::newRow("file locked past the wait")
            << QStringLiteral("locked") << SearchView::readFailedMessage();
        // The search reads the file the app opened, as every other statement does.
        QTest::newRow("file removed from its folder, still open")
            << QStringLiteral("removed") << QString();
    }
    void aDatabaseThatFailsDuringTheSearchIsReported()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        SearchView* search = openSearch();
        // Declared outside the branches because the lock must last until the search has ended. The
        // query comes second, so it is destroyed before its connection if a check leaves the test
        // early.
        QSqlDatabase holder;
        std::unique_ptr<QSqlQuery> lock;
        if (failure == QLatin1String("gone")) {
            // The open connection is dropped first, then the storage directory is pointed at a
            // folder that is not there, so the search finds no file to open.
            DataBase::resetForTests();
            DataBase::setStorageDirectory(QStringLiteral("/nonexistent/vantel"));
        } else if (failure == QLatin1String("damaged")) {
            QFile file(data->dbPath());
            // ReadWrite does not truncate, so only the start of the file changes. The 16 bytes
            // written replace the 16-byte header string by which SQLite knows its files. They
            // reach the disk when file goes out of scope, before the tap.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write("not a database!!"), qint64(16));
        } else if (failure == QLatin1String("locked")) {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            holder.setDatabaseName(data->dbPath());
            QVERIFY(holder.open());
            lock = std::make_unique<QSqlQuery>(holder);
            QVERIFY(lock->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // On Unix-like systems a removed file lives on until its last open handle is closed,
            // so the app's connection can still read it.
            QVERIFY(QFile::remove(data->dbPath()));
        }
        tapOnly(search);
        // The UI thread never waits for the worker: the wheel turns meanwhile.
        QVERIFY(busyIndicator(search)->isSpinning());
        waitForSearch(*search);
        QCOMPARE(openAlertMessage(*search), message);
        QCOMPARE(search->list->count(), message.isEmpty() ? 5 : 0);
        if (lock) {
            // The order matters: the query goes before its connection, and holder is emptied
            // because removeDatabase expects no copy of the connection to remain.
            lock.reset();
            holder.close();
            holder = {};
            QSqlDatabase::removeDatabase(holderName);
        }
    }

private:
    // Taps the list screen's search button, starting the app first if need be.
    SearchView* openSearch()
    {
        // A second call within a case keeps the running shell, which is how a search screen can be
        // left and opened again.
        if (!shell)
            startShell({.sensor = false});
        // Looked up in the active screen, so the list must be on top: the search screen has a
        // button of the same name.
        auto* button = listTab()->activeView()->findChild<QWidget*>(QStringLiteral("searchButton"));
        // A failed check inside a helper returns only from that helper, so the failure has to be
        // asked for here.
        if (QTest::currentTestFailed() || !button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<SearchView*>(listTab()->activeView());
    }

    // Needs a started shell, so it can be called only once openSearch or startShell has run.
    ViewNavigator* listTab() const { return shell->navigator(Vantel::listTab); }

    static BusyIndicator* busyIndicator(SearchView* search)
    {
        return search->findChild<BusyIndicator*>(QStringLiteral("busyIndicator"));
    }

    // Stores count more hospitals, through a connection of the test's own.
    void addHospitals(int count)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        db.setDatabaseName(data->dbPath());
        // QVERIFY returns without a value when it fails, so this helper has to be void.
        QVERIFY(db.open());
        // One transaction for all rows; otherwise SQLite would commit each insert on its own,
        // which is very slow for 60000 of them.
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral(
            "INSERT INTO storeList (id, name, address, latitude, longitude) VALUES (?, ?, ?, 0, 0)")));
        for (int i = 0; i < count; ++i) {
            // The ids run from 1000 to 60999 for 60000 rows and must be free in the table. No
            // added name or address contains "Lotus", so that search still finds a single
            // hospital.
            insert.addBindValue(1000 + i);
            insert.addBindValue(QStringLiteral("Added Speciality Hospital %1").arg(i));
            insert.addBindValue(QStringLiteral("%1 Long Road, Far Town").arg(i));
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
        // Lets go of the statement before the connection is closed and removed.
        insert = QSqlQuery();
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(holderName);
    }

    // Taps the search button and waits for the answer.
    static void tapSearch(SearchView* search)
    {
        tapOnly(search);
        waitForSearch(*search);
    }

    static void tapOnly(SearchView* search)
    {
        // The click is handled before this returns, so the search has been started, but its answer
        // is still to come.
        QTest::mouseClick(
            search->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
    }

    // The system takes the focus away (a link opened another app) and hands it back. The
    // offscreen platform never leaves the active state, so its notices are sent as it would.
    static void leaveAndComeBack()
    {
        // Only the signal is sent. The state that qGuiApp itself reports does not change, so this
        // reaches listeners that go by the signal's argument.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    }

    static QStringList storedNames()
    {
        // Reads the table directly, past the search screen, to give the tests an independent list
        // to compare with.
        QStringList names;
        for (const HospitalEntry& entry :
            DataBase().selectTable(QStringLiteral("SELECT * from storeList ORDER BY name")))
            names.append(entry.name());
        return names;
    }

    // The names the result rows show, top to bottom.
    static QStringList shownNames(SearchView* search)
    {
        QStringList shown;
        for (int i = 0; i < search->list->count(); ++i) {
            // A row out of view may have no widget, so it is brought into view before being read.
            // This leaves the list scrolled to its last row.
            search->list->scrollToIndex(i);
            RowWidget* row = search->list->rowWidgetAt(i);
            // A missing widget ends the list early, so the caller's comparison fails instead of a
            // null pointer being used.
            if (!row)
                return shown;
            shown.append(static_cast<ListItem*>(row)->storeName->text());
        }
        return shown;
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
