/*
 * Checks how the hospital list starts: the delay, the first import of the directory file, later
 * starts from the stored database, and recovery from a failed or interrupted import. A test
 * creates a ListView with a directory file and waits until Vantel::sts reports that the start is
 * done or an alert appears. It then compares the view's array with what DataBase returns. Each
 * test has its own data directory, so a start counts as the first one unless the test sets up the
 * database itself.
 */
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/List/RowList.h"
#include "Platform/System/TextFileLoader.h"
#include "Services/DataBase.h"
#include "Services/StartUp.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <memory>

class TestListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

    void startUpRunsOnceAfterTheDelay()
    {
        // Begins in detail mode, so that the start has to put the mode back to 1 for the check
        // below to pass.
        ListItem::detailScrnSts = 2;
        QElapsedTimer clock;
        clock.start();
        ListView view(nullptr, shippedDirectory);
        QVERIFY(!view.busyIndicator->isHidden());
        QVERIFY(!QFile::exists(data->dbPath()));
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        // The clock was started before the view was made, so a start after a full delay of 500 ms
        // can never measure less.
        QVERIFY(clock.elapsed() >= 500);
        QCOMPARE(ListItem::detailScrnSts, 1);
        QVERIFY(!view.timer.isActive());
        QVERIFY(view.busyIndicator->isHidden());

        // A later tick must not start the screen again.
        Vantel::sts = false;
        // 600 ms is longer than the delay, so a timer still running would have set the flag again.
        QTest::qWait(600);
        QVERIFY(!Vantel::sts);
    }

    // The list shows what a read of the stored rows gives, in name order, whether it was built
    // beside the import or, for equal names, read back.
    void firstStartStoresTheDirectoryAndProfile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("hospitals");
        QTest::newRow("shipped directory") << shippedDirectory << 5;
        QTest::newRow("numbers as text, empty fields, negative zero")
            << fixture(QStringLiteral("list_awkward_values.xml")) << 4;
        QTest::newRow("two equal names") << fixture(QStringLiteral("list_equal_names.xml")) << 3;
    }
    void firstStartStoresTheDirectoryAndProfile()
    {
        QFETCH(QString, file);
        QFETCH(int, hospitals);
        ListView view(nullptr, file);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        DataBase db;
        QVERIFY(db.dbFileState());
        QCOMPARE(db.selectProfile(QStringLiteral("SELECT * FROM profile")).size(), 6);
        const QList<HospitalEntry> stored
            = db.selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"));
        QCOMPARE(stored.size(), hospitals);
        QCOMPARE(view.array, stored);
        // Equal as numbers, a zero's sign aside.
        for (qsizetype index = 0; index < stored.size(); ++index) {
            // 0.0 and -0.0 compare as equal, so the comparison of the lists would miss a lost
            // sign. The sign bit is compared on its own for that reason.
            QCOMPARE(std::signbit(view.array.at(index).latitude),
                std::signbit(stored.at(index).latitude));
        }
        if (file == shippedDirectory) {
            QCOMPARE(ListView::listArray, stored);
            QCOMPARE(view.list->selectedItem(), QVariant());
            QCOMPARE(view.list->count(), 5);
        }
    }

    void laterStartDoesNotReadTheDirectoryFile()
    {
        setUpShippedDatabase();
        // The broken file serves as a trap: reading it would raise an alert, so five rows and no
        // alert show that the stored rows were used.
        ListView view(nullptr, fixture(QStringLiteral("list_broken.xml")));
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(view.array.size(), 5);
        QCOMPARE(openAlertMessage(view), QString());
    }

    void unreadableDirectoryIsReportedAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << QStringLiteral("/nonexistent/data.xml") << StartUp::directoryUnreadableMessage();
        QTest::newRow("broken XML")
            << fixture(QStringLiteral("list_broken.xml")) << StartUp::directoryInvalidMessage();
        QTest::newRow("repeated id") << fixture(QStringLiteral("list_repeated_id.xml"))
                                     << StartUp::directoryRepeatedIdMessage();
    }
    void unreadableDirectoryIsReportedAndLeavesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        {
            // Has to be announced before the view logs the warning. Message and path are escaped
            // because they may hold characters special to a regular expression, and the pattern
            // stops before the detailed reason, which is left open.
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QRegularExpression::escape(
                    QStringLiteral("vantel: %1 (%2: ").arg(message, file))));
            ListView view(nullptr, file);
            QTRY_VERIFY_WITH_TIMEOUT(!openAlertMessage(view).isEmpty(), waitTimeoutMs);
            QCOMPARE(openAlertMessage(view), message);
            QVERIFY(view.busyIndicator->isHidden());
            QVERIFY(!Vantel::sts);
            // A failed import must leave no usable database behind, or the next start would take
            // it for a finished one and skip the directory.
            QVERIFY(!DataBase().dbFileState());
        }
        // The next start with a good file sets everything up from scratch.
        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        DataBase db;
        QCOMPARE(db.selectTable(QStringLiteral("SELECT * from storeList ORDER BY name")).size(), 5);
        QCOMPARE(db.selectProfile(QStringLiteral("SELECT * FROM profile")).size(), 6);
    }

    void leavingDuringTheFirstStartIsRecovered()
    {
        {
            ListView view(nullptr, shippedDirectory);
            // Starts the load directly instead of waiting for the timer. The view is then
            // destroyed at the end of the block while the loader is still set, as when the user
            // leaves during the import.
            view.loadList();
            QVERIFY(ListView::myLoader);
        }
        QVERIFY(!DataBase().dbFileState());
        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(DataBase().selectTable(QStringLiteral("SELECT * FROM favList")).size(), 0);
        QCOMPARE(view.array.size(), 5);
    }

    void titleAndSearchButton()
    {
        ListView view(nullptr, shippedDirectory);
        QCOMPARE(view.title(), QStringLiteral("Hospitals"));
        QCOMPARE(view.actionContent().size(), 1);
        QCOMPARE(view.actionContent().first()->objectName(), QStringLiteral("searchButton"));
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
