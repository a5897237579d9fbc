/*
 * Drives the running shell with mouse clicks and a scripted location sensor, then looks at the
 * selected tab, the depth of each tab's stack of screens and the place of the single back button.
 * A case begins either with startMuted, where location is refused and the tabs stay locked, or
 * with startListed, where five hospitals are on show. Vantel::sts is the state the cases share
 * with the app: it turns true with the first list and unlocks the tabs. How things look is judged
 * from pixels of grabbed widgets, measured by the helpers at the end of the class.
 */
#include "LinkCapture.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/NavigationBar.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/PlatformId.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/SearchView.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
const QSize tablet(1024, 768);

// A screen with a navigation control of its own.
class OwnNavigationView : public View
{
public:
    // The button has this view as its parent and goes with it. Handing it over as navigation
    // content is what marks the screen as having a control already, and the object name lets a
    // test tell it from the back button.
    OwnNavigationView()
    {
        auto* own = new QPushButton(QStringLiteral("Own"), this);
        own->setObjectName(QStringLiteral("ownControl"));
        setNavigationContent({own});
    }
};
} // namespace

// QObject has to be the first base, as the meta-object compiler requires. The shell and the sensor
// used throughout come from the other base.
class TestShell : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and again for each row of a
    // data-driven one, so no case starts with another's shell.
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void tabsAreLockedUntilTheFirstList()
    {
        startMuted();
        // The popup may not exist yet, so the pointer is tested before isOpen() is asked; the wait
        // repeats both.
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), waitTimeoutMs);
        QCOMPARE(alert()->message(), QStringLiteral("Please enable the GPS in phone settings."));
        // Dismissed before the tabs are tried, so that a tap which changes nothing is the lock's
        // doing and not the popup's.
        QTest::mouseClick(
            alert()->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        QVERIFY(!alert()->isOpen());

        for (int tab : {1, 2, 3}) {
            tapTab(*shell, tab);
            QCOMPARE(shell->selectedIndex(), 0);
        }
        // Content taps pass the lock.
        QTest::mouseClick(listView()->findChild<QAbstractButton*>(QStringLiteral("searchButton")),
            Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 2);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 1);

        // There is no wait between this and the next check: the list must be in and the tabs
        // unlocked by the time deliver() returns.
        sensor->deliver(12.9969291, 77.536892);
        QVERIFY(Vantel::sts);
        tapTab(*shell, 2);
        QCOMPARE(shell->selectedIndex(), 2);
        // A second position, far from the first and arriving while another tab is on show, must
        // not lock the tabs again.
        sensor->deliver(51.5, -0.12);
        tapTab(*shell, 0);
        QCOMPARE(shell->selectedIndex(), 0);
    }

    void tabSelectedInCodeIsNotRefused()
    {
        startMuted();
        QVERIFY(!Vantel::sts);
        // The lock refuses taps on the bar; a selection made by code goes past it even though no
        // list has come.
        shell->setSelectedIndex(3);
        QCOMPARE(shell->selectedIndex(), 3);
        QVERIFY(shell->navigator(3)->activeView());
        // A tab that is not on show has no active view. That is why the cases below ask for the
        // view again after coming back to a tab.
        QVERIFY(!shell->navigator(0)->activeView());
    }

    void backButtonFollowsPushedScreens()
    {
        startListed();
        QVERIFY(listView()->navigationContent().isEmpty());
        openDetail(0);
        View* detail = shell->navigator(0)->activeView();
        // The very widget is compared, not a likeness of it: one back button is handed from screen
        // to screen, so it has to leave the list when the detail takes it.
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});
        QVERIFY(shell->backButton->isVisible());

        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 1);
        // Going back must take the button out of the content as well as hide it, or the first
        // screen would offer a way back to nowhere.
        QVERIFY(listView()->navigationContent().isEmpty());
        QVERIFY(!shell->backButton->isVisible());
    }

    void backButtonLeavesWithItsTabAndReturns()
    {
        startListed();
        openDetail(0);
        tapTab(*shell, 2);
        QCOMPARE(shell->selectedIndex(), 2);
        QVERIFY(!shell->backButton->isVisible());
        QVERIFY(shell->navigator(2)->activeView()->navigationContent().isEmpty());

        tapTab(*shell, 0);
        View* detail = shell->navigator(0)->activeView();
        QVERIFY(detail);
        // The tab comes back at the depth it was left at, with the detail on top and not the list
        // below it.
        QVERIFY(detail != listView());
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});
        QVERIFY(shell->backButton->isVisible());
    }

    void screenWithItsOwnNavigationNeverGetsTheBackButton()
    {
        startListed();
        // The navigator is given a function that makes the screen, not a finished screen.
        shell->navigator(0)->pushView([] { return new OwnNavigationView; });
        View* own = shell->navigator(0)->activeView();
        QCOMPARE(own->navigationContent().size(), 1);
        QCOMPARE(own->navigationContent().first()->objectName(), QStringLiteral("ownControl"));
        tapTab(*shell, 2);
        tapTab(*shell, 0);
        // Asked for again, since the navigator had no active view while the other tab was on show
        // and the earlier pointer need not be good any longer.
        own = shell->navigator(0)->activeView();
        QCOMPARE(own->navigationContent().size(), 1);
        QCOMPARE(own->navigationContent().first()->objectName(), QStringLiteral("ownControl"));
        QVERIFY(!shell->backButton->isVisible());
    }

    void androidHasNoBackButton()
    {
        // Set before the shell starts, so that the whole start-up runs as on that platform.
        PlatformId::setOverride(QStringLiteral("AND"));
        startListed();
        openDetail(0);
        QVERIFY(shell->navigator(0)->activeView()->navigationContent().isEmpty());
        QVERIFY(!shell->backButton->isVisible());
        // Coming back to a tab is a second moment at which the button could be handed out, apart
        // from the push.
        tapTab(*shell, 2);
        tapTab(*shell, 0);
        QVERIFY(shell->navigator(0)->activeView()->navigationContent().isEmpty());
    }

    void keptAliveListSurvivesPushAndPop()
    {
        startListed();
        // A QPointer turns null when its object is deleted, so it shows whether this very view
        // lived through the push and the pop.
        QPointer<View> list = listView();
        QVERIFY(list->keepAlive());
        QTest::mouseClick(
            list->findChild<QAbstractButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 2);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        // A view given to deleteLater() is still there until its event is handled. Handling those
        // events now makes the next check mean something.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list);
        QCOMPARE(shell->navigator(0)->activeView(), list.data());
        // A list that came back whole has nothing to wait for: no busy sign, no running timer and
        // its five rows still in place.
        QVERIFY(listView()->busyIndicator->isHidden());
        QVERIFY(!listView()->timer.isActive());
        QCOMPARE(listView()->list->count(), 5);

        tapTab(*shell, 2);
        tapTab(*shell, 0);
        QCOMPARE(shell->navigator(0)->activeView(), list.data());
    }

    void mutedListIsBuiltAgainWithItsAlert()
    {
        startMuted();
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), waitTimeoutMs);
        QTest::mouseClick(
            alert()->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        QPointer<View> first = listView();
        QTest::mouseClick(
            first->findChild<QAbstractButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        // Unlike a filled list, one still without a position is not kept below the pushed screen.
        // The wait lets its deletion run.
        QTRY_VERIFY(!first);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QVERIFY(listView());
        // The new list is waiting for a position from the start again, so its busy sign shows and
        // its alert comes a second time.
        QVERIFY(!listView()->busyIndicator->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), waitTimeoutMs);
        QCOMPARE(alert()->message(), QStringLiteral("Please enable the GPS in phone settings."));
    }

    void arrowOpensThatRowsHospitalAndNothingElseDoes()
    {
        startListed();
        // Kept by value before the tap, to be compared with the entry the opened screen carries.
        const HospitalEntry second = ListView::listArray.at(1);
        openDetail(1);
        QCOMPARE(shell->navigator(0)->activeView()->data().value<HospitalEntry>(), second);
        // The flag belongs to the class and not to one row, so one left up would reach the taps on
        // other rows.
        QVERIFY(!ListItem::detailNavImg);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);

        RowWidget* row = listView()->list->rowWidgetAt(1);
        for (const char* name : {"storeName", "storeImage", "ratingImage"}) {
            clickInRow(row, QString::fromLatin1(name));
            QCOMPARE(shell->navigator(0)->length(), 1);
        }
        // This icon is a tap target of its own, but a tap on it must not open the detail either.
        clickInRow(row, QStringLiteral("ambulanceIcon"));
        QCOMPARE(shell->navigator(0)->length(), 1);
        // Having opened nothing, the tap leaves no selection behind.
        QCOMPARE(listView()->list->selectedIndex(), -1);
    }

    void bookingWithoutAFirstNameAlerts_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("alerts");
        // A plain literal streamed into a row is stored as a QString, which is the type the column
        // was declared with.
        QTest::newRow("no first name brings the alert") << "" << true;
        QTest::newRow("a first name opens the booking page") << "Joe" << false;
    }
    void bookingWithoutAFirstNameAlerts()
    {
        QFETCH(QString, firstName);
        QFETCH(bool, alerts);
        setUpShippedDatabase();
        // Written before the shell starts, so the name is in the database by the time the app
        // reads the profile.
        setProfileValue(QStringLiteral("*First Name"), firstName);
        LinkCapture capture;
        startListed();
        RowWidget* row = listView()->list->rowWidgetAt(0);
        QTest::mouseClick(row->findChild<TapIcon*>(QStringLiteral("calIcon")), Qt::LeftButton);
        QVERIFY(!ListItem::calImg);
        QCOMPARE(alert()->isOpen(), alerts);
        if (alerts)
            QCOMPARE(alert()->message(),
                QStringLiteral("Please enter the Profile Details in Settings Tab"));
        // The booking page leaves the app as one link and not as a screen, so the stack keeps its
        // length of 1 in both rows.
        QCOMPARE(capture.links.size(), alerts ? 0 : 1);
        QCOMPARE(shell->navigator(0)->length(), 1);
    }

    void lockedTabsLookDisabledUntilTheListUnlocksThem()
    {
        startMuted();
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), waitTimeoutMs);
        QTest::mouseClick(
            alert()->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        // Measured before the position arrives. The second measurement is of the same bar in the
        // same shell, so the lock is what differs between them.
        const QList<int> locked = labelInk();

        sensor->deliver(12.9969291, 77.536892);
        QVERIFY(Vantel::sts);
        const QList<int> unlocked = labelInk();
        // The tab on show looks the same; the others go from faint to full.
        QCOMPARE(locked.at(0), unlocked.at(0));
        for (int tab : {1, 2, 3}) {
            // Locked ink must be under half of the unlocked: with 200 grey levels unlocked, 99
            // passes and 100 fails. Doubling the locked value keeps the sum in whole numbers.
            QVERIFY2(locked.at(tab) * 2 < unlocked.at(tab),
                qPrintable(QStringLiteral("tab %1: %2 locked, %3 unlocked")
                               .arg(tab)
                               .arg(locked.at(tab))
                               .arg(unlocked.at(tab))));
        }
    }

    void aTapOnTheTabOnShowGoesBackToItsFirstScreen()
    {
        startListed();
        QPointer<View> list = listView();
        QTest::mouseClick(
            list->findChild<QAbstractButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        auto* search = qobject_cast<SearchView*>(shell->navigator(0)->activeView());
        QVERIFY(search);
        search->ac1->setText(QStringLiteral("Hospital"));
        search->searchKey();
        // The results come in later. Without this wait there might be no first row to tap.
        waitForSearch(*search);
        QTest::mouseClick(
            search->list->rowWidgetAt(0)->findChild<TapIcon*>(QStringLiteral("arrowIcon")),
            Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 3);

        // One tap takes off two screens, search and detail, where the back button would take off
        // one.
        tapTab(*shell, 0);
        QCOMPARE(shell->navigator(0)->length(), 1);
        // The list underneath is the same object as at the start, not one built anew.
        QCOMPARE(shell->navigator(0)->activeView(), list.data());
        QVERIFY(list->navigationContent().isEmpty());
        QVERIFY(!shell->backButton->isVisible());
        // Once more on the first screen: nothing to go back from.
        tapTab(*shell, 0);
        QCOMPARE(shell->navigator(0)->activeView(), list.data());

        // Another tab's own stack the same way.
        tapTab(*shell, 2);
        shell->navigator(2)->pushView([] { return new OwnNavigationView; });
        tapTab(*shell, 2);
        QCOMPARE(shell->navigator(2)->length(), 1);
        QCOMPARE(shell->selectedIndex(), 2);
    }

    void theTabLockHoldsForTheTabOnShowToo()
    {
        startMuted();
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), waitTimeoutMs);
        QTest::mouseClick(
            alert()->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        // Pushed by code, because the stack needs a second screen that a tap on the locked tab
        // could wrongly take off.
        shell->navigator(0)->pushView([] { return new OwnNavigationView; });
        tapTab(*shell, 0);
        QCOMPARE(shell->navigator(0)->length(), 2);
    }

    void titlesSitOnTheMiddleOfTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tablet sideways") << QSize(1280, 800);
        QTest::newRow("phone upright") << QSize(480, 800);
    }
    void titlesSitOnTheMiddleOfTheWindow()
    {
        QFETCH(QSize, size);
        startListed();
        shell->resize(size);
        // The list's title has the search button on one side only.
        QTRY_COMPARE(titleInkCentre(listView()), size.width() / 2.0);
        // The leading colons pick the free function that takes a shell; inside the class the
        // private member of the same name would hide it.
        QVERIFY(::openDetail(*shell, 0));
        // The detail's has the back button on the other side.
        QTRY_COMPARE(titleInkCentre(shell->navigator(0)->activeView()), size.width() / 2.0);
    }

    void onlyATapThatOpensSomethingMarksItsRow()
    {
        startListed();
        RowWidget* row = listView()->list->rowWidgetAt(1);
        // A row that nobody taps gives the colour of an unmarked edge, so no colour has to be
        // written into the test.
        const QColor plain = edgeColour(listView()->list->rowWidgetAt(2));
        clickInRow(row, QStringLiteral("storeName"));
        QCOMPARE(shell->navigator(0)->length(), 1);
        QCOMPARE(edgeColour(row), plain);

        openDetail(1);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        // The mark stays after going back, so that the user can see which row was opened.
        QVERIFY(edgeColour(listView()->list->rowWidgetAt(1)) != plain);
    }

private:
    // How far, in grey levels, the darkest pixel of each tab's label stands from the bar.
    QList<int> labelInk() const
    {
        // The cast is unchecked: it relies on the shell's tab bar being a NavigationBar, whose
        // labelRect is needed below.
        auto* bar = static_cast<NavigationBar*>(shell->tabBar());
        const QImage image = bar->grab().toImage();
        // The colour of the bar is taken near its lower left corner, where no label is expected.
        const QRgb background = image.pixel(1, image.height() - 2);
        QList<int> ink;
        for (int tab = 0; tab < bar->count(); ++tab) {
            // Cut to the image, since asking for a pixel outside it gives no usable colour.
            const QRect label = bar->labelRect(tab) & image.rect();
            int darkest = 0;
            for (int y = label.top(); y <= label.bottom(); ++y) {
                // Darker than the bar counts as positive: a pixel of grey 40 on a bar of 240 gives
                // 200. Lighter pixels come out negative and lose to the 0 it starts from.
                for (int x = label.left(); x <= label.right(); ++x)
                    darkest = std::max(darkest, qGray(background) - qGray(image.pixel(x, y)));
            }
            ink.append(darkest);
        }
        return ink;
    }
    // The middle of the title's painted letters, in window coordinates.
    static double titleInkCentre(View* view)
    {
        auto* title = view->findChild<QLabel*>(QStringLiteral("viewTitle"));
        const QImage image = title->grab().toImage();
        // The corner pixel stands for the background; anything that differs from it counts as part
        // of a letter, soft edges included.
        const QRgb background = image.pixel(0, 0);
        // Both limits start beyond the opposite side, so the first letter pixel found sets the two
        // of them.
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const int origin = title->mapTo(title->window(), QPoint(0, 0)).x();
        // Within two pixels: the letters' own side bearings differ.
        const double centre = origin + (left + right + 1) / 2.0;
        const double middle = title->window()->width() / 2.0;
        // A centre that is near enough is returned as the exact middle, so that callers can
        // compare with a plain equality. One further off comes back as measured, and the failure
        // message then shows by how much.
        return std::abs(centre - middle) <= 2 ? middle : centre;
    }
    // The colour at a row's leading edge, where a selected row shows its bar.
    static QColor edgeColour(RowWidget* row)
    {
        // One pixel in and halfway down, clear of the row's top and bottom borders.
        return row->grab().toImage().pixelColor(1, row->height() / 2);
    }

    // Location refused: no list until a position arrives.
    void startMuted()
    {
        startShell({.supported = true, .muted = true, .size = tablet, .listed = false});
    }
    void startListed()
    {
        startShell({.size = tablet});
        // Makes sure the rows are there before a case takes one by its number.
        QCOMPARE(listView()->list->count(), 5);
    }
    // Null until the shell has built a popup, so a case that waits for one must test the pointer
    // first.
    AlertPopup* alert() const { return shell->findChild<AlertPopup*>(); }
    void openDetail(int row)
    {
        RowWidget* widget = listView()->list->rowWidgetAt(row);
        // Stops before a missing row is used. As with any check in a helper, it ends the helper
        // and not the case that called it.
        QVERIFY(widget);
        QTest::mouseClick(widget->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        // Counts on the list being the only screen on the first tab: one push takes the stack from
        // 1 to 2.
        QCOMPARE(shell->navigator(0)->length(), 2);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
