/*
 * Runs the built app as a separate process, offscreen and on temporary directories, and judges it
 * from outside by its exit code, output, screenshots and database file. runTour() lets the app run
 * to its own end, and verifyCompleteDatabase() then reads the file it left. The tests that end the
 * app themselves start it without a tour, wait until it runs and send it a signal.
 */
#include "TestSupport.h"
#include "WaitTimeout.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The tour's map must not reach a real tile server; nothing listens on port 1.
    env.insert(
        QStringLiteral("VANTEL_TILE_URL"), QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"));
    return env;
}

// Runs the app through its screen tour, which ends once the hospital list is built.
int runTour(const QString& dataDir, const QString& tourDir, QByteArray* output = nullptr,
    const QStringList& options = {})
{
    QProcess app;
    app.setProcessEnvironment(offscreen());
    app.start(QStringLiteral(VANTEL_APP),
        QStringList {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--position-source"),
            QStringLiteral("none"), QStringLiteral("--tour"), tourDir}
            + options);
    // A run that did not start, ran out of time or crashed gives -1, so comparing with 0 covers
    // these cases too. After a timeout the QProcess destructor kills the app.
    if (!app.waitForFinished(waitTimeoutMs))
        return -1;
    if (output)
        *output = app.readAllStandardOutput();
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

qint64 scalar(const QString& dbPath, const QString& sql)
{
    // A failed query or an empty result ends in -1, which no count() can give, so it is not
    // mistaken for a count of 0.
    return rawRows(dbPath, sql).value(0).value(0, -1).toLongLong();
}

void verifyCompleteDatabase(const QString& dataDir)
{
    const QString db = QDir(dataDir).filePath(QStringLiteral("storeDB.db"));
    QVERIFY(QFile::exists(db));
    QCOMPARE(scalar(db,
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                "name IN ('storeList','favList','profileChkBox','profile')")),
        4);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM storeList")), 5);
    // Five distinct ids in five rows show that no hospital was imported twice.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(DISTINCT id) FROM storeList")), 5);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM profile")), 6);
    // typeof() tells how SQLite stored a value: a search radius kept as an integer would bring
    // this count below 6.
    QCOMPARE(
        scalar(db, QStringLiteral("SELECT count(*) FROM profile WHERE typeof(value)='text'")), 6);
}
} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRunFillsAnEmptyDataDirectory()
    {
        QTemporaryDir dir;
        QByteArray output;
        // Neither the data directory nor the tour directory exists yet, so the app has to make
        // both.
        QCOMPARE(runTour(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("tour")),
                     &output),
            0);
        verifyCompleteDatabase(dir.filePath(QStringLiteral("data")));
        const QString listShot = dir.filePath(QStringLiteral("tour/list.png"));
        QVERIFY(QFile::exists(listShot));
        QVERIFY(output.contains(listShot.toUtf8()));
    }

    void tourShotsTakeTheWindowSize_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("shotSize");
        QTest::newRow("a desktop window by default") << QStringList {} << QSize(1280, 800);
        // Shots are measured in device pixels: at 320 dpi the 360x640 window doubles to 720x1280.
        QTest::newRow("a 320 dpi phone held upright")
            << QStringList {"--window", "360x640", "--density", "320"} << QSize(720, 1280);
    }
    void tourShotsTakeTheWindowSize()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, shotSize);
        QTemporaryDir dir;
        QCOMPARE(runTour(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("tour")),
                     nullptr, options),
            0);
        for (const char* screen : {"list", "detail", "settings", "alert"}) {
            const QImage shot(dir.filePath(QStringLiteral("tour/%1.png").arg(screen)));
            // A shot that is missing or unreadable loads as an empty image of size 0x0 and fails
            // here as well.
            QCOMPARE(shot.size(), shotSize);
        }
    }

    // A line a user reads keeps its text whatever category it goes through; the message pattern
    // of the environment still decides.
    void aStartUpLinePrintsAsTheUserReadsIt_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("lineStart");
        QTest::newRow("as the user reads it") << QString() << "vantel: ";
        QTest::newRow("with the category the environment asks for") << "%{category}| %{message}"
                                                                    << "vantel.db| vantel: ";
    }
    void aStartUpLinePrintsAsTheUserReadsIt()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, lineStart);
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dataDir));
        const QString db = QDir(dataDir).filePath(QStringLiteral("storeDB.db"));
        QFile damaged(db);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // These bytes hold no SQLite header, so the app finds the file damaged and says so as it
        // starts.
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();

        QProcessEnvironment env = offscreen();
        // The row without a pattern would otherwise take over the pattern of whoever runs the
        // tests.
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        if (!pattern.isEmpty())
            env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), pattern);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VANTEL_APP),
            {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--position-source"),
                QStringLiteral("none")});
        QVERIFY(app.waitForStarted());
        // Only the start of the line is fixed, up to the opening bracket; the reason that follows
        // may vary.
        const QByteArray expected = (lineStart + db + QStringLiteral(" is damaged (")).toUtf8();
        QByteArray errors;
        // Output may arrive in pieces, so each call adds what has come and searches the whole text
        // again for a complete line start.
        const auto printed = [&] {
            errors += app.readAllStandardError();
            const QList<QByteArray> lines = errors.split('\n');
            return std::any_of(lines.begin(), lines.end(),
                [&](const QByteArray& line) { return line.startsWith(expected); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(printed(), errors.constData(), waitTimeoutMs);
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(waitTimeoutMs));
    }

    void killedAtAnyMomentLeavesARecoverableDatabase_data()
    {
        QTest::addColumn<int>("killAfterMs");
        QTest::addColumn<int>("sig");
        for (int ms : {0, 300, 500, 530, 560, 600, 700, 900}) {
            // SIGKILL gives the app no chance to clean up, while SIGTERM is a signal that a
            // process may handle; the file must be recoverable after both.
            QTest::addRow("SIGKILL after %d ms", ms) << ms << int(SIGKILL);
            QTest::addRow("SIGTERM after %d ms", ms) << ms << int(SIGTERM);
        }
    }
    void killedAtAnyMomentLeavesARecoverableDatabase()
    {
        QFETCH(int, killAfterMs);
        QFETCH(int, sig);
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        QProcess app;
        app.setProcessEnvironment(offscreen());
        app.start(QStringLiteral(VANTEL_APP),
            {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--position-source"),
                QStringLiteral("none")});
        QVERIFY(app.waitForStarted());
        // The moment of the interruption is the point of this test.
        QTest::qWait(killAfterMs);
        ::kill(pid_t(app.processId()), sig);
        // Only the end of the process is awaited. Its exit status is not checked, because the
        // signal may have ended it.
        QVERIFY(app.waitForFinished(waitTimeoutMs));

        // The second start meets whatever the first one left, from no file at all to a finished
        // database, and must end with one complete set of rows.
        QCOMPARE(runTour(dataDir, dir.filePath(QStringLiteral("tour"))), 0);
        verifyCompleteDatabase(dataDir);
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
