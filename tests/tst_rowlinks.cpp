#include "LinkCapture.h"
#include "PlaceholderView.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "BuildSettings.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Platform/System/PlatformId.h"
#include "Services/Links.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QTest>
#include <QUrl>
#include <memory>

namespace {
const QString shippedDirectory = QStringLiteral(":/Assets/data.xml");
} // namespace

// The links a list row hands to the system, seen from the list screen.
class TestRowLinks : public QObject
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
        LinkOpener::setSystemOpener({});
        PlatformId::setOverride(std::nullopt);
        data.reset();
    }

    void directionsStartFromThePositionOnceThereIsOne()
    {
        LinkCapture capture;
        startListed();
        const HospitalEntry hospital = ListView::listArray.at(0);
        const QString destination = QStringLiteral("daddr=") + Links::numberText(hospital.latitude)
            + QLatin1Char(',') + Links::numberText(hospital.longitude);
        const QString service = QString::fromUtf8(BuildSettings::directionsUrl);

        // Before the first fix the directions page starts from the device's own position.
        tap(0, "routeIcon");
        QCOMPARE(capture.links, QStringList {service + QStringLiteral("/maps?") + destination});

        sensor->deliver(12.9969291, -77.5);
        capture.links.clear();
        tap(0, "routeIcon");
        QCOMPARE(capture.links,
            QStringList {service + QStringLiteral("/maps?saddr=12.9969291,-77.5&") + destination});
    }

    void linkNobodyOpensBringsAnAlert_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("message");
        QTest::newRow("SMS without a messages app")
            << "smsIcon"
            << "sms"
            << "There is no application for messages on this device.";
        QTest::newRow("phone without a dialler")
            << "phoneIcon"
            << "tel"
            << "There is no application for phone calls on this device.";
        QTest::newRow("directions without a browser")
            << "routeIcon" << QUrl(QString::fromUtf8(BuildSettings::directionsUrl)).scheme()
            << "There is no application for the web on this device.";
        QTest::newRow("booking without a browser")
            << "calIcon" << QUrl(QString::fromUtf8(BuildSettings::bookingUrl)).scheme()
            << "There is no application for the web on this device.";
    }
    void linkNobodyOpensBringsAnAlert()
    {
        QFETCH(QString, icon);
        QFETCH(QString, scheme);
        QFETCH(QString, message);
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*First Name"), QStringLiteral("Joe"));
        QStringList refused;
        LinkOpener::setSystemOpener([&refused](const QUrl& url) {
            refused.append(url.scheme());
            return false;
        });
        startListed();

        tap(0, qPrintable(icon));
        QCOMPARE(refused, QStringList {scheme});
        QCOMPARE(openAlertMessage(*shell), message);
        QCOMPARE(shell->navigator(Vantel::listTab)->length(), 1);
    }

    void openedLinkBringsNoAlert()
    {
        LinkCapture capture;
        startListed();
        tap(0, "phoneIcon");
        QCOMPARE(capture.links.size(), 1);
        QCOMPARE(openAlertMessage(*shell), QString());
    }

    void coveredListLeavesTheAlertToTheScreenOnTop()
    {
        LinkOpener::setSystemOpener([](const QUrl&) { return false; });
        startListed();
        shell->navigator(Vantel::listTab)
            ->pushView(PlaceholderView::factory(QStringLiteral("Hospital Info")));
        QVERIFY(!LinkOpener::open(Links::telephone()));
        QCOMPARE(openAlertMessage(*shell), QString());
    }

private:
    void startListed()
    {
        // Allowed but without a fix yet: the list is built at once and the position is unset.
        sensor = std::make_unique<ScriptedLocationSensor>(true, false);
        shell = std::make_unique<Vantel>(sensor.get(), shippedDirectory);
        shell->resize(1280, 800);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QVERIFY(qIsNaN(ListView::curLat));
    }
    void tap(int row, const char* icon)
    {
        auto* list = qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView())->list;
        RowWidget* widget = list->rowWidgetAt(row);
        QVERIFY(widget);
        auto* target = widget->findChild<TapIcon*>(QString::fromLatin1(icon));
        QVERIFY2(target, icon);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<ScriptedLocationSensor> sensor;
    std::unique_ptr<Vantel> shell;
};

QTEST_MAIN(TestRowLinks)
#include "tst_rowlinks.moc"
