/*
 * Plays through the favourites tab as a user would: what it lists, what a tap in a row opens, and
 * how it follows stars set or taken away on a detail screen. Favourites are mostly written to the
 * database before the shell starts; taps then go through the real widgets, and the result is read
 * from the tab's navigator. A navigator length of 1 means the list alone, 2 a detail screen above
 * it. Views are fetched anew after navigation, because the view held before may no longer be the
 * active one.
 */
#include "LinkCapture.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Services/DataBase.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/FavView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>

namespace {
// Compared with the label character for character, including the missing blank after "favorites.",
// so a change to the app's wording has to be made here as well.
const QString emptyText = QStringLiteral(
    "You have not added any favorites.To add a favorite hospital, select the star icon from the detail screen of a hospital.");

// Reads the hospital from storeList, so it is still found after its star is gone from favList. An
// unknown id gives a default-constructed entry, not an error.
HospitalEntry stored(qint64 id)
{
    const QList<HospitalEntry> all
        = DataBase().selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"));
    const auto found = std::find_if(
        all.cbegin(), all.cend(), [id](const HospitalEntry& e) { return e.id == id; });
    return found == all.cend() ? HospitalEntry {} : *found;
}

// Table number 2 is the favourites table. Rows go in with the order of ids, which lets a test tell
// insertion order from the order shown.
void star(const QList<qint64>& ids)
{
    DataBase db;
    for (qint64 id : ids)
        db.insertTable(2, stored(id));
}
} // namespace

// moc requires QObject to be the first base class, so ShellFixture has to stay second.
class TestFavourites : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        beginCase();
        // Runs before the test body, because star() and stored() look hospitals up by id in this
        // database.
        setUpShippedDatabase();
    }
    void cleanup()
    {
        endCase();
        // The opener is a static setting. Left in place, the one that always fails would make link
        // taps in later tests fail too.
        LinkOpener::setSystemOpener({});
    }

    void noFavouritesShowTheMessage()
    {
        startShell();
        FavView* view = openFavourites();
        QCOMPARE(view->title(), QStringLiteral("Favourites"));
        QVERIFY(!view->list->isVisible());
        QVERIFY(view->textArea->isVisible());
        QCOMPARE(view->textArea->text(), emptyText);
        QTest::mouseClick(view->textArea, Qt::LeftButton);
        // The message is no way into another screen: after the tap the navigator still holds one
        // view.
        QCOMPARE(shell->navigator(Vantel::favouritesTab)->length(), 1);
    }

    // The view keeps the name favList taken, so in SQLite even a CREATE TABLE IF NOT EXISTS would
    // not bring the table back. Unreadable is not the same as empty, so neither the list nor the
    // "not added any" message may show, only the alert.
    void favouritesThatCannotBeReadAreReported()
    {
        // favList becomes a view of a table that is gone, so that reading it fails.
        for (const char* statement : {"DROP TABLE favList", "CREATE TABLE gone (id INTEGER)",
                 "CREATE VIEW favList AS SELECT * FROM gone", "DROP TABLE gone"})
            rawRows(data->dbPath(), QString::fromLatin1(statement));
        startShell();
        FavView* view = openFavourites();
        QCOMPARE(openAlertMessage(*view), FavView::readErrorMessage());
        QVERIFY(!view->list->isVisible());
        QVERIFY(!view->textArea->isVisible());
    }

    void favouritesAreListedInIdOrderWhereverTheyLie()
    {
        // Id 4 is moved far outside the search radius before it is starred.
        HospitalEntry far = stored(4);
        // Changes the local copy that goes into favList. The entry in storeList keeps its own
        // position, and stored(4) still gives the same name.
        far.latitude = 51.5;
        far.longitude = -0.12;
        DataBase db;
        db.insertTable(2, far);
        // The favourites are inserted as 4, 0, 2 and expected as 0, 2, 4, so a list in insertion
        // order would fail.
        star({0, 2});
        startShell();
        FavView* view = openFavourites();
        QVERIFY(view->list->isVisible());
        QVERIFY(!view->textArea->isVisible());
        QCOMPARE(
            rowNames(view), (QStringList {stored(0).name(), stored(2).name(), stored(4).name()}));
        // List mode: the arrow and no star.
        for (int i = 0; i < 3; ++i) {
            RowWidget* row = view->list->rowWidgetAt(i);
            QVERIFY(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")));
            QVERIFY(!row->findChild<TapIcon*>(QStringLiteral("favouriteImg")));
        }
    }

    void theArrowOpensThatRowsHospital()
    {
        // Inserted as 3, 1 but listed by id as 1, 3: row 1 is therefore hospital 3, and row 0,
        // tapped after the return, is hospital 1.
        star({3, 1});
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 1, "arrowIcon");
        ViewNavigator* nav = shell->navigator(Vantel::favouritesTab);
        QCOMPARE(nav->length(), 2);
        auto* detail = qobject_cast<DetailView*>(nav->activeView());
        QVERIFY(detail);
        QCOMPARE(detail->data().value<HospitalEntry>(), stored(3));
        // This flag is shared by the whole ListItem class, so it has to be down again once the tap
        // is dealt with, or it could be taken for a later tap.
        QVERIFY(!ListItem::detailNavImg);
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});

        // Back on a new favourites screen, which listens again.
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(nav->length(), 1);
        view = qobject_cast<FavView*>(nav->activeView());
        QVERIFY(view);
        tapInRow(view, 0, "arrowIcon");
        QCOMPARE(nav->length(), 2);
        QCOMPARE(nav->activeView()->data().value<HospitalEntry>(), stored(1));
    }

    void tapsElsewhereOnARowOpenNoDetailScreen_data()
    {
        // The control is the object name of the part tapped; links is how many links that tap
        // hands to the opener. The plain parts expect 0, and in no row may a detail screen or an
        // alert appear.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("links");
        QTest::newRow("name") << "storeName" << 0;
        QTest::newRow("picture") << "storeImage" << 0;
        QTest::newRow("rating") << "ratingImage" << 0;
        QTest::newRow("separator") << "separator" << 0;
        QTest::newRow("ambulance") << "ambulanceIcon" << 0;
        QTest::newRow("outpatient") << "outpatientIcon" << 0;
        QTest::newRow("SMS opens its link") << "smsIcon" << 1;
        QTest::newRow("phone opens its link") << "phoneIcon" << 1;
        QTest::newRow("directions open their link") << "routeIcon" << 1;
    }
    void tapsElsewhereOnARowOpenNoDetailScreen()
    {
        QFETCH(QString, control);
        QFETCH(int, links);
        star({0});
        // Stands in before the shell starts and lasts to the end of the test, so the links are
        // counted here.
        LinkCapture capture;
        startShell();
        FavView* view = openFavourites();
        // qPrintable() points into a temporary that lives until the call returns. tapInRow() makes
        // a QString of it before then.
        tapInRow(view, 0, qPrintable(control));
        QCOMPARE(capture.links.size(), links);
        QCOMPARE(shell->navigator(Vantel::favouritesTab)->length(), 1);
        QCOMPARE(openAlertMessage(*view), QString());
    }

    void aRowLinkNothingCanOpenIsExplained()
    {
        star({0});
        // Returning false reports that nothing could open the link. The alert must then name the
        // scheme that found no handler, "sms:" for this icon.
        LinkOpener::setSystemOpener([](const QUrl&) { return false; });
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 0, "smsIcon");
        QCOMPARE(
            openAlertMessage(*view), LinkOpener::missingHandlerMessage(QStringLiteral("sms:")));
        QCOMPARE(shell->navigator(Vantel::favouritesTab)->length(), 1);
    }

    void aBookingTapIsHandledAsOnTheList_data()
    {
        // An empty alert means that none is expected, so the same comparison serves both rows: one
        // ends in an alert and no link, the other in a link and no alert.
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<int>("links");
        QTest::newRow("no first name is told so")
            << ""
            << "Please enter the Profile Details in Settings Tab" << 0;
        QTest::newRow("a first name opens the booking page") << "Joe"
                                                             << "" << 1;
    }
    void aBookingTapIsHandledAsOnTheList()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, alert);
        QFETCH(int, links);
        // Stored before the shell starts. The asterisk is part of the key. The first data row
        // stores an empty name, which has to count as no name.
        setProfileValue(QStringLiteral("*First Name"), firstName);
        star({2});
        LinkCapture capture;
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 0, "calIcon");
        QCOMPARE(openAlertMessage(*view), alert);
        QCOMPARE(capture.links.size(), links);
        // The booking flag is class-wide as well. If it stayed up, the next tap on the list tab
        // could raise the alert again, which the steps below check.
        QVERIFY(!ListItem::calImg);
        QCOMPARE(shell->navigator(Vantel::favouritesTab)->length(), 1);
        if (!alert.isEmpty()) {
            closeAlert();
            // Nothing is left over for the list screen to alert about.
            tapTab(*shell, Vantel::listTab);
            RowWidget* row = listView()->list->rowWidgetAt(0);
            clickInRow(row, QStringLiteral("storeName"));
            QCOMPARE(openAlertMessage(*listView()), QString());
        }
    }

    void unstarringOnTheDetailScreenTakesItAwayOnReturn_data()
    {
        QTest::addColumn<QList<qint64>>("favourites");
        QTest::addColumn<QStringList>("left");
        // Row 0 is unstarred in both cases. With 0 and 2 starred that is hospital 0, so 2 remains;
        // with 0 alone nothing remains and the message takes the list's place. The ids left are
        // strings, turned into names further down.
        QTest::newRow("another favourite stays") << QList<qint64> {0, 2} << QStringList {"2"};
        QTest::newRow("the last one leaves the message") << QList<qint64> {0} << QStringList {};
    }
    void unstarringOnTheDetailScreenTakesItAwayOnReturn()
    {
        QFETCH(QList<qint64>, favourites);
        QFETCH(QStringList, left);
        star(favourites);
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 0, "arrowIcon");
        auto* detail
            = qobject_cast<DetailView*>(shell->navigator(Vantel::favouritesTab)->activeView());
        QVERIFY(detail);
        QTRY_VERIFY(detail->list->rowWidgetAt(0));
        auto* row = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0));
        // Makes sure the star was on to begin with; otherwise the tap would add a favourite
        // instead of taking one away.
        QCOMPARE(row->favouriteImg->image(), ListItem::favOnImage);
        QTest::mouseClick(row->favouriteImg, Qt::LeftButton);
        QCOMPARE(row->favouriteImg->image(), ListItem::favOffImage);

        // Returns through the tabs and not by the back button. Coming back to the tab is what must
        // take away a detail screen whose hospital is no longer a favourite, so the length falls
        // from 2 to 1.
        tapTab(*shell, Vantel::listTab);
        tapTab(*shell, Vantel::favouritesTab);
        ViewNavigator* nav = shell->navigator(Vantel::favouritesTab);
        QCOMPARE(nav->length(), 1);
        view = qobject_cast<FavView*>(nav->activeView());
        QVERIFY(view);
        // No slide: nothing of the detail screen passes over the list.
        for (const QLabel* shot : nav->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(!shot->isVisible());
        QVERIFY(!shell->backButton->isVisible());

        QStringList expected;
        for (const QString& id : left)
            expected.append(stored(id.toLongLong()).name());
        if (expected.isEmpty()) {
            QVERIFY(view->textArea->isVisible());
            QCOMPARE(view->textArea->text(), emptyText);
        } else {
            QCOMPARE(rowNames(view), expected);
        }
    }

    // The counterpart of the unstarring test: the same way out and back, but the hospital is still
    // a favourite, so the detail screen must remain with its data and its back button.
    void aDetailScreenOfAFavouriteStaysOnReturn()
    {
        star({1});
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 0, "arrowIcon");
        tapTab(*shell, Vantel::listTab);
        tapTab(*shell, Vantel::favouritesTab);
        ViewNavigator* nav = shell->navigator(Vantel::favouritesTab);
        QCOMPARE(nav->length(), 2);
        auto* detail = qobject_cast<DetailView*>(nav->activeView());
        QVERIFY(detail);
        QCOMPARE(detail->data().value<HospitalEntry>(), stored(1));
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});
    }

    // Not knowing whether it is still a favourite is no reason to take the screen away.
    void aDetailScreenStaysWhenFavouritesCannotBeRead()
    {
        star({1});
        startShell();
        FavView* view = openFavourites();
        tapInRow(view, 0, "arrowIcon");
        tapTab(*shell, Vantel::listTab);
        // Broken while another tab is in front, after the detail screen was opened normally. The
        // return to favourites is then what meets the unreadable table.
        for (const char* statement : {"DROP TABLE favList", "CREATE TABLE gone (id INTEGER)",
                 "CREATE VIEW favList AS SELECT * FROM gone", "DROP TABLE gone"})
            rawRows(data->dbPath(), QString::fromLatin1(statement));
        // Confirms that the table beneath the view is really gone. Were it still there, reading
        // favList would succeed and give no rows, which means "unstarred", and the test would no
        // longer be about a failed read.
        QVERIFY(rawRows(data->dbPath(),
            QStringLiteral("SELECT name FROM sqlite_master WHERE "
                           "name='gone'"))
                    .isEmpty());
        tapTab(*shell, Vantel::favouritesTab);
        ViewNavigator* nav = shell->navigator(Vantel::favouritesTab);
        QCOMPARE(nav->length(), 2);
        auto* detail = qobject_cast<DetailView*>(nav->activeView());
        QVERIFY(detail);
        QCOMPARE(detail->data().value<HospitalEntry>(), stored(1));
    }

    void aStarOnTheListTabsDetailScreenIsListedNextTime()
    {
        startShell();
        // Visits the tab while it is still empty, so the second visit shows that the list is read
        // again and not kept from the first.
        QCOMPARE(openFavourites()->list->count(), 0);
        tapTab(*shell, Vantel::listTab);
        RowWidget* row = listView()->list->rowWidgetAt(0);
        QTest::mouseClick(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        auto* detail = qobject_cast<DetailView*>(shell->navigator(Vantel::listTab)->activeView());
        QVERIFY(detail);
        QTRY_VERIFY(detail->list->rowWidgetAt(0));
        QTest::mouseClick(
            qobject_cast<ListItem*>(detail->list->rowWidgetAt(0))->favouriteImg, Qt::LeftButton);
        FavView* view = openFavourites();
        QCOMPARE(rowNames(view), QStringList {ListView::listArray.at(0).name()});
    }

private:
    // Gives null when a detail screen is on top of the list, since the cast to FavView then fails.
    // The tests call it where the list is expected to be in front.
    FavView* openFavourites()
    {
        tapTab(*shell, Vantel::favouritesTab);
        return qobject_cast<FavView*>(shell->navigator(Vantel::favouritesTab)->activeView());
    }
    static QStringList rowNames(FavView* view)
    {
        QStringList names;
        for (int i = 0; i < view->list->count(); ++i) {
            auto* row = qobject_cast<ListItem*>(view->list->rowWidgetAt(i));
            // A row that is no ListItem adds an empty name instead of being left out, so the
            // positions still match the list and the comparison fails visibly.
            names.append(row ? row->storeName->text() : QString());
        }
        return names;
    }
    static void tapInRow(FavView* view, int index, const char* control)
    {
        RowWidget* row = view->list->rowWidgetAt(index);
        // QVERIFY returns from this helper only: the test is marked as failed, but the caller goes
        // on with its next line.
        QVERIFY(row);
        clickInRow(row, QString::fromLatin1(control));
    }
};

QTEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
