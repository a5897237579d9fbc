/*
 * Writes hospital entries through the import steps of DataBase and checks that they come back
 * unchanged from its table, search and single-entry queries. The rows are computed from their id,
 * so a test can rebuild an expected entry at will, and a small helper allows for the null text
 * that returns as an empty one. An import has to run firstRunSetUp, then the inserts, then
 * finishFirstRun. The two larger round trips also reset DataBase and open the file again, so that
 * what they read does not come from the object that wrote it.
 */
#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DataBaseError.h"

#include <QTest>
#include <memory>

namespace {

const QString allById = QStringLiteral("SELECT * from storeList ORDER BY id");

// Texts that repeat (flags, a few pictures), texts that never do, texts of one length that
// differ, empty and non-ASCII texts, and a long text that repeats.
HospitalEntry entry(qint64 id)
{
    // The first two texts have the same length and differ in content. Ids 0, 1 and 2 give pharmacy
    // "yes", "no!" and the empty text, while beds alternates between the first two.
    const QString flags[] = {QStringLiteral("yes"), QStringLiteral("no!"), QStringLiteral("")};
    // The address is null for multiples of three and one of seven streets otherwise. The opt text
    // changes from "yes" to "yep" at id 150, halfway through the 300 rows of the bulk test, so a
    // column that looked constant does not stay so.
    return HospitalEntry({
        .id = id,
        .name = QStringLiteral("Ωmega Clinic %1").arg(id),
        .address = id % 3 == 0 ? QString() : QStringLiteral("%1 Temple Street").arg(id % 7),
        .website = QStringLiteral("www.h%1.example").arg(id),
        .phone = 8041230000 + id,
        .imgUrl = QStringLiteral("Assets/hosp_%1.jpg").arg(id % 11),
        .latitude = 12.5 + id / 1000.0,
        .longitude = 77.25 - id / 1000.0,
        .pharmacy = flags[id % 3],
        .ambulance = QStringLiteral("yes"),
        .beds = flags[id % 2],
        .opt = id < 150 ? QStringLiteral("yes") : QStringLiteral("yep"),
        .rating = 1 + id % 5,
        .dept = QStringLiteral("Type=Cardiology|Neurology|Orthopaedics|Paediatrics&Doctor=Dr. A. "
                               "Rao|Dr. M. Iyer|Dr. S. Menon")
            + (id % 2 ? QStringLiteral("") : QStringLiteral("|Dr. K. Dsouza")),
    });
}

// What the database hands back for text stored from a null text.
HospitalEntry stored(HospitalEntry entry)
{
    if (entry.address().isNull())
        entry.setAddress(QStringLiteral(""));
    return entry;
}

} // namespace

class TestStoragePaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bulkInsertReadsBackExactly();
    void departmentTextsReadBackWhetherTheyRepeatOrNot_data();
    void departmentTextsReadBackWhetherTheyRepeatOrNot();
    void searchReadsTheSameEntries();
    void repeatedIdFailsAndTheImportGoesOn();
    void badQueryThrows();

private:
    std::unique_ptr<FreshDataDir> dataDir;
};

void TestStoragePaths::init()
{
    dataDir = std::make_unique<FreshDataDir>();
}

void TestStoragePaths::cleanup()
{
    dataDir.reset();
}

void TestStoragePaths::bulkInsertReadsBackExactly()
{
    QList<HospitalEntry> expected;
    {
        // The inner block ends the writing object's life before the state is reset and the file is
        // opened again.
        DataBase db;
        db.firstRunSetUp();
        for (qint64 id = 0; id < 300; ++id) {
            db.insertTable(1, entry(id));
            expected.append(stored(entry(id)));
        }
        db.finishFirstRun();
    }
    DataBase::resetForTests();
    DataBase db;
    db.createDatabase();
    const QList<HospitalEntry> read = db.selectTable(allById);
    QCOMPARE(read.size(), expected.size());
    // Ids start at 0 and the query sorts by id, so index and id agree; expected.at(151) below
    // relies on that too.
    for (qsizetype i = 0; i < read.size(); ++i)
        QCOMPARE(read.at(i), expected.at(i));
    // A fresh connection of the test's own sees the same committed texts.
    const QList<QVariantList> raw = rawRows(dataDir->dbPath(),
        QStringLiteral("SELECT name, pharmacy, dept FROM storeList "
                       "WHERE id = 151"));
    QCOMPARE(raw,
        (QList<QVariantList> {
            {expected.at(151).name(), expected.at(151).pharmacy, expected.at(151).dept()}}));
}

void TestStoragePaths::departmentTextsReadBackWhetherTheyRepeatOrNot_data()
{
    QTest::addColumn<int>("distinct");
    // Enough rows that the reader decides whether pooling the texts pays.
    QTest::newRow("a few departments in many rows") << 40;
    QTest::newRow("every department its own") << 20000;
}

void TestStoragePaths::departmentTextsReadBackWhetherTheyRepeatOrNot()
{
    QFETCH(int, distinct);
    constexpr int rows = 20000;
    // With 40 wards and 7 doctors the texts repeat after 280 ids, the least common multiple. With
    // 20000 wards each row has a text of its own.
    const auto dept = [distinct](qint64 id) {
        return QStringLiteral("Type=Ward %1&Doctor=Dr. %2").arg(id % distinct).arg(id % 7);
    };
    {
        DataBase db;
        db.firstRunSetUp();
        for (qint64 id = 0; id < rows; ++id) {
            HospitalEntry hospital = entry(id);
            hospital.setDept(dept(id));
            db.insertTable(1, hospital);
        }
        db.finishFirstRun();
    }
    DataBase::resetForTests();
    DataBase db;
    db.createDatabase();
    const QList<HospitalEntry> read = db.selectTable(allById);
    QCOMPARE(read.size(), rows);
    for (const HospitalEntry& hospital : read)
        QCOMPARE(hospital.dept(), dept(hospital.id));
}

void TestStoragePaths::searchReadsTheSameEntries()
{
    DataBase db;
    db.firstRunSetUp();
    for (qint64 id = 0; id < 120; ++id)
        db.insertTable(1, entry(id));
    db.finishFirstRun();

    // The lower-case text has to match "Clinic 1" regardless of case. Of ids 0 to 119 that is 1,
    // 10 to 19 and 100 to 119, 31 entries in all.
    const std::optional<QList<HospitalEntry>> found = db.searchStore(QStringLiteral("clinic 1"));
    QVERIFY(found);
    QList<HospitalEntry> expected;
    for (const HospitalEntry& one :
        db.selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"))) {
        if (one.name().contains(QStringLiteral("Clinic 1")))
            expected.append(one);
    }
    QCOMPARE(*found, expected);
    // 42 is a multiple of three, so its address was null when inserted and the expected entry has
    // to go through stored.
    QCOMPARE(db.mapselect(42), QList<HospitalEntry> {stored(entry(42))});
}

void TestStoragePaths::repeatedIdFailsAndTheImportGoesOn()
{
    DataBase db;
    db.firstRunSetUp();
    db.insertTable(1, entry(1));
    try {
        db.insertTable(1, entry(1));
        QFAIL("a repeated id was stored");
    } catch (const DataBaseError& error) {
        QCOMPARE(error.cause(), DataBaseError::Cause::Constraint);
    }
    // This insert comes after the failed one and before finishFirstRun, so it shows that the
    // refused row neither ended the import nor took the first row with it.
    db.insertTable(1, entry(2));
    db.finishFirstRun();
    const QList<HospitalEntry> read = db.selectTable(allById);
    QCOMPARE(read, (QList<HospitalEntry> {stored(entry(1)), stored(entry(2))}));
}

void TestStoragePaths::badQueryThrows()
{
    DataBase db;
    db.firstRunSetUp();
    db.finishFirstRun();
    QVERIFY_THROWS_EXCEPTION(DataBaseError, db.selectTable(QStringLiteral("SELECT * from noList")));
    // The same object must still answer after the failed query; the list is empty because nothing
    // was inserted.
    QCOMPARE(db.selectTable(allById), QList<HospitalEntry> {});
}

QTEST_GUILESS_MAIN(TestStoragePaths)
#include "tst_storagepaths.moc"
