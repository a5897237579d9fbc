// A later start of a large directory fills its list from the snapshot kept beside storeDB.db.
// It must give exactly what the file gives, and only while the file is the one it was made
// from: any change to the file, or any damage to the snapshot, sends the read back to the file.

#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryRead.h"
#include "Services/DirectorySnapshot.h"
#include "Vantel.h"
#include "Views/ListView.h"
#include "WaitTimeout.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>
#include <cstring>
#include <functional>
#include <memory>

enum class Texts { Repeating, AllDistinct, OneLongerThanAChunk };
// Makes the type known to QVariant, which is how a test's data table stores its values; the
// declarations after the next types do the same.
Q_DECLARE_METATYPE(Texts)
enum class Change {
    RowAdded,
    RowStoredByTheApp,
    RowAddedThenFavouriteStarred,
    FileCopiedOver,
    JournalBeside,
    WalMode
};
Q_DECLARE_METATYPE(Change)
using AppChange = std::function<void()>;
// Even a function can be a column this way, so a row can carry the change it makes.
Q_DECLARE_METATYPE(AppChange)
enum class Damage {
    Truncated,
    Lengthened,
    RecordLengthChanged,
    TextLengthChanged,
    RecordLongerThanItsTexts,
    CountRaised,
    SegmentMoved,
    DictionaryNumberTooHigh,
    OtherFormat,
    Empty
};
Q_DECLARE_METATYPE(Damage)

namespace {
// A named connection is separate from the app's own, so what is written through it looks like
// another program's work.
const QString writerName = QStringLiteral("test-snapshot-writer");
// Enough rows for a snapshot to be kept; the shipped directory of five is too small for one.
constexpr int manyRows = 12000;
// Header, then the segment table: the first record's length follows both and the dictionaries.
constexpr int headerBytes = 96;

// The shipped directory, then manyRows more hospitals written by a connection of the test's own:
// equal names, empty and unusual texts, facility flags beyond yes and no, numbers at the ends of
// their range.
void addHospitals(const QString& path, Texts texts)
{
    {
        // The inner block matters: the connection and the query have to be gone before
        // removeDatabase below, which otherwise finds the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writerName);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // One transaction for the lot. Without it SQLite would commit each of the 12000 rows on
        // its own, which is far slower.
        QVERIFY(db.transaction());
        // The values are bound by position, so the calls in the loop must follow the order of the
        // table's fourteen columns.
        QVERIFY(query.prepare(QStringLiteral(
            "INSERT INTO storeList VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        const QStringList flags = {QStringLiteral("yes"), QStringLiteral("no"), QString(),
            QStringLiteral("Open 24 hours – ICU")};
        for (int row = 0; row < manyRows; ++row) {
            const bool distinct = texts == Texts::AllDistinct;
            // Worked from left to right. 7919 shares no factor with 12000, so each row gets an id
            // of its own, in scattered order: row 1 gets 24757 and row 2 gets 12514. The ids run
            // from 1000 to 36997, well below the 99999 that later cases add.
            query.addBindValue(qint64(row) * 7919 % manyRows * 3 + 1000);
            // 240 rows share one name, and the numbers of the rest repeat from row 9973 on: rows 1
            // and 9974 are both number 37. Equal names put the order among ties to the test.
            query.addBindValue(row % 50 == 0
                    ? QStringLiteral("Apollo")
                    : QStringLiteral("Šrī Clinic %1").arg(row * 37 % 9973));
            QString address
                = row % 9 == 0 ? QString() : QStringLiteral("%1 Temple Street").arg(row);
            // A single text of 5242880 letters in the middle of the table, so that ordinary
            // records lie on both sides of it.
            if (texts == Texts::OneLongerThanAChunk && row == manyRows / 2)
                address = QString(5 * 1024 * 1024, QLatin1Char('a'));
            query.addBindValue(address);
            query.addBindValue(QStringLiteral("www.h%1.example").arg(row));
            // Values just under the largest signed 64-bit number would lose their last digits if
            // they passed through a double on the way.
            query.addBindValue(row % 7 == 0 ? qint64(-1) : qint64(9'223'372'036'854'775'807) - row);
            query.addBindValue(QStringLiteral("Assets/hosp_%1.jpg").arg(distinct ? row : row % 3));
            query.addBindValue(-45.5 + row / 1000.0);
            // Division by 997 gives fractions with no short form, so a coordinate that was rounded
            // on its way through the snapshot would not compare equal.
            query.addBindValue(170.25 - row / 997.0);
            // The three flags step through the list at different rates, so neighbouring rows hold
            // different combinations of them.
            query.addBindValue(flags.at(row % 4));
            query.addBindValue(flags.at(row % 3));
            query.addBindValue(flags.at((row / 5) % 4));
            query.addBindValue(row % 11 == 0 ? QStringLiteral("yes") : QStringLiteral("no"));
            // Runs from -1 to 4, which takes in a negative number and zero.
            query.addBindValue(row % 6 - 1);
            query.addBindValue(
                QStringLiteral("Type=Ward %1&Doctor=Dr. A. Rao").arg(distinct ? row : row % 40));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        QVERIFY(db.commit());
        // Drops the prepared statement, which would otherwise still be using the connection as it
        // closes.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(writerName);
}

// The statement goes through a connection of the test's own, so the app's code has no part in the
// change and is not told of it.
void runOnFile(const QString& path, const QString& statement)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writerName);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(writerName);
}

// What one statement on the shared connection gives.
QList<HospitalEntry> orderedBySqlite()
{
    DataBase db;
    db.createDatabase();
    // Uses the very statement that readThrough falls back on, so the two lists can be compared
    // entry by entry, order included.
    return db.selectTable(DirectoryRead::wholeDirectoryByName);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void replace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Copied byte by byte because an offset in the file need not be aligned for a 32-bit number. The
// number is taken in the machine's own byte order.
quint32 word(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// Writing through data() gives this array its own copy of the bytes first if it shares them with
// another.
void setWord(QByteArray& bytes, qsizetype at, quint32 value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}
} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The directory comes before the database, which is set up inside it.
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
        fileReads = 0;
    }
    void cleanup()
    {
        // A snapshot still being written goes with the directory it is written to.
        QThreadPool::globalInstance()->waitForDone();
        data.reset();
    }

    void aSnapshotGivesWhatTheFileGives_data()
    {
        QTest::addColumn<Texts>("texts");
        QTest::newRow("departments and pictures that repeat") << Texts::Repeating;
        QTest::newRow("every text distinct") << Texts::AllDistinct;
        QTest::newRow("one text longer than a read") << Texts::OneLongerThanAChunk;
    }
    void aSnapshotGivesWhatTheFileGives()
    {
        QFETCH(Texts, texts);
        // A check that fails inside a helper returns from the helper alone, so the case has to ask
        // whether it failed and stop by itself.
        addHospitals(data->dbPath(), texts);
        if (QTest::currentTestFailed())
            return;
        const QList<HospitalEntry> expected = orderedBySqlite();
        QCOMPARE(expected.size(), manyRows + 5);
        QVERIFY(!QFile::exists(DirectorySnapshot::pathFor(data->dbPath())));

        QCOMPARE(readThrough(), expected);
        QCOMPARE(fileReads, 1);
        // The snapshot is written in the background. Without the wait the second read might come
        // before it and go to the file again.
        waitForSnapshot();
        // The next start reads the snapshot alone, and gets the same.
        QCOMPARE(readThrough(), expected);
        QCOMPARE(fileReads, 1);
    }

    // A first start lists the hospitals it built beside the import and keeps them as the
    // snapshot; the next start lists from it. Both show what the file holds.
    void aLargeFirstStartKeepsASnapshotTheNextStartLists()
    {
        // A directory of its own, without the shipped hospitals: the old one goes first.
        data.reset();
        data = std::make_unique<FreshDataDir>();
        QByteArray xml = "<maintag>";
        for (int id = 1; id <= manyRows; ++id) {
            // 7 shares no factor with 12001, so the names are all different and out of id order:
            // id 1 is Clinic 7 and id 1715 is Clinic 4. Sorting by name therefore has real work to
            // do.
            xml += "<hospital><id>" + QByteArray::number(id) + "</id><name>Clinic "
                + QByteArray::number(id * 7 % (manyRows + 1)) + "</name><latitude>12.9"
                + QByteArray::number(id) + "</latitude><longitude>77.5</longitude><dept>Type=Ward "
                + QByteArray::number(id % 5) + "</dept><image>Assets/hosp_1.jpg</image></hospital>";
        }
        xml += "</maintag>";
        const QString directory = data->path() + QStringLiteral("/directory.xml");
        replace(directory, xml);
        {
            // In a block of its own, so that the first list is gone before its snapshot is looked
            // at.
            ListView first(nullptr, directory);
            QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
            QCOMPARE(ListView::listArray.size(), manyRows);
        }
        QThreadPool::globalInstance()->waitForDone();
        // The file is read directly, past the snapshot, to have something to hold the snapshot
        // against.
        const std::optional<QList<HospitalEntry>> read
            = DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName);
        QVERIFY(read);
        const std::optional<DirectorySnapshot::Identity> identity
            = DirectorySnapshot::identityOf(data->dbPath());
        QVERIFY(identity);
        // The snapshot must be accepted for the file as it stands after the import, not as it was
        // at some earlier point of it.
        const std::optional<QList<HospitalEntry>> kept
            = DirectorySnapshot::read(data->dbPath(), *identity);
        QVERIFY(kept);
        QCOMPARE(*kept, *read);

        // Vantel::sts is still true from the first list. Without the reset the wait below would be
        // over at once, with the first list's entries still in place.
        resetClassWideState();
        ListView later(nullptr, QString());
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(ListView::listArray, *read);
    }

    void aSmallDirectoryKeepsNoSnapshot()
    {
        QCOMPARE(readThrough().size(), 5);
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!QFile::exists(DirectorySnapshot::pathFor(data->dbPath())));
    }

    void aChangedFileIsReadAgain_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("a hospital added by another program") << Change::RowAdded;
        QTest::newRow("a hospital stored by the app") << Change::RowStoredByTheApp;
        QTest::newRow("a hospital added by another program, then a favourite starred")
            << Change::RowAddedThenFavouriteStarred;
        QTest::newRow("the file copied over itself") << Change::FileCopiedOver;
        QTest::newRow("a journal beside the file") << Change::JournalBeside;
        QTest::newRow("the file in WAL mode") << Change::WalMode;
    }
    void aChangedFileIsReadAgain()
    {
        QFETCH(Change, change);
        snapshotLargeDirectory();
        if (QTest::currentTestFailed())
            return;
        const QString journal = data->dbPath() + QStringLiteral("-journal");
        switch (change) {
        case Change::RowAdded:
            // The name sorts before the others, so a list taken from the old snapshot would give
            // itself away by its first entry.
            runOnFile(data->dbPath(),
                QStringLiteral("INSERT INTO storeList (id, name) VALUES (99999, 'Aaron Clinic')"));
            break;
        case Change::RowStoredByTheApp: {
            // An existing entry with a new id and name: its other fields hold ordinary values
            // without being spelled out here.
            HospitalEntry added = orderedBySqlite().at(3);
            added.id = 99999;
            added.setName(QStringLiteral("Aaron Clinic"));
            DataBase().insertTable(1, added);
            break;
        }
        case Change::RowAddedThenFavouriteStarred:
            // The order is the point. A change by the app stamps the snapshot anew, and that stamp
            // must not cover the row another program added just before.
            runOnFile(data->dbPath(),
                QStringLiteral("INSERT INTO storeList (id, name) VALUES (99999, 'Aaron Clinic')"));
            DataBase().insertTable(2, orderedBySqlite().at(3));
            break;
        case Change::FileCopiedOver: {
            DataBase::resetForTests();
            // The same bytes go into a new file. Its contents cannot tell it from the old one, so
            // something besides them must make the snapshot give way.
            const QByteArray bytes = contents(data->dbPath());
            QVERIFY(QFile::remove(data->dbPath()));
            replace(data->dbPath(), bytes);
            break;
        }
        case Change::JournalBeside:
            // An empty journal has nothing to roll back, so the rows are as before, yet its mere
            // presence must send the read to the file.
            replace(journal, QByteArray());
            break;
        case Change::WalMode:
            DataBase::resetForTests();
            // SQLite records this mode in the file itself, so it stays in force after this
            // connection has closed.
            runOnFile(data->dbPath(), QStringLiteral("PRAGMA journal_mode = WAL"));
            break;
        }
        if (QTest::currentTestFailed())
            return;
        if (change == Change::JournalBeside) {
            // Read while the journal is there, then again once it is gone.
            QCOMPARE(readThrough(), orderedBySqlite());
            QCOMPARE(fileReads, 2);
            QVERIFY(QFile::remove(journal));
            QCOMPARE(readThrough(), orderedBySqlite());
            // Still 2: with the journal gone a snapshot is good again, without another read of the
            // file.
            QCOMPARE(fileReads, 2);
            return;
        }
        const QList<HospitalEntry> expected = orderedBySqlite();
        QCOMPARE(readThrough(), expected);
        QCOMPARE(fileReads, 2);
        if (change == Change::WalMode) {
            // Its header's counter lags behind its log's commits: it is always read itself.
            QThreadPool::globalInstance()->waitForDone();
            QCOMPARE(readThrough(), expected);
            QCOMPARE(fileReads, 3);
            // Leaves before waitForSnapshot, which would insist on a snapshot that a file in this
            // mode does not get.
            return;
        }
        // Copying the file added no hospital, so its first entry is whatever it was before.
        if (change != Change::FileCopiedOver)
            QCOMPARE(expected.first().name(), QStringLiteral("Aaron Clinic"));
        // Written anew for the file as it is now.
        waitForSnapshot();
        QCOMPARE(readThrough(), expected);
        QCOMPARE(fileReads, 2);
    }

    // The app's own changes outside the directory (favourites, the profile) leave storeList as
    // it is: the snapshot stays in use, stamped with the file as they left it.
    void theAppsOwnChangesKeepTheSnapshot_data()
    {
        QTest::addColumn<AppChange>("change");
        // The calls sit inside the function and run when the test body calls it, after the
        // snapshot has been made.
        QTest::newRow("a favourite starred")
            << AppChange([] { DataBase().insertTable(2, orderedBySqlite().at(3)); });
        QTest::newRow("a favourite starred and taken back") << AppChange([] {
            DataBase().insertTable(2, orderedBySqlite().at(3));
            DataBase().remFavStore(orderedBySqlite().at(3).id);
        });
        // A removal that matches no row must not cost the app its snapshot either.
        QTest::newRow("a favourite taken back that was none")
            << AppChange([] { DataBase().remFavStore(12345); });
        QTest::newRow("the profile saved") << AppChange([] {
            DataBase db;
            QList<ProfileRow> rows = db.selectProfile(QStringLiteral("SELECT * FROM profile"));
            rows.last().value = QStringLiteral("25");
            db.saveProfile(rows);
        });
        QTest::newRow("a line added to the profile") << AppChange([] {
            DataBase().insertProfileTable(QStringLiteral("Blood group"), QStringLiteral("O+"));
        });
    }
    void theAppsOwnChangesKeepTheSnapshot()
    {
        QFETCH(AppChange, change);
        snapshotLargeDirectory();
        if (QTest::currentTestFailed())
            return;
        const QList<HospitalEntry> expected = orderedBySqlite();
        change();
        // First makes sure that the change left the directory as it was; otherwise the checks
        // after it would say nothing about the snapshot.
        QCOMPARE(orderedBySqlite(), expected);
        QCOMPARE(readThrough(), expected);
        // The one read is the one that made the snapshot, so the list after the change came from
        // the snapshot.
        QCOMPARE(fileReads, 1);
    }

    void aDamagedSnapshotIsReadFromTheFile_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("cut short by a byte") << Damage::Truncated;
        QTest::newRow("a byte longer") << Damage::Lengthened;
        QTest::newRow("a record's length changed") << Damage::RecordLengthChanged;
        QTest::newRow("a text's length changed") << Damage::TextLengthChanged;
        QTest::newRow("a record longer than its texts") << Damage::RecordLongerThanItsTexts;
        QTest::newRow("more entries claimed") << Damage::CountRaised;
        QTest::newRow("a segment moved") << Damage::SegmentMoved;
        QTest::newRow("a dictionary number beyond its dictionary")
            << Damage::DictionaryNumberTooHigh;
        QTest::newRow("another format") << Damage::OtherFormat;
        QTest::newRow("empty") << Damage::Empty;
    }
    void aDamagedSnapshotIsReadFromTheFile()
    {
        QFETCH(Damage, damage);
        snapshotLargeDirectory();
        if (QTest::currentTestFailed())
            return;
        const QList<HospitalEntry> expected = orderedBySqlite();
        const QString path = DirectorySnapshot::pathFor(data->dbPath());
        QByteArray bytes = contents(path);
        // Numbers are picked out of the header by their byte offset, so these offsets must move
        // with the snapshot's format.
        const quint32 segments = word(bytes, 72);
        const quint32 dictionaryBytes = word(bytes, 80);
        // Each segment takes 8 bytes in its table. With 3 segments and 1000 bytes of dictionaries
        // the first record starts at 96 + 24 + 1000 = 1120.
        const qsizetype firstRecord = headerBytes + segments * 8 + dictionaryBytes;
        switch (damage) {
        case Damage::Truncated:
            bytes.chop(1);
            break;
        case Damage::Lengthened:
            bytes.append('\0');
            break;
        case Damage::RecordLengthChanged:
            // Four bytes too many make this record run into the next one's length, so the records
            // after it no longer begin where they should.
            setWord(bytes, firstRecord, word(bytes, firstRecord) + 4);
            break;
        // The offset skips the record's 4-byte length and 40 bytes of fixed fields. The lowest bit
        // of the new value is 0, which marks a length rather than a dictionary number.
        case Damage::TextLengthChanged:
            // The first flag of the first record: now a text longer than what follows.
            setWord(bytes, firstRecord + 4 + 40, 0x7ffffff0);
            break;
        case Damage::RecordLongerThanItsTexts: {
            // The last record, and the body's size with it, four bytes longer.
            qsizetype last = firstRecord;
            // Steps from record to record by the 4-byte length and the bytes it counts, and stops
            // at the one that ends the file. In a file of 1220 bytes with records of 46 at 1120
            // and 1170, the first ends at 1170 and is passed; the second ends at 1220 and is the
            // last.
            while (last + 4 + qsizetype(word(bytes, last)) < bytes.size())
                last += 4 + word(bytes, last);
            setWord(bytes, last, word(bytes, last) + 4);
            // Length, body size and file size all grow by the same four bytes and so still agree.
            // What is left to notice is that the record's texts do not fill it.
            setWord(bytes, 88, word(bytes, 88) + 4);
            bytes.append(4, '\0');
            break;
        }
        case Damage::CountRaised:
            // One entry more than the records that follow can supply.
            setWord(bytes, 64, word(bytes, 64) + 1);
            break;
        case Damage::SegmentMoved:
            setWord(bytes, headerBytes, 1);
            break;
        // The lowest bit set marks a dictionary number, held in the bits above it: 100000 becomes
        // 200001. The flags written by addHospitals take four different values, so no dictionary
        // of them reaches that far.
        case Damage::DictionaryNumberTooHigh:
            // The first record's first flag, a number into its dictionary.
            setWord(bytes, firstRecord + 4 + 40, (100000u << 1) | 1);
            break;
        case Damage::OtherFormat:
            bytes[8] = char(bytes[8] + 1);
            break;
        case Damage::Empty:
            bytes.clear();
            break;
        }
        replace(path, bytes);
        // This identity is the database file's. Damage to the snapshot beside it leaves it
        // unchanged, so it serves for the checks before and after the repair.
        const std::optional<DirectorySnapshot::Identity> identity
            = DirectorySnapshot::identityOf(data->dbPath());
        QVERIFY(identity);
        // Asked directly first, so that the refusal is seen by itself and not just through the
        // fallback.
        QVERIFY(!DirectorySnapshot::read(data->dbPath(), *identity));
        QCOMPARE(readThrough(), expected);
        QCOMPARE(fileReads, 2);
        // Replaced by a sound one.
        QTRY_VERIFY(DirectorySnapshot::read(data->dbPath(), *identity));
        QCOMPARE(*DirectorySnapshot::read(data->dbPath(), *identity), expected);
    }

private:
    // The start-up's read: through the snapshot, counting the reads of the file itself.
    QList<HospitalEntry> readThrough()
    {
        // The function handed over runs when the snapshot cannot serve, so the counter tells where
        // a list came from: unchanged means the snapshot.
        const std::optional<QList<HospitalEntry>> read = DirectorySnapshot::readThrough(
            data->dbPath(), [this] {
                ++fileReads;
                return DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName);
            });
        // A read that failed becomes an empty list, which then fails the caller's comparison
        // instead of stopping the test run.
        return read ? *read : QList<HospitalEntry>();
    }

    // The test's large directory, read once, with the snapshot that read writes.
    void snapshotLargeDirectory()
    {
        addHospitals(data->dbPath(), Texts::Repeating);
        if (QTest::currentTestFailed())
            return;
        // Leaves fileReads at 1. The cases that start here count on from that: 1 means the
        // snapshot was used, 2 that the file was read once more.
        readThrough();
        waitForSnapshot();
    }

    void waitForSnapshot()
    {
        // Snapshots are written on the global thread pool, so an idle pool means the writing is
        // over. The checks after it make sure that a usable one came of it.
        QThreadPool::globalInstance()->waitForDone();
        const std::optional<DirectorySnapshot::Identity> identity
            = DirectorySnapshot::identityOf(data->dbPath());
        QVERIFY(identity);
        QVERIFY(DirectorySnapshot::read(data->dbPath(), *identity));
    }

    // Held by pointer so that a case can drop the directory and start another one partway through.
    std::unique_ptr<FreshDataDir> data;
    // Counts within one case; init sets it back to 0.
    int fileReads = 0;
};

// One case builds list views, which are widgets, so this needs the full application and not the
// core one.
QTEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
