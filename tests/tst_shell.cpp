#include "LinkCapture.h"
#include "TestSupport.h"

#include "Platform/AlertPopup.h"
#include "Platform/BusyIndicator.h"
#include "Platform/PlatformId.h"
#include "Platform/RowList.h"
#include "Platform/ScriptedLocationSensor.h"
#include "Platform/TapIcon.h"
#include "Platform/ViewNavigator.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {
constexpr int startTimeoutMs = 5000;
const QString shippedDirectory = QStringLiteral(":/Assets/data.xml");

// A screen with a navigation control of its own.
class OwnNavigationView : public View
{
public:
    OwnNavigationView()
    {
        auto* own = new QPushButton(QStringLiteral("Own"), this);
        own->setObjectName(QStringLiteral("ownControl"));
        setNavigationContent({own});
    }
};
} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        PlatformId::setOverride(QStringLiteral("LNX"));
    }
    void cleanup()
    {
        shell.reset();
        sensor.reset();
        PlatformId::setOverride(std::nullopt);
        data.reset();
    }

    void tabsAreLockedUntilTheFirstList()
    {
        start(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), startTimeoutMs);
        QCOMPARE(alert()->message(), QStringLiteral("Please enable the GPS in phone settings."));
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

        sensor->deliver(12.9969291, 77.536892);
        QVERIFY(Vantel::sts);
        tapTab(*shell, 2);
        QCOMPARE(shell->selectedIndex(), 2);
        sensor->deliver(51.5, -0.12);
        tapTab(*shell, 0);
        QCOMPARE(shell->selectedIndex(), 0);
    }

    void tabSelectedInCodeIsNotRefused()
    {
        start(true, true);
        QVERIFY(!Vantel::sts);
        shell->setSelectedIndex(3);
        QCOMPARE(shell->selectedIndex(), 3);
        QVERIFY(shell->navigator(3)->activeView());
        QVERIFY(!shell->navigator(0)->activeView());
    }

    void backButtonFollowsPushedScreens()
    {
        startListed();
        QVERIFY(listView()->navigationContent().isEmpty());
        openDetail(0);
        View* detail = shell->navigator(0)->activeView();
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});
        QVERIFY(shell->backButton->isVisible());

        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 1);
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
        QVERIFY(detail != listViewOrNull());
        QCOMPARE(detail->navigationContent(), QList<QWidget*> {shell->backButton});
        QVERIFY(shell->backButton->isVisible());
    }

    void screenWithItsOwnNavigationNeverGetsTheBackButton()
    {
        startListed();
        shell->navigator(0)->pushView([] { return new OwnNavigationView; });
        View* own = shell->navigator(0)->activeView();
        QCOMPARE(own->navigationContent().size(), 1);
        QCOMPARE(own->navigationContent().first()->objectName(), QStringLiteral("ownControl"));
        tapTab(*shell, 2);
        tapTab(*shell, 0);
        own = shell->navigator(0)->activeView();
        QCOMPARE(own->navigationContent().size(), 1);
        QCOMPARE(own->navigationContent().first()->objectName(), QStringLiteral("ownControl"));
        QVERIFY(!shell->backButton->isVisible());
    }

    void androidHasNoBackButton()
    {
        PlatformId::setOverride(QStringLiteral("AND"));
        startListed();
        openDetail(0);
        QVERIFY(shell->navigator(0)->activeView()->navigationContent().isEmpty());
        QVERIFY(!shell->backButton->isVisible());
        tapTab(*shell, 2);
        tapTab(*shell, 0);
        QVERIFY(shell->navigator(0)->activeView()->navigationContent().isEmpty());
    }

    void keptAliveListSurvivesPushAndPop()
    {
        startListed();
        QPointer<View> list = listView();
        QVERIFY(list->keepAlive());
        QTest::mouseClick(
            list->findChild<QAbstractButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 2);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list);
        QCOMPARE(shell->navigator(0)->activeView(), list.data());
        QVERIFY(listView()->busyIndicator->isHidden());
        QVERIFY(!listView()->timer.isActive());
        QCOMPARE(listView()->list->count(), 5);

        tapTab(*shell, 2);
        tapTab(*shell, 0);
        QCOMPARE(shell->navigator(0)->activeView(), list.data());
    }

    void mutedListIsBuiltAgainWithItsAlert()
    {
        start(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), startTimeoutMs);
        QTest::mouseClick(
            alert()->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        QPointer<View> first = listView();
        QTest::mouseClick(
            first->findChild<QAbstractButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
        QTRY_VERIFY(!first);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QVERIFY(listView());
        QVERIFY(!listView()->busyIndicator->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isOpen(), startTimeoutMs);
        QCOMPARE(alert()->message(), QStringLiteral("Please enable the GPS in phone settings."));
    }

    void arrowOpensThatRowsHospitalAndNothingElseDoes()
    {
        startListed();
        const HospitalEntry second = ListView::listArray.at(1);
        openDetail(1);
        QCOMPARE(shell->navigator(0)->activeView()->data().value<HospitalEntry>(), second);
        QVERIFY(!ListItem::detailNavImg);
        QTest::mouseClick(shell->backButton, Qt::LeftButton);

        RowWidget* row = listView()->list->rowWidgetAt(1);
        for (const char* name : {"storeName", "storeImage", "ratingImage"}) {
            clickInRow(row, QString::fromLatin1(name));
            QCOMPARE(shell->navigator(0)->length(), 1);
        }
        clickInRow(row, QStringLiteral("ambulanceIcon"));
        QCOMPARE(shell->navigator(0)->length(), 1);
        QCOMPARE(listView()->list->selectedIndex(), 1);
    }

    void bookingWithoutAFirstNameAlerts_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("alerts");
        QTest::newRow("no first name brings the alert") << "" << true;
        QTest::newRow("a first name opens the booking page") << "Joe" << false;
    }
    void bookingWithoutAFirstNameAlerts()
    {
        QFETCH(QString, firstName);
        QFETCH(bool, alerts);
        setUpShippedDatabase();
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
        QCOMPARE(capture.links.size(), alerts ? 0 : 1);
        QCOMPARE(shell->navigator(0)->length(), 1);
    }

private:
    void start(bool supported, bool muted)
    {
        sensor = std::make_unique<ScriptedLocationSensor>(supported, muted);
        shell = std::make_unique<Vantel>(sensor.get(), shippedDirectory);
        shell->resize(1024, 768);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    }
    void startListed()
    {
        start(false, false);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, startTimeoutMs);
        QCOMPARE(listView()->list->count(), 5);
    }
    ListView* listViewOrNull() const
    {
        return qobject_cast<ListView*>(shell->navigator(0)->activeView());
    }
    ListView* listView() const
    {
        ListView* view = listViewOrNull();
        Q_ASSERT(view);
        return view;
    }
    AlertPopup* alert() const { return shell->findChild<AlertPopup*>(); }
    void openDetail(int row)
    {
        RowWidget* widget = listView()->list->rowWidgetAt(row);
        QVERIFY(widget);
        QTest::mouseClick(widget->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        QCOMPARE(shell->navigator(0)->length(), 2);
    }

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<ScriptedLocationSensor> sensor;
    std::unique_ptr<Vantel> shell;
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
