/*
 * Checks the line the list screen shows when it has no hospital, by starting the whole shell in
 * different conditions. Each test prepares its data, starts the shell, waits for an alert or for
 * Vantel::sts, and then compares the row count and the line.
 */
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QLabel>
#include <QTest>

namespace {
// A tablet held upright.
const QSize upright(800, 1280);
const QString locationOffLine = QStringLiteral(
    "Location access is off. Turn on location for Vantel in the device's settings; the hospitals "
    "near you appear as soon as a position arrives.");
} // namespace

// What the list screen says when it has no hospital to show.
class TestEmptyList : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void mutedSensorSaysHowToTurnLocationOn()
    {
        startShell({.supported = true, .muted = true, .size = upright, .listed = false});
        QTRY_COMPARE_WITH_TIMEOUT(openAlertMessage(*shell),
            QStringLiteral("Please enable the GPS in phone settings."), waitTimeoutMs);
        QCOMPARE(emptyLine(), locationOffLine);

        // The first position fills the list and the line goes.
        sensor->grant(12.9969291, 77.536892);
        // No waiting here: the rows must be in place by the time grant returns.
        QCOMPARE(listView()->list->count(), 5);
        QCOMPARE(emptyLine(), QString());
    }

    void nothingInRangeNamesTheRadiusAndTheSettingsTab()
    {
        // The database and the stored radius must be there before the shell starts, or the start
        // would not find the 5 km.
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("5"));
        startShell({.size = upright, .listed = false});
        // The list could also be empty before the start has finished, so a count of 0 means
        // something only after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 0);
        QCOMPARE(emptyLine(),
            QStringLiteral("No hospital lies within 5 km. To look further, raise the search radius "
                           "in the Settings tab."));
        QCOMPARE(openAlertMessage(*shell), QString());
    }

    void emptyDirectorySaysSo()
    {
        startShell({.directory = fixture(QStringLiteral("empty_directory.xml")),
            .size = upright,
            .listed = false});
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 0);
        QCOMPARE(emptyLine(), QStringLiteral("The hospital directory holds no hospitals."));
    }

    void listWithHospitalsHasNoLine()
    {
        startShell({.size = upright, .listed = false});
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->list->count(), 5);
        QCOMPARE(emptyLine(), QString());
    }

private:
    // The line the user reads on the empty list, or an empty text when none is shown.
    QString emptyLine() const
    {
        // The label may be absent or merely hidden; both count as no line, so text left in a
        // hidden label does not reach the comparison.
        const auto* line = listView()->findChild<QLabel*>(QStringLiteral("emptyState"));
        return line && line->isVisible() ? line->text() : QString();
    }
};

QTEST_MAIN(TestEmptyList)
#include "tst_emptylist.moc"
