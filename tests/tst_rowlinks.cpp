/*
 * Taps icons in rows of the running list screen and checks which link comes out and whether an
 * alert follows. A case first chooses who receives links, either a LinkCapture that records them
 * or a function set on LinkOpener that refuses them, and then starts the shell through
 * startListed. The tap helper finds an icon by its object name, and the outcome is read from the
 * recorded links or from openAlertMessage. The covered-list case calls LinkOpener directly instead
 * of tapping.
 */
#include "LinkCapture.h"
#include "PlaceholderView.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "BuildSettings.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Services/Links.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QTest>
#include <QUrl>

// The links a list row hands to the system, seen from the list screen.
class TestRowLinks : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { beginCase(); }
    void cleanup()
    {
        endCase();
        // The opener is static and outlives a case. One function installed below refers to a local
        // list, so it must not stay set once that case returns.
        LinkOpener::setSystemOpener({});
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

        // A fix changes only the front of the query: saddr=12.9969291,-77.5& now comes before the
        // same daddr.
        sensor->deliver(12.9969291, -77.5);
        // Otherwise the link of the first tap would still be in the list compared below.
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
        // The expected scheme is read from the configured address, so the row holds for whichever
        // scheme the build uses.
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
            // Comparing the whole list later also proves that one tap tries one link and does not
            // repeat it after the refusal.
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
        // The tap helper needs the list as the active view, so with another view on top the link
        // is opened directly.
        QVERIFY(!LinkOpener::open(Links::telephone()));
        QCOMPARE(openAlertMessage(*shell), QString());
    }

private:
    void startListed()
    {
        // Allowed but without a fix yet: the list is built at once and the position is unset.
        startShell({.supported = true});
        // NaN stands for a position that is not set.
        QVERIFY(qIsNaN(ListView::curLat));
    }
    void tap(int row, const char* icon)
    {
        // The active view must be the list, and the row must be close enough to the visible part
        // to have a widget.
        auto* list = qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView())->list;
        RowWidget* widget = list->rowWidgetAt(row);
        QVERIFY(widget);
        auto* target = widget->findChild<TapIcon*>(QString::fromLatin1(icon));
        QVERIFY2(target, icon);
        QTest::mouseClick(target, Qt::LeftButton);
    }
};

QTEST_MAIN(TestRowLinks)
#include "tst_rowlinks.moc"
