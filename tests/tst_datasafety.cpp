/*
 * Puts database files, data directories and lock files into good, partial, damaged or blocked
 * states, starts the program on them, and checks what the user is told and what is left on disk.
 * Most tests prepare the directory, then run a ListView in this process or the built app as a
 * child process. Results come from the alert text, Vantel::sts, standard error and the file
 * itself, read over a connection separate from the app's. Expected warnings are registered before
 * the start that prints them. Obstacles such as a lock, a full disk or write protection are undone
 * by destructors, so their scope decides how long the obstacle lasts.
 */
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WaitTimeout.h"
#include "WriteProtected.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/Controls/TitleButton.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/RefusalWindow.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/DataDirLock.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/StartUp.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The stamp is yyyyMMdd-HHmmss, the same form setAsideNeverOverwrites gives its decoys. Both ends
// are anchored, so a name with anything after the seconds, such as a kept journal, does not match.
const QRegularExpression damagedName(QStringLiteral("^storeDB\\.db\\.damaged-\\d{8}-\\d{6}$"));

// Whatever a prepared case must keep alive until its test ends; null when the case cannot be
// prepared on this machine.
using Guard = std::shared_ptr<void>;
using Prepare = std::function<Guard(const FreshDataDir&)>;

// For cases with nothing to undo. The pointer must not be null, because startUpMessages takes a
// null Guard as a case it has to skip.
Guard nothingToKeep()
{
    return std::make_shared<int>(0);
}

// A file that cannot be opened and an empty file both give an empty array. Where the difference
// matters the caller asks separately, as startUpMessages does with hadFile.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // WriteOnly creates the file or empties an existing one. A failed check here marks the test as
    // failed but returns from this helper alone; the calling test runs on.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

void overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    // ReadWrite keeps the bytes around the patched stretch, where WriteOnly would cut the file to
    // nothing first. The size stays the same as long as the patch ends inside the file.
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(file.errorString()));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

qint64 scalar(const QString& dbPath, const QString& sql)
{
    // The first column of the first row. With no row, value(0) is an empty list and the result is
    // -1, so a missing table or a failed query differs from a count of 0, and polling callers can
    // go on trying.
    return rawRows(dbPath, sql).value(0).value(0, -1).toLongLong();
}

QStringList damagedFiles(const QString& dir)
{
    // The trailing star also takes in a journal kept beside a damaged file, so a result of one
    // entry says that no such journal was kept.
    return QDir(dir).entryList({QStringLiteral("storeDB.db.damaged-*")}, QDir::Files, QDir::Name);
}

// A used database: the shipped directory, hospital 3 starred, the first name changed.
void setUpUsedDatabase()
{
    setUpShippedDatabase();
    DataBase db;
    // Table 2 is favList: finishedFileIsKeptWithoutItsMark later finds id 3 there.
    db.insertTable(2, db.mapselect(3).value(0));
    setProfileValue(QStringLiteral("*First Name"), QStringLiteral("Asha"));
    DataBase::resetForTests();
}

// Runs a statement on a connection of the test's own (rawRows gives no rows for it).
void runRaw(const QString& dbPath, const QString& statement)
{
    rawRows(dbPath, statement);
}

// Keeps the directory write-protected while the guard lives; none when this machine cannot.
Guard writeProtected(const QString& path)
{
    // A shared_ptr<void> made from this pointer keeps the original deleter, so dropping the Guard
    // still runs the WriteProtected destructor.
    auto guard = std::make_shared<WriteProtected>(path);
    return guard->applied ? guard : nullptr;
}

// Another program holding the database in an exclusive transaction.
class OtherHolder
{
public:
    // The connection is kept in Qt's registry under its name, not in a member, so the destructor
    // can fetch it again. If the open or the BEGIN fails, holding stays false and the caller has
    // to drop the case.
    explicit OtherHolder(const QString& dbPath)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        if (db.open())
            holding = QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~OtherHolder()
    {
        {
            // The false argument fetches the connection without opening it if it is closed. The
            // inner block ends the life of this handle before removeDatabase, which warns about a
            // connection that is still in use.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    bool holding = false;

private:
    const QString name = QStringLiteral("other-holder");
};

QProcessEnvironment offscreen()
{
    // The child inherits this process's environment; insert replaces a value already set there, so
    // a developer's own platform or tile setting does not reach the app.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The tour's map must not reach a real tile server; nothing listens on port 1.
    env.insert(
        QStringLiteral("VANTEL_TILE_URL"), QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"));
    return env;
}

// Returns without waiting, so callers follow with waitForStarted or waitForFinished. Without a
// tour directory the app stays up until it is signalled; tests that expect it to end by itself
// pass one.
void startApp(QProcess& app, const QString& dataDir, const QString& tourDir = QString(),
    const QStringList& more = {})
{
    QStringList arguments = QStringList {QStringLiteral("--data-dir"), dataDir,
                                QStringLiteral("--position-source"), QStringLiteral("none")}
        + more;
    if (!tourDir.isEmpty())
        arguments << QStringLiteral("--tour") << tourDir;
    app.setProcessEnvironment(offscreen());
    app.start(QStringLiteral(VANTEL_APP), arguments);
}

// The counts are those of a finished set-up from the shipped directory: 5 hospitals and 6 profile
// rows, with mark 1. A file whose profile holds a different number of rows cannot be checked with
// this, even when it is sound. A failed comparison returns from here, not from the calling test.
void verifyWholeDatabase(const QString& dbPath)
{
    QCOMPARE(scalar(dbPath,
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                "name IN ('storeList','favList','profileChkBox','profile')")),
        4);
    QCOMPARE(scalar(dbPath, QStringLiteral("SELECT count(*) FROM storeList")), 5);
    QCOMPARE(scalar(dbPath, QStringLiteral("SELECT count(*) FROM profile")), 6);
    QCOMPARE(scalar(dbPath, QStringLiteral("PRAGMA user_version")), 1);
}

// What a screen reader reads from the label: the text as the label shows it.
QString shownText(QWidget* label)
{
    // A widget without an accessible interface gives an empty text, which fails the caller's
    // comparison instead of dereferencing null.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

bool showsColour(QWidget* widget, QColor colour)
{
    // grab paints the widget with its children into an image. The match is exact to the colour
    // value, which suits a picture filled with one plain colour; a blended edge pixel would not
    // count.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// Everything a directory holds, hidden files included.
QStringList listing(const QString& dir)
{
    // Sorting by name makes two listings of an unchanged directory equal as lists, so tests can
    // compare them before and after a start.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A small tmpfs mounted over dir and filled up to the last few pages; none when this machine
// cannot mount one.
class FullTmpfs
{
public:
    explicit FullTmpfs(const QString& dir)
        : path(QFile::encodeName(dir))
    {
        // Mounting needs privileges. On failure mounted stays false, the filler is not written
        // into the ordinary directory, and the destructor has nothing to unmount.
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        // Set before the filler is written, so the mount is taken down again even if the filler
        // fails.
        mounted = true;
        // The filler takes 56 KiB of the 64 KiB, leaving 8 KiB: two pages where a page is 4 KiB. A
        // database can be begun in that room but not finished.
        QFile filler(dir + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly))
            filler.write(QByteArray(64 * 1024 - 8 * 1024, 'f'));
    }
    ~FullTmpfs()
    {
        // Unmounting discards the filler and whatever else was written to the tmpfs, and uncovers
        // the directory underneath with the disk's normal room.
        if (mounted)
            ::umount(path.constData());
    }
    bool mounted = false;

private:
    QByteArray path;
};

// Every file this process writes stops growing at a few pages, as on a full disk.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &before);
        // By default SIGXFSZ ends the process. Ignored, it leaves the write to fail with an error
        // that the code under test can report. It has to be ignored before the limit is lowered.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit drops, to 8192 bytes. The hard limit stays as it was, so the
        // destructor can raise the soft one again without privileges.
        small.rlim_cur = 8 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back up before the old signal handling returns, so no write can meet the low
    // limit with the default action in force.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit before {};
    void (*previous)(int) = nullptr;
};

// Another program writing to the file at once, without waiting for a lock: the engine's
// message when it cannot, an empty text when it can.
QString outsideWrite(const QString& dbPath)
{
    // The insert and the delete cancel out, so a successful probe leaves the table's rows as they
    // were and can be repeated after each screen. Both statements commit on their own, and in
    // rollback-journal mode a commit cannot get its lock while another connection still has a read
    // open.
    const QString name = QStringLiteral("outside-writer");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        // A timeout of 0 makes a held lock show at once. With a waiting time the statement could
        // succeed after the app had let go, and a lock held for a moment would go unnoticed.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const char* statement : {"INSERT INTO profileChkBox(status) VALUES('outside')",
                     "DELETE FROM profileChkBox WHERE status='outside'"}) {
                // Once a statement has failed, the rest are passed over, so the first error is the
                // one returned.
                if (error.isEmpty() && !query.exec(QString::fromLatin1(statement)))
                    error = query.lastError().text();
            }
        }
        db.close();
    }
    // Comes after the block so that the connection handle and the query on it are gone by then;
    // otherwise Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

using StartUpCase = Prepare;
// Lets addColumn and QFETCH carry the function in a test table. The macro specialises a Qt
// template, so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StartUpCase)

class TestDataSafety : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init and cleanup around each row of a table, not just around each function, so
    // state made by one row does not carry over through the fixture.
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void finishedFileIsKeptWithoutItsMark_data();
    void finishedFileIsKeptWithoutItsMark();
    void fileMadeByAToolIsKept();
    void partOfASetUpIsCompletedInPlace();
    void partOfASetUpKeepsItsProfile();
    void emptyFileIsSetUp();

    void damagedFileIsKeptBesideAFreshOne_data();
    void damagedFileIsKeptBesideAFreshOne();
    void setAsideNeverOverwrites();

    void startUpMessages_data();
    void startUpMessages();

    void lockIsHeldOncePerDirectory();
    void lockOfAGoneProcessIsTakenOver();
    void lockThatCannotBeReadIsNamed_data();
    void lockThatCannotBeReadIsNamed();
    void lockBeingWrittenByAStartAtTheSameMomentIsHeld();
    void lockThatCannotBeWrittenIsNamed();
    void appRefusesAFolderNamedLikeItsLock();
    void signalEndsTheAppDuringItsStart_data();
    void signalEndsTheAppDuringItsStart();
    void refusalWindowSaysWhyAndCloses();

    void markupIsShownLiterally_data();
    void markupIsShownLiterally();

    void twoStartsAtOnceLeaveOneWholeDatabase_data();
    void twoStartsAtOnceLeaveOneWholeDatabase();
    void secondStartLeavesTheFileAlone();

    void fullDiskAtTheFirstStartLeavesTheDirectoryAsItWas_data();
    void fullDiskAtTheFirstStartLeavesTheDirectoryAsItWas();

    void outsideWritesPassBetweenScreens_data();
    void outsideWritesPassBetweenScreens();

private:
    // Outlives every test, for files the _data tables name.
    QTemporaryDir scratch;
};

void TestDataSafety::finishedFileIsKeptWithoutItsMark_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("markAfter");
    // SQLite reports user_version 0 for a file on which none was set, so 0 stands for a missing
    // mark.
    QTest::newRow("no mark, as an earlier build left it: the mark is added") << 0 << 1;
    QTest::newRow("the mark of a later schema version: left as it is") << 7 << 7;
}

void TestDataSafety::finishedFileIsKeptWithoutItsMark()
{
    QFETCH(int, mark);
    QFETCH(int, markAfter);
    setUpUsedDatabase();
    runRaw(data->dbPath(), QStringLiteral("PRAGMA user_version = %1").arg(mark));
    QCOMPARE(scalar(data->dbPath(), QStringLiteral("PRAGMA user_version")), mark);

    ListView view(nullptr, shippedDirectory);
    // The start finishes through the event loop after the constructor returns, so the flag is
    // polled. The checks below depend on it: before it is set the file may still be changing.
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    QCOMPARE(openAlertMessage(view), QString());
    QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT id FROM favList")),
        QList<QVariantList>({{qint64(3)}}));
    QCOMPARE(rawRows(data->dbPath(),
                 QStringLiteral("SELECT value FROM profile WHERE key='*First Name'")),
        QList<QVariantList>({{QStringLiteral("Asha")}}));
    QCOMPARE(scalar(data->dbPath(), QStringLiteral("SELECT count(*) FROM storeList")), 5);
    QCOMPARE(scalar(data->dbPath(), QStringLiteral("PRAGMA user_version")), markAfter);
    QVERIFY(damagedFiles(data->path()).isEmpty());
}

// The four create statements as written for any SQLite tool, one hospital, one favourite.
void TestDataSafety::fileMadeByAToolIsKept()
{
    const QString db = data->dbPath();
    for (const QString& statement : {DataBase::crtStoreTable, DataBase::crtFavTable,
             DataBase::profileChkBox, DataBase::crtProfileTable})
        runRaw(db, statement);
    runRaw(db,
        QStringLiteral("INSERT INTO storeList(id,name,latitude,longitude) "
                       "VALUES(8,'Tool Hospital',12.97,77.59)"));
    runRaw(db, QStringLiteral("INSERT INTO favList(id,name) VALUES(8,'Tool Hospital')"));
    runRaw(db, QStringLiteral("INSERT INTO profile VALUES('*First Name','Ravi')"));

    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    // One row means the tool's hospital was kept and the five shipped ones were not added.
    QCOMPARE(view.list->count(), 1);
    QCOMPARE(
        rawRows(db, QStringLiteral("SELECT id FROM favList")), QList<QVariantList>({{qint64(8)}}));
    QCOMPARE(rawRows(db, QStringLiteral("SELECT value FROM profile")),
        QList<QVariantList>({{QStringLiteral("Ravi")}}));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")), 1);
}

// Tables without a seeded profile: the set-up is finished around what the file holds.
void TestDataSafety::partOfASetUpIsCompletedInPlace()
{
    const QString db = data->dbPath();
    // Three of the four tables are missing here, and the one present holds a row that the set-up
    // has to work around.
    runRaw(db, DataBase::crtFavTable);
    runRaw(db, QStringLiteral("INSERT INTO favList(id,name) VALUES(2,'Kept Favourite')"));

    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    QCOMPARE(view.list->count(), 5);
    // The shipped directory does not call its hospital this, so the name shows that the stored row
    // survived and was not written anew from the import.
    QCOMPARE(rawRows(db, QStringLiteral("SELECT name FROM favList")),
        QList<QVariantList>({{QStringLiteral("Kept Favourite")}}));
    verifyWholeDatabase(db);
    QVERIFY(DataBase().dbFileState());
}

// A profile already stored is the user's: completing the set-up seeds no sample over it.
void TestDataSafety::partOfASetUpKeepsItsProfile()
{
    const QString db = data->dbPath();
    runRaw(db, DataBase::crtProfileTable);
    runRaw(db, QStringLiteral("INSERT INTO profile VALUES('*First Name','Ravi')"));
    runRaw(db, QStringLiteral("INSERT INTO profile VALUES('Blood group','O+')"));

    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    QCOMPARE(view.list->count(), 5);
    // Compares the whole table, so one sample row more would fail. verifyWholeDatabase does not
    // fit here: it wants 6 profile rows, and this file rightly keeps its 2.
    QCOMPARE(rawRows(db, QStringLiteral("SELECT key, value FROM profile")),
        QList<QVariantList>({{QStringLiteral("*First Name"), QStringLiteral("Ravi")},
            {QStringLiteral("Blood group"), QStringLiteral("O+")}}));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM storeList")), 5);
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")), 1);
}

void TestDataSafety::emptyFileIsSetUp()
{
    // SQLite opens a file of zero bytes as a database without tables. It therefore counts as one
    // still to be set up, not as damaged, and nothing is put aside.
    writeBytes(data->dbPath(), QByteArray());
    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    QCOMPARE(view.list->count(), 5);
    verifyWholeDatabase(data->dbPath());
    QVERIFY(damagedFiles(data->path()).isEmpty());
}

void TestDataSafety::damagedFileIsKeptBesideAFreshOne_data()
{
    QTest::addColumn<QString>("where");
    // The two places fail at different depths. Sixteen bytes cover the whole identifying string at
    // the start of an SQLite file, so it is no longer recognised as a database. Over a table's
    // root page the header and the schema still read well, and the damage shows only when that
    // table is read.
    QTest::newRow("sixteen junk bytes over the header") << QStringLiteral("header");
    QTest::newRow("sixteen junk bytes over the hospital table") << QStringLiteral("storeList");
}

void TestDataSafety::damagedFileIsKeptBesideAFreshOne()
{
    QFETCH(QString, where);
    setUpUsedDatabase();
    qint64 offset = 0;
    if (where != QLatin1String("header")) {
        const qint64 pageSize = scalar(data->dbPath(), QStringLiteral("PRAGMA page_size"));
        const qint64 rootPage = scalar(data->dbPath(),
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(where));
        // Guards the offset: scalar gives -1 when a query finds nothing, and page 1 holds the file
        // header, which the other row covers.
        QVERIFY(pageSize > 0 && rootPage > 1);
        // SQLite numbers pages from 1, so page 1 begins at byte 0. With a page size of 4096 and
        // root page 3, the junk goes to byte 8192.
        offset = (rootPage - 1) * pageSize;
    }
    overwrite(data->dbPath(), offset, QByteArray(16, '\x5a'));
    // Taken after the junk is written: the kept copy has to equal the damaged file byte for byte,
    // with nothing repaired or rewritten.
    const QByteArray damaged = readBytes(data->dbPath());

    // Must come before the view is made. QtTest also fails the test if the message does not
    // arrive, so this both silences the warning and requires it. The path is escaped because its
    // dots would otherwise match any character.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^vantel: %1 is damaged \\(.+\\); it is kept as "
                                          "storeDB\\.db\\.damaged-")
                               .arg(QRegularExpression::escape(data->dbPath()))));
    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(!openAlertMessage(view).isEmpty(), waitTimeoutMs);

    const QStringList kept = damagedFiles(data->path());
    QCOMPARE(kept.size(), 1);
    QVERIFY2(damagedName.match(kept.first()).hasMatch(), qPrintable(kept.first()));
    QCOMPARE(readBytes(QDir(data->path()).filePath(kept.first())), damaged);
    // The alert is a notice here, not a refusal: it names the kept file while the start goes on to
    // succeed, so Vantel::sts is true with an alert open.
    QCOMPARE(openAlertMessage(view), StartUp::dataBaseSetAsideMessage().arg(kept.first()));
    QVERIFY(openAlertMessage(view).contains(QStringLiteral("favourites and profile")));

    // The list runs on a fresh database.
    QVERIFY(Vantel::sts);
    QCOMPARE(view.list->count(), 5);
    verifyWholeDatabase(data->dbPath());
    // The star set by setUpUsedDatabase went with the old file; the fresh one starts without
    // favourites.
    QCOMPARE(scalar(data->dbPath(), QStringLiteral("SELECT count(*) FROM favList")), 0);
}

void TestDataSafety::setAsideNeverOverwrites()
{
    const QString stem = data->dbPath() + QStringLiteral(".damaged-");
    // The kept name carries a time to the second. Decoys take the current second and the two after
    // it, so a call made in that span finds its plain name occupied: started at 10:00:00, the
    // stamps ending 100000, 100001 and 100002 are gone.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList decoys;
    for (int s = 0; s < 3; ++s) {
        const QString decoy = stem + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        writeBytes(decoy, "decoy " + QByteArray::number(s));
        decoys.append(decoy);
    }
    writeBytes(data->dbPath(), "damaged file");
    writeBytes(data->dbPath() + QStringLiteral("-journal"), "its journal");

    const QString name = DataBase().setAside();
    const QString kept = QDir(data->path()).filePath(name);
    QVERIFY2(!decoys.contains(kept), qPrintable(name));
    QVERIFY2(name.startsWith(QStringLiteral("storeDB.db.damaged-")), qPrintable(name));
    QCOMPARE(readBytes(kept), QByteArray("damaged file"));
    // SQLite finds a journal by the database's name plus "-journal", so the journal has to move
    // under the same new name to stay paired with its file.
    QCOMPARE(readBytes(kept + QStringLiteral("-journal")), QByteArray("its journal"));
    for (int s = 0; s < 3; ++s)
        QCOMPARE(readBytes(decoys.at(s)), "decoy " + QByteArray::number(s));
    QVERIFY(!QFileInfo::exists(data->dbPath()));
    QVERIFY2(!QFileInfo::exists(data->dbPath() + QStringLiteral("-journal")),
        "a journal left beside the fresh file would be played into it");
}

void TestDataSafety::startUpMessages_data()
{
    // The preparation is stored as a function and run inside the test, because it needs the data
    // directory of that row and its Guard must live as long as the row.
    QTest::addColumn<StartUpCase>("prepare");
    QTest::addColumn<QString>("directoryFile");
    QTest::addColumn<QString>("message");
    // A word instead of a path: the real path depends on the row's own data directory, and prepare
    // may point the storage directory elsewhere.
    QTest::addColumn<QString>("pathKind");
    QTest::addColumn<QString>("underlying");

    const StartUpCase fresh = [](const FreshDataDir&) { return nothingToKeep(); };
    QTest::newRow("directory file cannot be read")
        << fresh << QStringLiteral("/nonexistent/data.xml") << StartUp::directoryUnreadableMessage()
        << QStringLiteral("directory file") << QStringLiteral("Cannot open /nonexistent/data.xml");
    QTest::newRow("directory file is not a directory")
        << fresh << fixture(QStringLiteral("list_broken.xml")) << StartUp::directoryInvalidMessage()
        << QStringLiteral("directory file") << QStringLiteral("not valid XML");
    QTest::newRow("directory file repeats an id")
        << fresh << fixture(QStringLiteral("list_repeated_id.xml"))
        << StartUp::directoryRepeatedIdMessage() << QStringLiteral("directory file")
        << QStringLiteral("repeats an id");
    // Reading this to its end would not return, so the case passes only if the kind of file is
    // settled before its content is read.
    QTest::newRow("directory file is a character device that never ends")
        << fresh << QStringLiteral("/dev/zero") << StartUp::directoryNotAFileMessage()
        << QStringLiteral("directory file") << QStringLiteral("it is a character device");
    // Opening a FIFO for reading normally blocks until a writer appears, so here the kind has to
    // be found out without a blocking open. mkfifo fails on a name that exists, so one already in
    // scratch is used again.
    const QString fifo = scratch.filePath(QStringLiteral("directory.fifo"));
    QVERIFY(QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("directory file is a FIFO that nothing writes")
        << fresh << fifo << StartUp::directoryNotAFileMessage() << QStringLiteral("directory file")
        << QStringLiteral("it is a FIFO");
    QTest::newRow("directory file is a folder")
        << fresh << scratch.path() << StartUp::directoryNotAFileMessage()
        << QStringLiteral("directory file") << QStringLiteral("it is a directory");
    QTest::newRow("directory file holds a NUL byte between entries")
        << fresh << fixture(QStringLiteral("nul_between_entries.xml"))
        << StartUp::directoryInvalidMessage() << QStringLiteral("directory file")
        << QStringLiteral("not valid XML");
    QTest::newRow("directory file holds an instruction without a target")
        << fresh << fixture(QStringLiteral("bad_instruction.xml"))
        << StartUp::directoryInvalidMessage() << QStringLiteral("directory file")
        << QStringLiteral("not valid XML: Error parsing document declaration/processing "
                          "instruction");
    // The database is sound as far as it goes and the directory file is at fault. The byte
    // comparison in the test shows that the failed import leaves the favourite's file as it was.
    QTest::newRow("broken directory file over a partial file holding a favourite")
        << StartUpCase([](const FreshDataDir& dir) {
               runRaw(dir.dbPath(), DataBase::crtFavTable);
               runRaw(dir.dbPath(),
                   QStringLiteral("INSERT INTO favList(id,name) VALUES(2,'Kept Favourite')"));
               return nothingToKeep();
           })
        << fixture(QStringLiteral("list_broken.xml")) << StartUp::directoryInvalidMessage()
        << QStringLiteral("directory file") << QStringLiteral("not valid XML");
    QTest::newRow("storage folder is a plain file") << StartUpCase([](const FreshDataDir& dir) {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("a-file"));
        writeBytes(file, "not a directory");
        // Here the storage directory itself is a file. In the next case a file stands where its
        // parent should be, so creating the directory fails, and the message is a different one.
        DataBase::setStorageDirectory(file);
        return nothingToKeep();
    }) << shippedDirectory << StartUp::storageIsAFileMessage()
                                                    << QStringLiteral("storage")
                                                    << QStringLiteral("a-file is not a directory");
    QTest::newRow("storage directory cannot be created")
        << StartUpCase([](const FreshDataDir& dir) {
               const QString file = QDir(dir.path()).filePath(QStringLiteral("a-file"));
               writeBytes(file, "not a directory");
               DataBase::setStorageDirectory(file + QStringLiteral("/Vantel"));
               return nothingToKeep();
           })
        << shippedDirectory << StartUp::storageCreateMessage() << QStringLiteral("storage")
        << QStringLiteral("a-file is not a directory");
    QTest::newRow("storage directory cannot be written")
        << StartUpCase([](const FreshDataDir& dir) -> Guard { return writeProtected(dir.path()); })
        << shippedDirectory << StartUp::storageWriteMessage() << QStringLiteral("storage")
        << QStringLiteral("cannot be written");
    QTest::newRow("storage directory with a finished file cannot be written")
        << StartUpCase([](const FreshDataDir& dir) -> Guard {
               // The database has to be made before the protection goes on, since afterwards the
               // directory takes no new files.
               setUpUsedDatabase();
               return writeProtected(dir.path());
           })
        << shippedDirectory << StartUp::storageWriteMessage() << QStringLiteral("storage")
        << QStringLiteral("cannot be written");
    QTest::newRow("database busy in another program")
        << StartUpCase([](const FreshDataDir& dir) -> Guard {
               setUpUsedDatabase();
               // The holder is returned as the Guard, so its exclusive transaction stays open
               // until the row ends. If the lock could not be had, null makes the row skip.
               auto holder = std::make_shared<OtherHolder>(dir.dbPath());
               return holder->holding ? holder : nullptr;
           })
        << shippedDirectory << StartUp::dataBaseBusyMessage() << QStringLiteral("database")
        << QStringLiteral("database is locked");
    QTest::newRow("database damaged and cannot be moved aside")
        << StartUpCase([](const FreshDataDir& dir) -> Guard {
               // No SQLite file begins with these bytes, so the engine rejects it. Moving it aside
               // needs write permission on the directory, which the guard then takes away.
               writeBytes(dir.dbPath(), QByteArray(4096, 'x'));
               return writeProtected(dir.path());
           })
        << shippedDirectory << StartUp::dataBaseDamagedMessage() << QStringLiteral("database")
        << QStringLiteral("file is not a database");
    QTest::newRow("database cannot be opened") << StartUpCase([](const FreshDataDir& dir) {
        // A folder at the database's path cannot be opened as a file. The test's hadFile is false
        // for it, so the unchanged state is checked through the folder listing.
        QDir().mkpath(dir.dbPath());
        return nothingToKeep();
    }) << shippedDirectory << StartUp::dataBaseUnreadableMessage()
                                               << QStringLiteral("database")
                                               << QStringLiteral("unable to open database file");
}

// Each cause has its own words on screen, and on standard error its path and the engine's or
// the file system's own error. The file, when there is one, is left as it was.
void TestDataSafety::startUpMessages()
{
    QFETCH(StartUpCase, prepare);
    QFETCH(QString, directoryFile);
    QFETCH(QString, message);
    QFETCH(QString, pathKind);
    QFETCH(QString, underlying);
    const Guard guard = prepare(*data);
    if (!guard)
        QSKIP("this machine cannot make the case (no read-only directory or no lock)");
    // These snapshots come after prepare, so they include what it made, and before the view, so
    // that every trace the failed start leaves shows up as a difference.
    const bool hadFile = QFileInfo(data->dbPath()).isFile();
    const QByteArray before = readBytes(data->dbPath());
    const QStringList entries = listing(data->path());

    // Read after prepare, because two of the cases change the storage directory there.
    const QString path = pathKind == QLatin1String("directory file") ? directoryFile
        : pathKind == QLatin1String("storage")                       ? DataBase::storageDirectory()
                                                                     : data->dbPath();
    // Built in two steps: the message and the path go into "vantel: message (path: " first, and
    // the result is escaped as a whole, so brackets and dots count literally. The loose middle
    // lets other words stand between the path and the underlying error.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^%1.*%2").arg(
            QRegularExpression::escape(QStringLiteral("vantel: %1 (%2: ").arg(message, path)),
            QRegularExpression::escape(underlying))));
    ListView view(nullptr, directoryFile);
    QTRY_VERIFY_WITH_TIMEOUT(!openAlertMessage(view).isEmpty(), waitTimeoutMs);
    QCOMPARE(openAlertMessage(view), message);
    QVERIFY(!message.contains(QStringLiteral("reinstall"), Qt::CaseInsensitive));
    // The start has to be over as well as refused: nothing may still look busy behind the alert,
    // and the flag that marks a successful start stays false.
    QVERIFY(view.busyIndicator->isHidden());
    QVERIFY(!Vantel::sts);
    QCOMPARE(QFileInfo(data->dbPath()).isFile(), hadFile);
    if (hadFile)
        QCOMPARE(readBytes(data->dbPath()), before);
    // Catches what the byte comparison cannot: a journal, a lock or a temporary file left beside
    // the database.
    QCOMPARE(listing(data->path()), entries);
}

void TestDataSafety::lockIsHeldOncePerDirectory()
{
    // Neither this directory nor its parents exist, so acquire has to create the whole path before
    // it can put a lock in it.
    const QString dir = data->path() + QStringLiteral("/not/made/yet");
    {
        DataDirLock first(dir);
        QVERIFY(first.acquire());
        QVERIFY(QFileInfo(dir).isDir());
        // A run of days: the lock's age alone never makes it stale.
        const QStringList locks = QDir(dir).entryList({QStringLiteral("*.lock")}, QDir::Files);
        QCOMPARE(locks.size(), 1);
        QFile lockFile(QDir(dir).filePath(locks.first()));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        // The three-day-old time is set while first still holds the lock. A lock judged by its age
        // would be taken over here, and second.acquire would succeed.
        QVERIFY(lockFile.setFileTime(
            QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        lockFile.close();
        DataDirLock second(dir);
        QVERIFY(!second.acquire());
        // Both locks belong to this process, so the number in the text is the test's own process
        // id, read back from the lock file.
        QCOMPARE(second.refusalText(),
            QStringLiteral("Vantel is already running on the data directory %1 (process %2).")
                .arg(dir)
                .arg(QCoreApplication::applicationPid()));
        // Its directory is a parent of the locked one, which shows that a lock covers its own
        // directory and not the tree.
        DataDirLock elsewhere(data->path());
        QVERIFY2(elsewhere.acquire(), "another directory has a lock of its own");
    }
    DataDirLock after(dir);
    QVERIFY2(after.acquire(), "the lock goes with its holder");
}

void TestDataSafety::lockOfAGoneProcessIsTakenOver()
{
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        DataDirLock lock(data->path());
        // Ends without releasing, as a killed app would.
        ::_exit(lock.acquire() ? 0 : 1);
    }
    int status = 0;
    // Besides fetching the result, waiting removes the child from the process table. Until then an
    // ended child still has its process id, and the lock could look held.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Makes sure there is a leftover to take over; without it the acquire below would prove
    // nothing.
    QVERIFY(!QDir(data->path()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());

    DataDirLock lock(data->path());
    QVERIFY(lock.acquire());
}

void TestDataSafety::lockThatCannotBeReadIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    // %1 is the lock file and %2 the data directory. The folder row uses them in the opposite
    // order, which works because they are filled by number.
    const QString unreadable = QStringLiteral("Vantel cannot read its lock file %1, so it cannot "
                                              "tell whether another Vantel is using the data "
                                              "directory %2. If no Vantel is running, delete that "
                                              "file and start Vantel again.");
    QTest::newRow("a folder named like the lock file")
        << QStringLiteral("folder")
        << QStringLiteral("Vantel cannot use the data directory %2: a folder stands where its "
                          "lock file %1 should be. Remove or rename that folder and start Vantel "
                          "again.");
    QTest::newRow("an empty lock file, as a full disk leaves it")
        << QStringLiteral("empty") << unreadable;
    QTest::newRow("a lock file of other text") << QStringLiteral("garbage") << unreadable;
    QTest::newRow("a lock file nobody may read") << QStringLiteral("unreadable") << unreadable;
}

// Never "process 0": the message names the file and what to do about it.
void TestDataSafety::lockThatCannotBeReadIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, words);
    const QString dir = data->path();
    const QString lock = QDir(dir).filePath(QStringLiteral("vantel.lock"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(lock));
    else
        writeBytes(lock, kind == QLatin1String("garbage") ? "not a lock\n" : QByteArray());
    // The two-argument form replaces both places in one pass, so a percent sign inside the first
    // path is not taken for a place to fill.
    const QString expected = words.arg(lock, dir);

    // The other three kinds can be tried in this process; just the one that depends on file
    // permissions needs a child.
    if (kind != QLatin1String("unreadable")) {
        DataDirLock refused(dir);
        QVERIFY(!refused.acquire());
        QCOMPARE(refused.refusalText(), expected);
        return;
    }
    // Root reads any file: the lock is tried by a child that runs as nobody.
    QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0) == 0);
    // The directory is opened to everyone so that the lock file's own mode is the one obstacle.
    // Otherwise the child could fail on the directory and give another message.
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
    int pipe[2];
    QVERIFY(::pipe(pipe) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipe[0]);
        // The group changes first, since a process that has given up root may no longer change it.
        // When the tests do not run as root, the child keeps its user, whom mode 0 already keeps
        // out.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        DataDirLock lockAsNobody(dir);
        // The child sends its outcome as text because a QtTest check made there would not be
        // counted by the parent. An unexpected success arrives as "acquired" and fails the
        // comparison.
        const QByteArray text
            = lockAsNobody.acquire() ? QByteArray("acquired") : lockAsNobody.refusalText().toUtf8();
        const bool sent = ::write(pipe[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[512];
    // read returns 0 once all write ends are closed, which is why the parent closed its own first;
    // with it open, the loop would wait for ever. A text longer than 512 bytes arrives in several
    // passes.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, qsizetype(got));
    ::close(pipe[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(QString::fromUtf8(text), expected);
}

// A start at the same moment has made the lock file but not yet written its holder into it.
void TestDataSafety::lockBeingWrittenByAStartAtTheSameMomentIsHeld()
{
    QByteArray holder;
    {
        QTemporaryDir elsewhere;
        // A real lock taken elsewhere supplies genuine content naming this process, so the test
        // need not know the format. It is read while the lock is held, because QLockFile removes
        // its file on release.
        QLockFile real(elsewhere.filePath(QStringLiteral("vantel.lock")));
        QVERIFY(real.tryLock(0));
        QFile written(elsewhere.filePath(QStringLiteral("vantel.lock")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        holder = written.readAll();
    }
    const QString dir = data->path();
    const QString lock = QDir(dir).filePath(QStringLiteral("vantel.lock"));
    writeBytes(lock, QByteArray());
    // The file is empty when acquire first looks and filled about 100 ms later. acquire therefore
    // has to look again before it calls the file unreadable; one that stays empty ends in that
    // message, as the "empty" row of lockThatCannotBeReadIsNamed checks.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QFile file(lock);
        if (file.open(QIODevice::WriteOnly))
            file.write(holder);
    });
    DataDirLock second(dir);
    const bool acquired = second.acquire();
    // Joined before any check, because a failing QVERIFY returns at once: destroying a thread not
    // yet joined ends the program, and the thread uses this function's locals.
    writer.join();
    QVERIFY(!acquired);
    QCOMPARE(second.refusalText(),
        QStringLiteral("Vantel is already running on the data directory %1 (process %2).")
            .arg(dir)
            .arg(QCoreApplication::applicationPid()));
}

void TestDataSafety::lockThatCannotBeWrittenIsNamed()
{
    const QString dir = data->path();
    const Guard guard = writeProtected(dir);
    if (!guard)
        QSKIP("this machine cannot write-protect a directory");
    DataDirLock refused(dir);
    QVERIFY(!refused.acquire());
    const QString lock = QDir(dir).filePath(QStringLiteral("vantel.lock"));
    const QString prefix = QStringLiteral("Vantel cannot write its lock file %1: ").arg(lock);
    QVERIFY2(refused.refusalText().startsWith(prefix), qPrintable(refused.refusalText()));
    // The system's words for the cause follow: "Permission denied" or the like.
    const QString cause = refused.refusalText().mid(prefix.size()).section(u'.', 0, 0);
    QVERIFY2(cause.size() > 5, qPrintable(refused.refusalText()));
    QVERIFY(refused.refusalText().endsWith(QStringLiteral("start Vantel again.")));
}

void TestDataSafety::appRefusesAFolderNamedLikeItsLock()
{
    const QString dataDir = data->path() + QStringLiteral("/data");
    const QString lock = dataDir + QStringLiteral("/vantel.lock");
    // Creates the data directory and, inside it, a folder under the lock's name in one call.
    QVERIFY(QDir().mkpath(lock));
    QProcess app;
    // The tour is given so that a start which is wrongly accepted can run to its end, instead of
    // staying open until the wait gives up.
    startApp(app, dataDir, data->path() + QStringLiteral("/tour"));
    QVERIFY(app.waitForFinished(waitTimeoutMs));
    QCOMPARE(app.exitCode(), 1);
    const QByteArray errors = app.readAllStandardError();
    QVERIFY2(errors.contains(("a folder stands where its lock file " + lock).toUtf8()),
        errors.constData());
    QVERIFY2(!errors.contains("process 0"), errors.constData());
    // The refusal has to come before the database is touched, so no file may have been made.
    QVERIFY(!QFileInfo::exists(dataDir + QStringLiteral("/storeDB.db")));
}

void TestDataSafety::signalEndsTheAppDuringItsStart_data()
{
    QTest::addColumn<QString>("directoryFile");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("awaited");
    const QString fifo = scratch.filePath(QStringLiteral("signal.fifo"));
    QVERIFY(QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The rows with an unusable directory file wait for this text on standard error. The last row
    // leaves it empty, and the test then waits for the database file to appear.
    const QByteArray notAFile = StartUp::directoryNotAFileMessage().toUtf8();
    QTest::newRow("SIGTERM with a FIFO that nothing writes") << fifo << SIGTERM << notAFile;
    QTest::newRow("SIGINT with a FIFO that nothing writes") << fifo << SIGINT << notAFile;
    QTest::newRow("SIGTERM with /dev/zero") << QStringLiteral("/dev/zero") << SIGTERM << notAFile;
    QTest::newRow("SIGTERM while the shipped directory is set up")
        << QString() << SIGTERM << QByteArray();
}

// The directory file can hold no start: the app still ends at once on a signal, leaving no
// half-made file.
void TestDataSafety::signalEndsTheAppDuringItsStart()
{
    QFETCH(QString, directoryFile);
    QFETCH(int, signal);
    QFETCH(QByteArray, awaited);
    const QString dataDir = data->path() + QStringLiteral("/data");
    QProcess app;
    QStringList more;
    if (!directoryFile.isEmpty())
        more << QStringLiteral("--directory") << directoryFile;
    startApp(app, dataDir, QString(), more);
    QVERIFY(app.waitForStarted());
    QByteArray errors;
    if (!awaited.isEmpty()) {
        // readAllStandardError empties the buffer, so the pieces are added up; the awaited text
        // may be split between two polls.
        QTRY_VERIFY_WITH_TIMEOUT(
            (errors += app.readAllStandardError()).contains(awaited), waitTimeoutMs);
    } else {
        // Made after the signals are taken over.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("storeDB.db"))), waitTimeoutMs);
    }
    ::kill(pid_t(app.processId()), signal);
    QVERIFY2(app.waitForFinished(waitTimeoutMs), "the app did not end on the signal");
    // A process ended by a signal's default action is reported as CrashExit, so NormalExit shows
    // that the app handled the signal and left by its own path.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    // Two endings are accepted: nothing at all, or the database alone and complete. A lock file or
    // a journal left behind fails in both.
    const QStringList left = listing(dataDir);
    QVERIFY2(left.isEmpty() || left == QStringList {QStringLiteral("storeDB.db")},
        qPrintable(left.join(u' ')));
    if (!left.isEmpty())
        verifyWholeDatabase(QDir(dataDir).filePath(QStringLiteral("storeDB.db")));
}

void TestDataSafety::refusalWindowSaysWhyAndCloses()
{
    // The path holds bold tags. Read as markup, they would vanish from the shown text and the
    // comparison below would fail.
    const QString text = QStringLiteral("Vantel is already running on the data directory "
                                        "/tmp/<b>x</b> (process 42).");
    RefusalWindow window(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<QLabel*>(QStringLiteral("refusalMessage"));
    QVERIFY(label);
    QCOMPARE(shownText(label), text);
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("refusalOk"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Polled, so the window may close either during the click or later through the event loop.
    QTRY_VERIFY(!window.isVisible());
}

void TestDataSafety::markupIsShownLiterally_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    const QString picture = scratch.filePath(QStringLiteral("red.png"));
    // A picture in one plain colour makes loading visible: if a row treats the text as markup, red
    // pixels turn up in the grabbed image.
    QImage red(48, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(picture));
    QTest::newRow("bold tags in a name")
        << QStringLiteral("<b>Lotus</b> Grove") << QStringLiteral("12 Main Road");
    QTest::newRow("line break in an address")
        << QStringLiteral("Lotus Grove") << QStringLiteral("12 Main Road<br>Jayanagar");
    QTest::newRow("picture in a name and an address")
        << QStringLiteral("<img src=\"%1\"> Lotus").arg(picture)
        << QStringLiteral("<img src=\"%1\">").arg(picture);
    // If decoded, the name would read "Sun & Moon"; it has to keep its "&amp;" as stored. The
    // address is left empty.
    QTest::newRow("entity in a name") << QStringLiteral("Sun &amp; Moon") << QString();
}

void TestDataSafety::markupIsShownLiterally()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    ListItem::detailScrnSts = 2;
    std::unique_ptr<RowWidget> row(ListItem::newInstance());
    HospitalEntry entry;
    entry.id = 1;
    entry.setName(name);
    entry.setAddress(address);
    row->setRowData(QVariant::fromValue(entry));
    row->resize(1200, Density::px(ListItem::rowHeightUnits));
    row->show();
    // The row has to be on screen and laid out before its parts are asked for the text they show.
    QVERIFY(QTest::qWaitForWindowExposed(row.get()));

    const RowPart* namePart = row->part(QStringLiteral("storeName"));
    const RowPart* addressPart = row->part(QStringLiteral("storeAddress"));
    QVERIFY(namePart && addressPart);
    QCOMPARE(namePart->shownText(), name);
    QCOMPARE(addressPart->shownText(), address);
    // The text checks alone would miss a picture that is drawn as well. This one runs for all rows
    // of the table, so it also requires that the row itself paints no pure red.
    QVERIFY2(!showsColour(row.get(), Qt::red), "the row loaded a picture");
}

void TestDataSafety::twoStartsAtOnceLeaveOneWholeDatabase_data()
{
    QTest::addColumn<int>("gapMs");
    // The gaps place the second start at different stages of the first one's set-up, from nearly
    // together to 300 ms behind.
    for (int gap : {0, 50, 150, 300})
        QTest::addRow("second start %d ms after the first", gap) << gap;
}

void TestDataSafety::twoStartsAtOnceLeaveOneWholeDatabase()
{
    QFETCH(int, gapMs);
    const QString dataDir = data->path() + QStringLiteral("/data");
    QProcess first;
    QProcess second;
    startApp(first, dataDir, data->path() + QStringLiteral("/tour1"));
    QVERIFY(first.waitForStarted());
    // The gap between the two starts is the point of this test.
    QTest::qWait(gapMs);
    startApp(second, dataDir, data->path() + QStringLiteral("/tour2"));
    QVERIFY(second.waitForStarted());
    QVERIFY(first.waitForFinished(waitTimeoutMs));
    QVERIFY(second.waitForFinished(waitTimeoutMs));

    // Counts the starts that went through. One may be refused because the other holds the lock, or
    // both may succeed if the first has ended before the second looks. Both being refused is the
    // outcome the check after the loop rules out.
    int started = 0;
    for (QProcess* app : {&first, &second}) {
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        const QByteArray errors = app->readAllStandardError();
        if (app->exitCode() == 0) {
            ++started;
            continue;
        }
        QCOMPARE(app->exitCode(), 1);
        QVERIFY2(errors.contains("Vantel is already running on the data directory "
                     + QFile::encodeName(dataDir)),
            errors.constData());
    }
    QVERIFY(started >= 1);
    verifyWholeDatabase(QDir(dataDir).filePath(QStringLiteral("storeDB.db")));
    // A set-aside copy would mean that one start took the other's half-made file for a damaged
    // one.
    QVERIFY(damagedFiles(dataDir).isEmpty());
}

void TestDataSafety::secondStartLeavesTheFileAlone()
{
    const QString dataDir = data->path() + QStringLiteral("/data");
    const QString db = QDir(dataDir).filePath(QStringLiteral("storeDB.db"));
    QProcess running;
    // Without a tour this app stays open and keeps its lock until the signal near the end of the
    // test.
    startApp(running, dataDir);
    QVERIFY(running.waitForStarted());
    // The file has to exist before it is queried, since opening a missing SQLite file creates it,
    // and the test would then be making the file itself. Its rows arrive later, so the count is
    // polled too.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(db), waitTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        scalar(db, QStringLiteral("SELECT count(*) FROM storeList")), 5, waitTimeoutMs);
    const QByteArray bytes = readBytes(db);
    const QDateTime modified = QFileInfo(db).lastModified();

    QProcess second;
    startApp(second, dataDir, data->path() + QStringLiteral("/tour"));
    QVERIFY(second.waitForFinished(waitTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    const QByteArray errors = second.readAllStandardError();
    // A line of its own, as the user reads it: no log category in front.
    const QByteArray refusal = QStringLiteral("vantel: Vantel is already running on the data "
                                              "directory %1 (process %2).")
                                   .arg(dataDir)
                                   .arg(running.processId())
                                   .toUtf8();
    // Split into lines so that the refusal must begin one; a plain search in the whole text would
    // also accept it behind a prefix.
    const QList<QByteArray> lines = errors.split('\n');
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                 [&refusal](const QByteArray& line) { return line.startsWith(refusal); }),
        errors.constData());
    QVERIFY2(!QFileInfo::exists(data->path() + QStringLiteral("/tour/list.png")),
        "the refused start ran its tour");
    // Same bytes and same time together also rule out a rewrite with identical content.
    QCOMPARE(readBytes(db), bytes);
    QCOMPARE(QFileInfo(db).lastModified(), modified);
    QCOMPARE(running.state(), QProcess::Running);

    ::kill(pid_t(running.processId()), SIGTERM);
    QVERIFY(running.waitForFinished(waitTimeoutMs));
    verifyWholeDatabase(db);
}

void TestDataSafety::fullDiskAtTheFirstStartLeavesTheDirectoryAsItWas_data()
{
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("a full tmpfs") << true;
    // Needs no mount, so the case is still covered where the tmpfs row is skipped.
    QTest::newRow("a file size limit standing in for a full disk") << false;
}

// The first start's file and journal hold nothing of the user's yet: they go with the failure,
// instead of keeping the disk full until the next start.
void TestDataSafety::fullDiskAtTheFirstStartLeavesTheDirectoryAsItWas()
{
    QFETCH(bool, tmpfs);
    const QString dir = data->path() + QStringLiteral("/data");
    // Made first because a mount needs an existing directory. The storage directory is set after
    // the mount, so the database code first meets the path with the full disk on it.
    QVERIFY(QDir().mkpath(dir));
    std::unique_ptr<FullTmpfs> full;
    if (tmpfs) {
        full = std::make_unique<FullTmpfs>(dir);
        if (!full->mounted)
            QSKIP("this machine cannot mount a tmpfs here");
    }
    DataBase::setStorageDirectory(dir);
    // In the tmpfs row this already lists the filler, so "as it was" means the filler alone, and
    // an empty directory in the other row.
    const QStringList before = listing(dir);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^%1").arg(QRegularExpression::escape(
            QStringLiteral("vantel: %1 (%2: ").arg(StartUp::storageWriteMessage(), dir)))));
    {
        // Declared before the view, so it is destroyed after it: the view is also torn down under
        // the limit, and the limit is gone before the second start.
        std::unique_ptr<FileSizeLimit> limit;
        if (!tmpfs)
            limit = std::make_unique<FileSizeLimit>();
        ListView view(nullptr, shippedDirectory);
        QTRY_VERIFY_WITH_TIMEOUT(!openAlertMessage(view).isEmpty(), waitTimeoutMs);
        QCOMPARE(openAlertMessage(view), StartUp::storageWriteMessage());
        QVERIFY(!Vantel::sts);
        QCOMPARE(listing(dir), before);
    }
    // Checked again now that the view is gone, because closing it could still write or leave
    // something.
    QCOMPARE(listing(dir), before);
    // Unmounts the tmpfs; the same path now leads to the empty directory underneath. In the other
    // row the pointer is null and this does nothing.
    full.reset();

    // With room again, the next start runs the set-up.
    ListView view(nullptr, shippedDirectory);
    QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
    verifyWholeDatabase(QDir(dir).filePath(QStringLiteral("storeDB.db")));
}

void TestDataSafety::outsideWritesPassBetweenScreens_data()
{
    QTest::addColumn<bool>("setUpBefore");
    // The two rows reach the screens by different paths: one connection has just written the whole
    // set-up, the other has opened a finished file. Either could leave a read open.
    QTest::newRow("after a first start") << false;
    QTest::newRow("after a later start") << true;
}

// The app's connection holds no read lock while the user looks at a screen, so that another
// program (a backup, sqlite3) can write between two taps.
void TestDataSafety::outsideWritesPassBetweenScreens()
{
    QFETCH(bool, setUpBefore);
    if (setUpBefore)
        setUpUsedDatabase();
    const QString db = data->dbPath();
    startShell();
    // An empty text means the write went through, so a failure shows the engine's own message. The
    // probe is repeated after each step to tell which screen holds the lock.
    QCOMPARE(outsideWrite(db), QString());

    DetailView* detail = openDetail(*shell, 0);
    QVERIFY(detail);
    QTRY_VERIFY(detail->list->rowWidgetAt(0));
    QCOMPARE(outsideWrite(db), QString());
    auto* row = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0));
    QVERIFY(row);
    // A click switches the star, so a hospital already starred is left alone. Either way the
    // favourites tab has a row to open below.
    if (row->favouriteImg->image() == ListItem::favOffImage)
        QTest::mouseClick(row->favouriteImg, Qt::LeftButton);
    QCOMPARE(row->favouriteImg->image(), ListItem::favOnImage);
    QCOMPARE(outsideWrite(db), QString());

    tapTab(*shell, Vantel::favouritesTab);
    QCOMPARE(outsideWrite(db), QString());
    auto* favourites = shell->navigator(Vantel::favouritesTab)->activeView();
    RowWidget* starred = favourites->findChild<RowList*>()->rowWidgetAt(0);
    QVERIFY(starred);
    clickInRow(starred, QStringLiteral("arrowIcon"));
    QVERIFY(qobject_cast<DetailView*>(shell->navigator(Vantel::favouritesTab)->activeView()));
    QCOMPARE(outsideWrite(db), QString());

    // The list tab comes last because the steps after the loop go on from the detail screen still
    // open there.
    for (int tab : {Vantel::mapTab, Vantel::settingsTab, Vantel::listTab}) {
        tapTab(*shell, tab);
        QVERIFY(shell->navigator(tab)->activeView());
        QCOMPARE(outsideWrite(db), QString());
    }
    // The list screen kept over its detail screen: back to it, then to the search screen.
    shell->backButton_clickHandler();
    QTRY_VERIFY(qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView()));
    auto* list = qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView());
    QCOMPARE(outsideWrite(db), QString());
    QTest::mouseClick(
        list->findChild<TitleButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
    // Two views on the stack: the list with the search screen above it. The probe that follows
    // therefore covers a list kept underneath as well as the new screen.
    QCOMPARE(shell->navigator(Vantel::listTab)->length(), 2);
    QCOMPARE(outsideWrite(db), QString());
}

// Supplies main with an application object, which the widgets here need. The class is declared in
// a source file, so its generated meta-object code has to be included at the end.
QTEST_MAIN(TestDataSafety)
#include "tst_datasafety.moc"
