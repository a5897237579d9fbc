#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/List/RowList.h"
#include "Services/DataBase.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");

// A finished database file at path, as another program could leave it: the four tables, a
// profile and one hospital of its own.
void writeFinishedFile(const QString& path)
{
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& statement : {DataBase::crtStoreTable, DataBase::crtFavTable,
                 DataBase::profileChkBox, DataBase::crtProfileTable})
            QVERIFY(query.exec(statement));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO profile VALUES ('*Search Radius', '200')")));
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO storeList (id, name, address, imgUrl, latitude, longitude, rating) VALUES "
            "(7, 'Made Elsewhere', '1 Other Road', 'Assets/hosp_1.jpg', 12.97, 77.59, 3)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// What a timer ticking on the UI thread saw of the data directory while a start-up ran.
struct Watch
{
    int ticks = 0;
    int ticksWhileStoring = 0;
    qint64 firstSetUpSeenMs = -1;
    qint64 firstFileSeenMs = -1;
};

QStringList setUpFiles(const QString& dbPath)
{
    QStringList found;
    for (const QString& name :
        {dbPath + QStringLiteral(".setup"), dbPath + QStringLiteral(".setup-journal")})
        if (QFile::exists(name))
            found.append(name);
    return found;
}
} // namespace

// A first start sets up and imports while the start delay runs, apart from storeDB.db, off the
// UI thread; storeDB.db appears only when the delay has ended, whole.
class TestEarlyFirstRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

    // The timer keeps ticking while the rows are stored: the UI thread is free, and the work
    // begins before the delay ends. A file a start cut short left is made anew.
    void theImportRunsDuringTheDelayWhileTheScreenStaysLive_data()
    {
        QTest::addColumn<bool>("leftBefore");
        QTest::newRow("nothing there") << false;
        QTest::newRow("a set-up left by a start cut short") << true;
    }
    void theImportRunsDuringTheDelayWhileTheScreenStaysLive()
    {
        QFETCH(bool, leftBefore);
        const QString directory = data->path() + QStringLiteral("/directory.xml");
        constexpr int hospitals = 60000;
        QVERIFY(writeDirectoryAtReference(directory, hospitals, 5));
        const QString dbPath = data->dbPath();
        if (leftBefore) {
            for (const QString& suffix :
                {QStringLiteral(".setup"), QStringLiteral(".setup-journal")}) {
                QFile left(dbPath + suffix);
                QVERIFY(left.open(QIODevice::WriteOnly));
                left.write(QByteArray(5000, 'x'));
            }
        }
        const QString journal = dbPath + QStringLiteral(".setup-journal");
        Watch watch;
        QElapsedTimer clock;
        QTimer ticker;
        ticker.setInterval(2);
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++watch.ticks;
            if (QFile::exists(journal))
                ++watch.ticksWhileStoring;
            if (watch.firstSetUpSeenMs < 0 && QFile::exists(dbPath + QStringLiteral(".setup")))
                watch.firstSetUpSeenMs = clock.elapsed();
            if (watch.firstFileSeenMs < 0 && QFile::exists(dbPath))
                watch.firstFileSeenMs = clock.elapsed();
        });
        clock.start();
        ticker.start();
        ListView view(nullptr, directory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        ticker.stop();

        QVERIFY2(watch.ticksWhileStoring >= 3,
            qPrintable(QStringLiteral("%1 of %2 ticks came while the rows were stored")
                           .arg(watch.ticksWhileStoring)
                           .arg(watch.ticks)));
        QVERIFY2(watch.firstSetUpSeenMs >= 0 && watch.firstSetUpSeenMs < 500,
            qPrintable(
                QStringLiteral("set-up first seen after %1 ms").arg(watch.firstSetUpSeenMs)));
        // storeDB.db appears, listed, once the delay has ended.
        QVERIFY2(watch.firstFileSeenMs < 0 || watch.firstFileSeenMs >= 500,
            qPrintable(QStringLiteral("storeDB.db seen after %1 ms").arg(watch.firstFileSeenMs)));
        QVERIFY(clock.elapsed() >= 500);

        QCOMPARE(view.list->count(), hospitals);
        QCOMPARE(rawRows(dbPath, QStringLiteral("SELECT count(*) FROM storeList"))
                     .value(0)
                     .value(0)
                     .toInt(),
            hospitals);
        QCOMPARE(rawRows(dbPath, QStringLiteral("SELECT count(*) FROM profile"))
                     .value(0)
                     .value(0)
                     .toInt(),
            6);
        QCOMPARE(setUpFiles(dbPath), QStringList());
    }

    // Another program made storeDB.db during the delay: that file is the one listed, and what
    // was set up apart goes.
    void aFileMadeDuringTheDelayIsTheOneOpened()
    {
        const QTemporaryDir elsewhere;
        const QString made = elsewhere.filePath(QStringLiteral("made.db"));
        writeFinishedFile(made);
        const QString dbPath = data->dbPath();
        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(!setUpFiles(dbPath).isEmpty(), waitTimeoutMs);
        QVERIFY(view.timer.isActive());
        QVERIFY(QFile::copy(made, dbPath));
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(view.list->count(), 1);
        const QList<QVariantList> stored
            = rawRows(dbPath, QStringLiteral("SELECT name FROM storeList"));
        QCOMPARE(stored, QList<QVariantList>({{QStringLiteral("Made Elsewhere")}}));
        QTRY_COMPARE_WITH_TIMEOUT(setUpFiles(dbPath), QStringList(), waitTimeoutMs);
    }

    // A later start finds a set-up that a start cut short left once, beside the file made since:
    // it goes, and the file is listed as it is.
    void aSetUpLeftBesideAFinishedFileGoes()
    {
        setUpShippedDatabase();
        resetClassWideState();
        const QString dbPath = data->dbPath();
        QFile left(dbPath + QStringLiteral(".setup"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(QByteArray(5000, 'x'));
        left.close();
        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(view.list->count(), 5);
        QCOMPARE(setUpFiles(dbPath), QStringList());
    }

    // The screen goes while the rows are being stored: nothing is left, and the next start
    // sets everything up.
    void leavingWhileStoringLeavesNothing()
    {
        const QString directory = data->path() + QStringLiteral("/directory.xml");
        QVERIFY(writeDirectoryAtReference(directory, 60000, 5));
        const QString dbPath = data->dbPath();
        {
            ListView view(nullptr, directory);
            QTRY_VERIFY_WITH_TIMEOUT(
                QFile::exists(dbPath + QStringLiteral(".setup-journal")), waitTimeoutMs);
        }
        QVERIFY(!QFile::exists(dbPath));
        QCOMPARE(setUpFiles(dbPath), QStringList());

        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(view.list->count(), 5);
        QCOMPARE(setUpFiles(dbPath), QStringList());
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestEarlyFirstRun)
#include "tst_earlyfirstrun.moc"
