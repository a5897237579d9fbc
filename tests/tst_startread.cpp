/*
 * Checks that a ListView opened on a filled database ends up showing exactly the rows that a
 * direct query returned beforehand, whether its start-up runs after the delay, at once, or after a
 * background read that met a locked file. A test adds rows through a second connection, resets the
 * DataBase state and only then builds the view, so the order of these steps matters. Both tests
 * wait for Vantel::sts before they compare the list, and use the global thread pool's active count
 * to tell that the background read is over.
 */
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/List/RowList.h"
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");
const QString holderName = QStringLiteral("test-holder");

enum class Start { AfterTheDelay, AtOnce, HeldWhileReadAhead };

// More hospitals than the shipped five, near the fixed reference point, so that a read ahead
// is still running when a start-up is run at once.
void addHospitals(int count)
{
    // The connection stays registered under holderName after this function returns. The test
    // fetches it again by that name to lock the file, and cleanup removes it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
    db.setDatabaseName(DataBase().filePath());
    QVERIFY(db.open());
    // One transaction spans all the rows, because SQLite would otherwise commit each insert by
    // itself, which is slow for 3000 of them.
    QVERIFY(db.transaction());
    QSqlQuery insert(db);
    QVERIFY(insert.prepare(QStringLiteral(
        "INSERT INTO storeList (id, name, address, imgUrl, latitude, longitude, rating) "
        "VALUES (?, ?, ?, 'Assets/hosp_1.jpg', ?, ?, 3)")));
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(1000 + i);
        // Names count down while ids count up: with 3000 rows, id 1000 is "Added 03000" and id
        // 3999 is "Added 00001". The zero padding makes text order equal number order, so sorting
        // by name reverses the order of insertion.
        insert.addBindValue(QStringLiteral("Added %1").arg(count - i, 5, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("%1 Main Road").arg(i));
        insert.addBindValue(12.99 + (i % 50) * 0.01);
        insert.addBindValue(77.53 + (i % 70) * 0.01);
        QVERIFY(insert.exec());
    }
    QVERIFY(db.commit());
}
} // namespace

Q_DECLARE_METATYPE(Start)

// A later start reads the directory during the start delay on a worker thread; what the list
// screen then shows is what the file holds, however the read went.
class TestStartRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
    }
    void cleanup()
    {
        // The connection goes before the folder that holds its file. No query may still use it
        // here, which is why the test resets its own held query.
        QSqlDatabase::removeDatabase(holderName);
        data.reset();
    }

    void aLaterStartListsWhatTheFileHolds_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<int>("added");
        QTest::newRow("shipped hospitals, after the delay") << Start::AfterTheDelay << 0;
        QTest::newRow("many hospitals, after the delay") << Start::AfterTheDelay << 3000;
        QTest::newRow("many hospitals, start-up run at once") << Start::AtOnce << 3000;
        QTest::newRow("file held by another while read ahead") << Start::HeldWhileReadAhead << 3000;
    }
    void aLaterStartListsWhatTheFileHolds()
    {
        QFETCH(Start, start);
        QFETCH(int, added);
        addHospitals(added);
        const QList<HospitalEntry> stored = DataBase().selectTable(allByName);
        QCOMPARE(stored.size(), 5 + added);
        DataBase::resetForTests();

        std::unique_ptr<QSqlQuery> held;
        if (start == Start::HeldWhileReadAhead) {
            held = std::make_unique<QSqlQuery>(QSqlDatabase::database(holderName));
            QVERIFY(held->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        ListView view(nullptr, QString());
        view.resize(800, 600);
        view.show();
        if (held) {
            // The read ahead finds the file held and gives up; the start-up reads it itself.
            QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
            QVERIFY(held->exec(QStringLiteral("ROLLBACK")));
            held.reset();
        }
        if (start == Start::AtOnce) {
            view.loadList();
            // The read still running is let end without waiting for it here.
            QVERIFY(!Vantel::sts);
            QCOMPARE(view.list->count(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);

        QCOMPARE(view.array, stored);
        // The expected rows are picked with the view's own calculator from the list sorted by
        // name, so this comparison covers order as well as content.
        QList<HospitalEntry> inRange;
        for (const HospitalEntry& entry : stored) {
            if (view.distCalObj.calDistance(entry.latitude, entry.longitude))
                inRange.append(entry);
        }
        QCOMPARE(ListView::listArray, inRange);
        QCOMPARE(view.list->count(), int(inRange.size()));
        const auto* first = qobject_cast<ListItem*>(view.list->rowWidgetAt(0));
        QVERIFY(first);
        QCOMPARE(first->storeName->text(), inRange.first().name());
        QCOMPARE(openAlertMessage(view), QString());
    }

    void leavingDuringTheDelayLeavesTheReadToEndAlone()
    {
        addHospitals(3000);
        DataBase::resetForTests();
        // No events are processed between building and destroying these views, so a read that one
        // of them began can outlive it.
        for (int round = 0; round < 5; ++round)
            std::make_unique<ListView>(nullptr, QString()).reset();
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        ListView view(nullptr, QString());
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(view.array.size(), 3005);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestStartRead)
#include "tst_startread.moc"
