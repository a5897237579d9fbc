#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/PlatformId.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QLabel>
#include <QTest>
#include <memory>

namespace {
const QString shippedDirectory = QStringLiteral(":/Assets/data.xml");
const QString locationOffLine = QStringLiteral(
    "Location access is off. Turn on location for Vantel in the device's settings; the hospitals "
    "near you appear as soon as a position arrives.");
} // namespace

// What the list screen says when it has no hospital to show.
class TestEmptyList : public QObject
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

    void mutedSensorSaysHowToTurnLocationOn()
    {
        start(true, true, shippedDirectory);
        QTRY_COMPARE_WITH_TIMEOUT(openAlertMessage(*shell),
            QStringLiteral("Please enable the GPS in phone settings."), waitTimeoutMs);
        QCOMPARE(emptyLine(), locationOffLine);

        // The first position fills the list and the line goes.
        sensor->grant(12.9969291, 77.536892);
        QCOMPARE(listView()->list->count(), 5);
        QCOMPARE(emptyLine(), QString());
    }

    void nothingInRangeNamesTheRadiusAndTheSettingsTab()
    {
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("5"));
        start(false, false, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 0);
        QCOMPARE(emptyLine(),
            QStringLiteral("No hospital lies within 5 km. To look further, raise the search radius "
                           "in the Settings tab."));
        QCOMPARE(openAlertMessage(*shell), QString());
    }

    void emptyDirectorySaysSo()
    {
        start(false, false, fixture(QStringLiteral("empty_directory.xml")));
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 0);
        QCOMPARE(emptyLine(), QStringLiteral("The hospital directory holds no hospitals."));
    }

    void listWithHospitalsHasNoLine()
    {
        start(false, false, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 5);
        QCOMPARE(emptyLine(), QString());
    }

private:
    void start(bool supported, bool muted, const QString& directory)
    {
        sensor = std::make_unique<ScriptedLocationSensor>(supported, muted);
        shell = std::make_unique<Vantel>(sensor.get(), directory);
        shell->resize(800, 1280);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    }
    ListView* listView() const
    {
        auto* view = qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView());
        Q_ASSERT(view);
        return view;
    }
    // The line the user reads on the empty list, or an empty text when none is shown.
    QString emptyLine() const
    {
        const auto* line = listView()->findChild<QLabel*>(QStringLiteral("emptyState"));
        return line && line->isVisible() ? line->text() : QString();
    }

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<ScriptedLocationSensor> sensor;
    std::unique_ptr<Vantel> shell;
};

QTEST_MAIN(TestEmptyList)
#include "tst_emptylist.moc"
