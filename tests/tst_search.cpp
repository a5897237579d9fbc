#include "LinkCapture.h"
#include "ShellFixture.h"
#include "TestSupport.h"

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

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
const QString noMatch = QStringLiteral("No match found");
} // namespace

class TestSearch : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { beginCase(); }
    void cleanup()
    {
        LinkOpener::setSystemOpener({});
        endCase();
    }

    void aNewSearchScreenIsEmptyAndTitled()
    {
        SearchView* search = openSearch();
        QCOMPARE(search->title(), QStringLiteral("SearchView"));
        QVERIFY(search->ac1->text().isEmpty());
        QCOMPARE(search->list->count(), 0);
        QCOMPARE(search->ac1->dataList(), ListView::storeNames.data());
    }

    void emptyTextListsTheWholeDirectoryInNameOrder()
    {
        // A radius of 1 km leaves nothing in range; the search still sees every hospital.
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("1"));
        SearchView* search = openSearch();
        QCOMPARE(ListView::storeNames->rowCount(), 0);
        tapSearch(search);
        QCOMPARE(openAlertMessage(*search), QString());
        const QStringList expected = storedNames();
        QCOMPARE(expected.size(), 5);
        QCOMPARE(shownNames(search), expected);
    }

    void aNameFoundOnlyOutsideTheRadiusIsFound()
    {
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("100"));
        SearchView* search = openSearch();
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
        QVERIFY(!earlier.isEmpty());

        search->ac1->setText(QStringLiteral("zzz"));
        for (int miss = 0; miss < 2; ++miss) {
            tapSearch(search);
            QCOMPARE(openAlertMessage(*search), noMatch);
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
        QCOMPARE(results.size(), 2);

        // A tap beside the icons opens nothing.
        RowWidget* row = search->list->rowWidgetAt(1);
        clickInRow(row, QStringLiteral("storeImage"));
        QCOMPARE(listTab()->length(), 2);

        QTest::mouseClick(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        QCOMPARE(listTab()->length(), 3);
        View* detail = listTab()->activeView();
        QCOMPARE(detail->title(), QStringLiteral("Hospital Info"));
        QCOMPARE(detail->data().value<HospitalEntry>().name(), results.at(1));
        QVERIFY(!ListItem::detailNavImg);

        QTest::mouseClick(shell->backButton, Qt::LeftButton);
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
        QCOMPARE(shownNames(search), QStringList {QStringLiteral("Lotus Grove Hospital")});
    }

    void aBookingTapWithoutAProfileNameWarnsHereAndNotLater_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("warns");
        QTest::newRow("no first name") << QString() << true;
        QTest::newRow("first name stored") << QStringLiteral("Asha") << false;
    }
    void aBookingTapWithoutAProfileNameWarnsHereAndNotLater()
    {
        QFETCH(QString, firstName);
        QFETCH(bool, warns);
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*First Name"), firstName);
        LinkCapture capture;
        SearchView* search = openSearch();
        tapSearch(search);
        QTest::mouseClick(
            search->list->rowWidgetAt(0)->findChild<TapIcon*>(QStringLiteral("calIcon")),
            Qt::LeftButton);
        QCOMPARE(openAlertMessage(*search),
            warns ? QStringLiteral("Please enter the Profile Details in Settings Tab") : QString());
        QCOMPARE(capture.links.size(), warns ? 0 : 1);
        QVERIFY(!ListItem::calImg);
        if (warns)
            closeAlert();

        // Back on the list, a plain tap on a row brings no stale warning.
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        auto* list = qobject_cast<ListView*>(listTab()->activeView());
        QVERIFY(list);
        clickInRow(list->list->rowWidgetAt(0), QStringLiteral("storeImage"));
        QCOMPARE(openAlertMessage(*list), QString());
    }

    void aRowLinkNothingCanOpenIsExplained()
    {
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

    void aSearchTheDatabaseRefusesIsReported()
    {
        SearchView* search = openSearch();
        // The storage goes away under the running app.
        DataBase::resetForTests();
        DataBase::setStorageDirectory(QStringLiteral("/nonexistent/vantel"));
        tapSearch(search);
        QCOMPARE(openAlertMessage(*search), SearchView::readFailedMessage());
        QCOMPARE(search->list->count(), 0);
    }

private:
    // Taps the list screen's search button, starting the app first if need be.
    SearchView* openSearch()
    {
        if (!shell)
            startShell({.sensor = false});
        auto* button = listTab()->activeView()->findChild<QWidget*>(QStringLiteral("searchButton"));
        if (QTest::currentTestFailed() || !button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<SearchView*>(listTab()->activeView());
    }

    ViewNavigator* listTab() const { return shell->navigator(Vantel::listTab); }

    static void tapSearch(SearchView* search)
    {
        QTest::mouseClick(
            search->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
    }

    // The system takes the focus away (a link opened another app) and hands it back. The
    // offscreen platform never leaves the active state, so its notices are sent as it would.
    static void leaveAndComeBack()
    {
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    }

    static QStringList storedNames()
    {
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
            search->list->scrollToIndex(i);
            RowWidget* row = search->list->rowWidgetAt(i);
            if (!row)
                return shown;
            shown.append(static_cast<ListItem*>(row)->storeName->text());
        }
        return shown;
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
