/*
 * Tests the DataBase service on a SQLite file in a directory made fresh for each test. A test
 * opens the file either through firstRunSetUp(), with finishFirstRun() to commit it, or through
 * createDatabase() and just the tables it needs. The connection is shared by all DataBase objects,
 * so one object can go on where another left off, and resetForTests() stands for the end of a run.
 * Results are read back through DataBase itself or, where the stored form or the commit matters,
 * through rawRows() on a second connection.
 */
#include "TestSupport.h"

#include "BuildSettings.h"
#include "Models/StoreClass.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A column of test data needs a type known to Qt's meta-type system; declaring the row type makes
// QList<ProfileRow> usable as one.
Q_DECLARE_METATYPE(ProfileRow)

using Operation = std::function<void(DataBase&)>;
// Lets a row of test data carry the very call that is to be tried.
Q_DECLARE_METATYPE(Operation)

namespace {

const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");
const QString allFavourites = QStringLiteral("SELECT * FROM favList");
const QString allProfile = QStringLiteral("SELECT * FROM profile");

StoreClass hospital(qint64 id, const QString& name, qint64 phone = 8041230567)
{
    return StoreClass(id, name, QStringLiteral("%1 Main Road").arg(id),
        QStringLiteral("www.h%1.example").arg(id), phone,
        QStringLiteral("Assets/hosp_%1.jpg").arg(id), 12.5 + id / 1000.0, 77.25 - id / 1000.0, true,
        true, true, true, 1 + id % 5,
        QStringLiteral("Type=Cardiology|Neurology&Doctor=Dr. A. Rao|Dr. M. Iyer"));
}

// Names chosen so that name order, id order and case-insensitive order all differ.
const QStringList directoryNames = {
    QStringLiteral("Cedarvale Care Centre"),
    QStringLiteral("apex clinic"),
    QStringLiteral("Zenith Hospital"),
    QStringLiteral("Banyan Ridge Hospital"),
    QStringLiteral("O'Neil Memorial"),
};
// Capitals have lower character codes than small letters (Z is 90, a is 97), so "apex clinic"
// comes after "Zenith Hospital".
const QStringList namesInOrder = {
    QStringLiteral("Banyan Ridge Hospital"),
    QStringLiteral("Cedarvale Care Centre"),
    QStringLiteral("O'Neil Memorial"),
    QStringLiteral("Zenith Hospital"),
    QStringLiteral("apex clinic"),
};

void fillDirectory(DataBase& db)
{
    // The id is the position in directoryNames, starting at 0, so Banyan Ridge Hospital has id 3;
    // several tests count on that. The first argument picks the table: 1 is storeList and 2 is
    // favList.
    for (qsizetype i = 0; i < directoryNames.size(); ++i)
        db.insertTable(1, hospital(i, directoryNames.at(i)));
}

QStringList namesOf(const QList<HospitalEntry>& entries)
{
    QStringList names;
    for (const HospitalEntry& entry : entries)
        names.append(entry.name());
    return names;
}

// The rows firstRunSetUp() writes, in stored order. The star belongs to the key, and
// DataBase::fixedKeys must list the same six keys in the same order.
QList<ProfileRow> seededProfile()
{
    return {
        {QStringLiteral("*First Name"), QStringLiteral("Joe")},
        {QStringLiteral("*Last Name"), QStringLiteral("Smith")},
        {QStringLiteral("*Email"), QString::fromUtf8(BuildSettings::sampleEmail)},
        {QStringLiteral("*Mobile"), QStringLiteral("+910123456789")},
        {QStringLiteral("*Address"), QStringLiteral("#X, Y Street, 2nd Block, XYZ City-123 456")},
        {QStringLiteral("*Search Radius"), QStringLiteral("200")},
    };
}

// A database opened the way every later start opens it, holding only the given profile rows.
void openWithProfile(DataBase& db, const QList<ProfileRow>& rows)
{
    // firstRunSetUp() would seed the profile, so the file is opened and this one table made by
    // hand. The other tables do not exist here, and a test that needs them has to create them.
    db.createDatabase();
    db.createTable(DataBase::crtProfileTable);
    for (const ProfileRow& row : rows)
        db.insertProfileTable(row.key, row.value);
}

} // namespace

class TestDataBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each row of a data-driven test too, so no two rows
    // share a file or class-wide state.
    void init() { dataDir = std::make_unique<FreshDataDir>(); }
    void cleanup() { dataDir.reset(); }

    void freshInstallHasNoFinishedSetUp();
    void setUpCountsOnlyOnceFinished();
    void setUpIsInvisibleUntilFinished();
    void laterStartKeepsTheData();
    void createDatabaseMakesTheStorageDirectory();
    void statementsBeforeOpenThrow_data();
    void statementsBeforeOpenThrow();
    void reopenedConnectionStillInserts();

    void seededProfileKeepsKeyOrder();
    void profileValuesStayText_data();
    void profileValuesStayText();
    void profileKeepsRepeatedKeysInOrder();
    void usrProfSts1TellsAnEmptyProfile();
    void deleteDataOnEmptyProfile();
    void deleteDataClearsTheProfile();
    void usrName_data();
    void usrName();
    void usrNameWithoutFirstNameSetsNoName();
    void usrRadius_data();
    void usrRadius();

    void storeRowKeepsEveryField();
    void phoneKeptExactly_data();
    void phoneKeptExactly();
    void missingTextIsStoredAsEmptyText();
    void repeatedStoreIdIsRefused();
    void selectTableOrdersByCharacterCode();
    void mapselectOfUnknownIdIsEmpty();
    void searchStore_data();
    void searchStore();

    void favouriteStarLifecycle();
    void duplicateFavouriteIsRefused();
    void favouriteCopyMatchesStoreRow();
    void favouriteKeepsEachColumnOfItsEntry();
    void remFavStoreOfUnknownIdChangesNothing();

    void droppedSetUpIsRunAgain();
    void killedSetUpIsRunAgain();
    void junkFileIsDamagedAndKept();
    void unmarkedFileIsUnfinished();
    void lockedDatabaseIsNeverTakenForUnfinished();
    void abandonFirstRunRemovesTheFile();

private:
    void fullSetUp();
    void verifyCleanSetUp();

    std::unique_ptr<FreshDataDir> dataDir;
};

void TestDataBase::fullSetUp()
{
    // The shared connection stays open when this object goes, so a test can use a new DataBase
    // right after fullSetUp() without calling createDatabase().
    DataBase db;
    db.firstRunSetUp();
    fillDirectory(db);
    db.finishFirstRun();
}

// Exactly one set-up's worth of rows, as a later start sees them.
void TestDataBase::verifyCleanSetUp()
{
    QVERIFY(DataBase().dbFileState());
    // Closes the shared connection, so that the rows below come from the file through a new one
    // and not from a connection left over from the set-up.
    DataBase::resetForTests();
    DataBase db;
    db.createDatabase();
    QCOMPARE(namesOf(db.selectTable(allByName)), namesInOrder);
    QCOMPARE(db.selectProfile(allProfile), seededProfile());
    QVERIFY(db.selectTable(allFavourites).isEmpty());
}

void TestDataBase::freshInstallHasNoFinishedSetUp()
{
    QVERIFY(!DataBase().dbFileState());
    QVERIFY2(!QFileInfo::exists(dataDir->dbPath()), "asking must not create the file");
}

void TestDataBase::setUpCountsOnlyOnceFinished()
{
    DataBase db;
    db.firstRunSetUp();
    QVERIFY(QFileInfo::exists(dataDir->dbPath()));
    // The file exists from the start of the set-up, so its mere existence cannot count as a
    // finished one.
    QVERIFY2(!db.dbFileState(), "a set-up still in progress is not finished");
    fillDirectory(db);
    db.finishFirstRun();
    QVERIFY(db.dbFileState());
    // The probe used a connection of its own: the shared one still works.
    QCOMPARE(db.selectTable(allByName).size(), directoryNames.size());
    // Six seeded rows and this one make seven.
    db.insertProfileTable(QStringLiteral("Blood group"), QStringLiteral("O+"));
    QCOMPARE(db.selectProfile(allProfile).size(), 7);
}

void TestDataBase::setUpIsInvisibleUntilFinished()
{
    DataBase db;
    db.firstRunSetUp();
    fillDirectory(db);
    // The second connection cannot see an open transaction. An empty sqlite_master therefore shows
    // that even the creation of the tables waits for finishFirstRun().
    QVERIFY2(rawRows(dataDir->dbPath(), QStringLiteral("SELECT name FROM sqlite_master")).isEmpty(),
        "nothing of the set-up may be committed before it is finished");
    db.finishFirstRun();
    // sqlite_master lists indexes as well as tables, so adding either to the set-up changes this
    // number.
    QCOMPARE(
        rawRows(dataDir->dbPath(), QStringLiteral("SELECT name FROM sqlite_master")).size(), 4);
}

void TestDataBase::laterStartKeepsTheData()
{
    fullSetUp();
    verifyCleanSetUp();
}

void TestDataBase::createDatabaseMakesTheStorageDirectory()
{
    // None of the three levels exists, so createDatabase() has to make the whole path and not just
    // its last directory.
    const QString nested = dataDir->path() + QStringLiteral("/not/yet/there");
    DataBase::setStorageDirectory(nested);
    DataBase db;
    db.createDatabase();
    QVERIFY(QFileInfo::exists(nested + QStringLiteral("/storeDB.db")));
}

void TestDataBase::statementsBeforeOpenThrow_data()
{
    // Each row holds a lambda that is given its DataBase only when the test runs, so building the
    // table touches no file. createDatabase() and dbFileState() have no row, because they are
    // meant to work without an open connection.
    QTest::addColumn<Operation>("operation");
    QTest::newRow("createTable before the connection is open")
        << Operation([](DataBase& db) { db.createTable(DataBase::crtStoreTable); });
    QTest::newRow("insertTable of a hospital record before the connection is open")
        << Operation([](DataBase& db) { db.insertTable(1, hospital(1, QStringLiteral("A"))); });
    QTest::newRow("insertTable of a favourite before the connection is open")
        << Operation([](DataBase& db) { db.insertTable(2, HospitalEntry {}); });
    QTest::newRow("insertProfileTable before the connection is open") << Operation(
        [](DataBase& db) { db.insertProfileTable(QStringLiteral("k"), QStringLiteral("v")); });
    QTest::newRow("remFavStore before the connection is open")
        << Operation([](DataBase& db) { db.remFavStore(1); });
    QTest::newRow("selectTable before the connection is open")
        << Operation([](DataBase& db) { db.selectTable(allByName); });
    QTest::newRow("selectProfile before the connection is open")
        << Operation([](DataBase& db) { db.selectProfile(allProfile); });
    QTest::newRow("favStatus before the connection is open")
        << Operation([](DataBase& db) { db.favStatus(1); });
    QTest::newRow("usrProfSts1 before the connection is open")
        << Operation([](DataBase& db) { db.usrProfSts1(allProfile); });
    QTest::newRow("delete_data before the connection is open")
        << Operation([](DataBase& db) { db.delete_data(); });
    QTest::newRow("mapselect before the connection is open")
        << Operation([](DataBase& db) { db.mapselect(1); });
    QTest::newRow("searchStore before the connection is open")
        << Operation([](DataBase& db) { db.searchStore(QString()); });
    QTest::newRow("usrName before the connection is open")
        << Operation([](DataBase& db) { db.usrName(); });
    QTest::newRow("usrRadius before the connection is open")
        << Operation([](DataBase& db) { db.usrRadius(); });
    QTest::newRow("finishFirstRun before the connection is open")
        << Operation([](DataBase& db) { db.finishFirstRun(); });
}

void TestDataBase::statementsBeforeOpenThrow()
{
    QFETCH(Operation, operation);
    DataBase db;
    QVERIFY_THROWS_EXCEPTION(DataBaseError, operation(db));
    QVERIFY2(!QFileInfo::exists(dataDir->dbPath()), "a refused statement must not create the file");
    // usrName() has to fail before it sets the class-wide name, which is empty at the start of
    // each test.
    QVERIFY(!DataBase::name.has_value());
}

void TestDataBase::reopenedConnectionStillInserts()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    db.insertTable(1, hospital(1, QStringLiteral("First")));
    // Another object reopens the shared connection behind db's back. The next insert through db
    // must run on the new connection and not on a statement prepared for the old one.
    DataBase().createDatabase();
    db.insertTable(1, hospital(2, QStringLiteral("After a reopen")));
    DataBase::resetForTests();
    // With the connection closed, the same object must refuse the insert, and after the next
    // createDatabase() it must work again.
    QVERIFY_THROWS_EXCEPTION(
        DataBaseError, db.insertTable(1, hospital(3, QStringLiteral("While closed"))));
    db.createDatabase();
    db.insertTable(1, hospital(4, QStringLiteral("After a restart")));
    // Both "After a re" names sort by their next letter, o before s. "While closed" is missing
    // because its insert was refused.
    QCOMPARE(namesOf(db.selectTable(allByName)),
        QStringList({QStringLiteral("After a reopen"), QStringLiteral("After a restart"),
            QStringLiteral("First")}));
}

void TestDataBase::seededProfileKeepsKeyOrder()
{
    DataBase db;
    db.firstRunSetUp();
    QCOMPARE(db.selectProfile(allProfile), seededProfile());
    // The size is compared first, so that at(i) stays in range in the loop below.
    QCOMPARE(DataBase::fixedKeys.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(DataBase::fixedKeys.at(i), seededProfile().at(i).key);
}

void TestDataBase::profileValuesStayText_data()
{
    QTest::addColumn<QString>("value");
    // Had SQLite turned these into numbers, the plus sign, the leading zero of 0801, the last zero
    // of 12.50 and the blanks around 7 would be lost. The text 200 would look the same either way,
    // which is why the test also asks for typeof().
    QTest::newRow("mobile number with a plus sign") << QStringLiteral("+910123456789");
    QTest::newRow("radius in digits") << QStringLiteral("200");
    QTest::newRow("digits with a leading zero") << QStringLiteral("0801");
    QTest::newRow("decimal with a trailing zero") << QStringLiteral("12.50");
    QTest::newRow("digits with surrounding blanks") << QStringLiteral(" 7 ");
}

void TestDataBase::profileValuesStayText()
{
    QFETCH(QString, value);
    DataBase db;
    openWithProfile(db, {{QStringLiteral("*Mobile"), value}});
    QCOMPARE(db.selectProfile(allProfile).value(0).value, value);
    // The raw read shows what the file holds, whatever conversion selectProfile() might do on the
    // way out.
    const QList<QVariantList> raw
        = rawRows(dataDir->dbPath(), QStringLiteral("SELECT typeof(value), value FROM profile"));
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.at(0).at(0).toString(), QStringLiteral("text"));
    QCOMPARE(raw.at(0).at(1).toString(), value);
}

void TestDataBase::profileKeepsRepeatedKeysInOrder()
{
    DataBase db;
    // The keys are out of alphabetical order and one comes twice, so a sorted read or a unique key
    // would both show.
    const QList<ProfileRow> rows = {
        {QStringLiteral("Zodiac"), QStringLiteral("1")},
        {QStringLiteral("Allergy"), QStringLiteral("none")},
        {QStringLiteral("Zodiac"), QStringLiteral("2")},
    };
    openWithProfile(db, rows);
    QCOMPARE(db.selectProfile(allProfile), rows);
}

void TestDataBase::usrProfSts1TellsAnEmptyProfile()
{
    DataBase db;
    openWithProfile(db, {});
    // True means that the query found no rows; a single row is enough to turn it false.
    QVERIFY(db.usrProfSts1(allProfile));
    db.insertProfileTable(QStringLiteral("*First Name"), QStringLiteral("Joe"));
    QVERIFY(!db.usrProfSts1(allProfile));
}

void TestDataBase::deleteDataOnEmptyProfile()
{
    DataBase db;
    openWithProfile(db, {});
    // Deleting from a table without rows must pass without an exception.
    db.delete_data();
    QVERIFY(db.usrProfSts1(allProfile));
}

void TestDataBase::deleteDataClearsTheProfile()
{
    DataBase db;
    db.firstRunSetUp();
    db.delete_data();
    QVERIFY(db.selectProfile(allProfile).isEmpty());
}

void TestDataBase::usrName_data()
{
    QTest::addColumn<QList<ProfileRow>>("profile");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expectedName");

    const ProfileRow first {QStringLiteral("*First Name"), QStringLiteral("Joe")};
    const ProfileRow last {QStringLiteral("*Last Name"), QStringLiteral("Smith")};
    const ProfileRow noFirst {QStringLiteral("*First Name"), QString()};
    const ProfileRow noLast {QStringLiteral("*Last Name"), QString()};
    // The test puts this same text into DataBase::name before the call, so a row that expects it
    // shows that the name was left alone.
    const QString earlier = QStringLiteral("Earlier Name");

    QTest::newRow("seeded profile gives first name, blank, last name")
        << seededProfile() << true << QStringLiteral("Joe Smith");
    // The parts are joined by a blank without trimming, so "Joe" and an empty last name give the
    // four characters "Joe ".
    QTest::newRow("empty last name leaves the trailing blank")
        << QList<ProfileRow> {first, noLast} << true << QStringLiteral("Joe ");
    // Only the first name decides whether a name is found; a last name alone does not replace the
    // earlier one.
    QTest::newRow("empty first name is not found and keeps the earlier name")
        << QList<ProfileRow> {noFirst, last} << false << earlier;
    QTest::newRow("missing profile rows count as empty")
        << QList<ProfileRow> {} << false << earlier;
    QTest::newRow("missing last name row counts as an empty last name")
        << QList<ProfileRow> {first} << true << QStringLiteral("Joe ");
}

void TestDataBase::usrName()
{
    QFETCH(QList<ProfileRow>, profile);
    QFETCH(bool, found);
    QFETCH(QString, expectedName);
    DataBase db;
    openWithProfile(db, profile);
    DataBase::name = QStringLiteral("Earlier Name");
    QCOMPARE(db.usrName(), found);
    QCOMPARE(DataBase::name, std::optional<QString>(expectedName));
}

void TestDataBase::usrNameWithoutFirstNameSetsNoName()
{
    DataBase db;
    openWithProfile(db, {{QStringLiteral("*First Name"), QString()}});
    QVERIFY(!db.usrName());
    // The optional must stay without a value, which is not the same as holding an empty text.
    QVERIFY(!DataBase::name.has_value());
}

void TestDataBase::usrRadius_data()
{
    QTest::addColumn<QList<ProfileRow>>("profile");
    QTest::addColumn<int>("expected");

    // Builds a profile whose only row is the radius, so nothing else can supply the value.
    const auto radius = [](const QString& value) {
        return QList<ProfileRow> {{QStringLiteral("*Search Radius"), value}};
    };
    QTest::newRow("seeded radius") << seededProfile() << 200;
    QTest::newRow("fraction 12.5 is cut to 12") << radius(QStringLiteral("12.5")) << 12;
    QTest::newRow("empty value gives 0") << radius(QString()) << 0;
    QTest::newRow("word gives 0") << radius(QStringLiteral("far")) << 0;
    // The whole text has to be a number; the digits at its start are not taken on their own.
    QTest::newRow("digits followed by letters give 0") << radius(QStringLiteral("12km")) << 0;
    QTest::newRow("surrounding blanks are ignored") << radius(QStringLiteral(" 25 ")) << 25;
    // Reading 010 as octal would give 8.
    QTest::newRow("leading zero is decimal") << radius(QStringLiteral("010")) << 10;
    // INT_MAX is 2147483647. Cutting 99999999999 to 32 bits would give 1215752191, a wrong radius
    // that looks plausible.
    QTest::newRow("too large for an int is clamped")
        << radius(QStringLiteral("99999999999")) << INT_MAX;
    QTest::newRow("too small for an int is clamped")
        << radius(QStringLiteral("-99999999999")) << INT_MIN;
    QTest::newRow("missing radius row gives 0") << QList<ProfileRow> {} << 0;
}

void TestDataBase::usrRadius()
{
    QFETCH(QList<ProfileRow>, profile);
    QFETCH(int, expected);
    DataBase db;
    openWithProfile(db, profile);
    QCOMPARE(db.usrRadius(), expected);
}

void TestDataBase::storeRowKeepsEveryField()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    // Mixed flags show that each one reaches its own column.
    db.insertTable(1,
        StoreClass(7, QStringLiteral("Lotus"), QStringLiteral("12 Tamarind Road"),
            QStringLiteral("www.lotus.example"), 8041230567, QStringLiteral("Assets/hosp_0.jpg"),
            12.9521437, 77.5790262, true, false, false, true, 4,
            QStringLiteral("Type=A|B&Doctor=Dr. X|Dr. Y")));
    // StoreClass takes the four flags as booleans while HospitalEntry holds them as text, so true,
    // false, false, true come back as yes, no, no, yes.
    const HospitalEntry expected({
        .id = 7,
        .name = QStringLiteral("Lotus"),
        .address = QStringLiteral("12 Tamarind Road"),
        .website = QStringLiteral("www.lotus.example"),
        .phone = 8041230567,
        .imgUrl = QStringLiteral("Assets/hosp_0.jpg"),
        .latitude = 12.9521437,
        .longitude = 77.5790262,
        .pharmacy = QStringLiteral("yes"),
        .ambulance = QStringLiteral("no"),
        .beds = QStringLiteral("no"),
        .opt = QStringLiteral("yes"),
        .rating = 4,
        .dept = QStringLiteral("Type=A|B&Doctor=Dr. X|Dr. Y"),
    });
    QCOMPARE(db.mapselect(7), QList<HospitalEntry> {expected});
}

void TestDataBase::phoneKeptExactly_data()
{
    QTest::addColumn<qint64>("phone");
    QTest::newRow("short number") << qint64(801);
    // 8041230567 is above 4294967296, so a 32-bit step anywhere would leave 3746263271.
    QTest::newRow("ten digits beyond 32 bits") << qint64(8041230567);
    QTest::newRow("ten digits near the top of the range") << qint64(9845012376);
    QTest::newRow("twelve digits") << qint64(918041234567);
    // A double holds only 53 bits of precision, so a detour through floating point would change
    // this number.
    QTest::newRow("largest 64-bit number") << qint64(LLONG_MAX);
}

void TestDataBase::phoneKeptExactly()
{
    QFETCH(qint64, phone);
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    db.insertTable(1, hospital(1, QStringLiteral("A"), phone));
    QCOMPARE(db.mapselect(1).value(0).phone, phone);
    const QList<QVariantList> raw
        = rawRows(dataDir->dbPath(), QStringLiteral("SELECT typeof(phone), phone FROM storeList"));
    // A phone number bound as text or as a floating-point number could still read back alike for
    // short values; the storage type gives it away.
    QCOMPARE(raw.value(0).value(0).toString(), QStringLiteral("integer"));
    QCOMPARE(raw.value(0).value(1).toLongLong(), phone);
}

void TestDataBase::missingTextIsStoredAsEmptyText()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    // A null QString would be bound as SQL NULL, and typeof() would then answer "null" for both
    // columns.
    db.insertTable(1,
        StoreClass(1, QString(), QString(), QString(), 0, QString(), 0, 0, true, true, true, true,
            0, QString()));
    const QList<QVariantList> raw = rawRows(
        dataDir->dbPath(), QStringLiteral("SELECT typeof(name), typeof(dept) FROM storeList"));
    QCOMPARE(raw.value(0), QVariantList({QStringLiteral("text"), QStringLiteral("text")}));
    // LIKE does not match an SQL NULL, so a hospital stored without a name would be missing even
    // from a search for everything.
    QVERIFY2(db.searchStore(QString()).has_value(), "an empty name still matches an empty search");
}

void TestDataBase::repeatedStoreIdIsRefused()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    db.insertTable(1, hospital(1, QStringLiteral("Original")));
    // The second row with id 1 must be refused and must not replace the first, which the list
    // below confirms.
    QVERIFY_THROWS_EXCEPTION(DataBaseError, db.insertTable(1, hospital(1, QStringLiteral("Copy"))));
    QCOMPARE(namesOf(db.selectTable(allByName)), QStringList {QStringLiteral("Original")});
    // The reused insert statement recovers from the refusal.
    db.insertTable(1, hospital(2, QStringLiteral("Next")));
    QCOMPARE(db.selectTable(allByName).size(), 2);
}

void TestDataBase::selectTableOrdersByCharacterCode()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    fillDirectory(db);
    QCOMPARE(namesOf(db.selectTable(allByName)), namesInOrder);
}

void TestDataBase::mapselectOfUnknownIdIsEmpty()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    fillDirectory(db);
    // The directory holds ids 0 to 4; an unknown id gives an empty list and no exception.
    QVERIFY(db.mapselect(99).isEmpty());
    QCOMPARE(db.mapselect(3).value(0).name(), QStringLiteral("Banyan Ridge Hospital"));
}

void TestDataBase::searchStore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("expected");

    // A search without matches gives no list at all rather than an empty one, so found is false
    // and the expected names are not compared.
    QTest::newRow("text matching no name gives no list")
        << QStringLiteral("Riverside") << false << QStringList();
    QTest::newRow("empty text gives every hospital in name order")
        << QString() << true << namesInOrder;
    QTest::newRow("small letters match a name in capitals")
        << QStringLiteral("cedar") << true << QStringList {QStringLiteral("Cedarvale Care Centre")};
    QTest::newRow("capitals match a name in small letters")
        << QStringLiteral("APEX") << true << QStringList {QStringLiteral("apex clinic")};
    QTest::newRow("a match in the middle of names, in name order")
        << QStringLiteral("hospital") << true
        << QStringList {QStringLiteral("Banyan Ridge Hospital"), QStringLiteral("Zenith Hospital")};
    // The underscore keeps its meaning as a LIKE wildcard, so "C_dar" finds the "Cedar" in
    // Cedarvale.
    QTest::newRow("underscore matches any one character")
        << QStringLiteral("C_dar") << true << QStringList {QStringLiteral("Cedarvale Care Centre")};
    QTest::newRow("quote in the text is matched as a character")
        << QStringLiteral("O'Neil") << true << QStringList {QStringLiteral("O'Neil Memorial")};
    QTest::newRow("statement text in the search is only a value")
        << QStringLiteral("'; DROP TABLE storeList; --") << false << QStringList();
}

void TestDataBase::searchStore()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QStringList, expected);
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    fillDirectory(db);
    const std::optional<QList<HospitalEntry>> result = db.searchStore(text);
    QCOMPARE(result.has_value(), found);
    if (result)
        QCOMPARE(namesOf(*result), expected);
    // The search must leave the table as it was, also when its text reads like a DROP TABLE
    // statement.
    QCOMPARE(db.selectTable(allByName).size(), directoryNames.size());
}

void TestDataBase::favouriteStarLifecycle()
{
    fullSetUp();
    DataBase db;
    // Hospital 3 is in the directory from the start, so this shows that favStatus() looks at the
    // favourites and not at storeList.
    QVERIFY(!db.favStatus(3));
    db.insertTable(2, db.mapselect(3).value(0));
    QVERIFY(db.favStatus(3));
    // The star belongs to one id and must not show on the others.
    QVERIFY(!db.favStatus(1));
    db.remFavStore(3);
    QVERIFY(!db.favStatus(3));
    QVERIFY(db.selectTable(allFavourites).isEmpty());
}

void TestDataBase::duplicateFavouriteIsRefused()
{
    fullSetUp();
    DataBase db;
    const HospitalEntry entry = db.mapselect(2).value(0);
    db.insertTable(2, entry);
    // The refused copy must neither replace the first one nor add a row, so the list below still
    // holds exactly one entry.
    QVERIFY_THROWS_EXCEPTION(DataBaseError, db.insertTable(2, entry));
    QCOMPARE(db.selectTable(allFavourites), QList<HospitalEntry> {entry});
}

void TestDataBase::favouriteCopyMatchesStoreRow()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtStoreTable);
    db.createTable(DataBase::crtFavTable);
    // Distinct flags show that pharmacy and opt are copied from their own fields.
    db.insertTable(1,
        StoreClass(5, QStringLiteral("Sunmeadow Clinic"), QStringLiteral("47 Lake"),
            QStringLiteral("www.sunmeadow.example"), 9845012376,
            QStringLiteral("Assets/hosp_2.gif"), 12.8452, 77.3912748, false, true, true, true, 2,
            QStringLiteral("Type=Dermatology|ENT&Doctor=Dr. P|Dr. R")));
    // The favourite is made from the entry read back, so its flags are already the texts yes and
    // no when they are inserted.
    const HospitalEntry stored = db.mapselect(5).value(0);
    QCOMPARE(stored.pharmacy, QStringLiteral("no"));
    db.insertTable(2, stored);
    QCOMPARE(db.selectTable(allFavourites), QList<HospitalEntry> {stored});
    // SELECT * gives the columns in table order, so this also requires both tables to declare the
    // same columns in the same order.
    QCOMPARE(rawRows(dataDir->dbPath(), QStringLiteral("SELECT * FROM favList")),
        rawRows(dataDir->dbPath(), QStringLiteral("SELECT * FROM storeList")));
}

void TestDataBase::favouriteKeepsEachColumnOfItsEntry()
{
    DataBase db;
    db.createDatabase();
    db.createTable(DataBase::crtFavTable);
    // Fourteen distinct values, so that no two parameters can be mixed up unnoticed.
    const HospitalEntry entry({
        .id = 11,
        .name = QStringLiteral("name"),
        .address = QStringLiteral("address"),
        .website = QStringLiteral("website"),
        .phone = 8041230567,
        .imgUrl = QStringLiteral("imgUrl"),
        .latitude = 12.25,
        .longitude = 77.75,
        .pharmacy = QStringLiteral("pharmacy"),
        .ambulance = QStringLiteral("ambulance"),
        .beds = QStringLiteral("beds"),
        .opt = QStringLiteral("opt"),
        .rating = 3,
        .dept = QStringLiteral("dept"),
    });
    // The flag columns take any text, so each can carry its own field name here, and a swapped
    // parameter shows as a wrong name.
    db.insertTable(2, entry);
    QCOMPARE(db.selectTable(allFavourites), QList<HospitalEntry> {entry});
}

void TestDataBase::remFavStoreOfUnknownIdChangesNothing()
{
    fullSetUp();
    DataBase db;
    db.insertTable(2, db.mapselect(1).value(0));
    // No favourite has id 42; the call must pass without an exception and leave the star of
    // hospital 1.
    db.remFavStore(42);
    QVERIFY(db.favStatus(1));
    QCOMPARE(db.selectTable(allFavourites).size(), 1);
}

void TestDataBase::droppedSetUpIsRunAgain()
{
    {
        // The shared connection outlives this object, so the transaction is still open after the
        // block. It is resetForTests() that closes the connection and drops the unfinished work.
        DataBase db;
        db.firstRunSetUp();
        db.insertTable(1, hospital(0, directoryNames.at(0)));
        db.insertTable(1, hospital(1, directoryNames.at(1)));
    }
    // The run ends without finishing the set-up.
    DataBase::resetForTests();
    QVERIFY(QFileInfo::exists(dataDir->dbPath()));
    QVERIFY(!DataBase().dbFileState());
    // The set-up runs over the file left behind. If the two dropped rows had survived, inserting
    // ids 0 and 1 again would be refused as duplicates.
    fullSetUp();
    verifyCleanSetUp();
}

// A first start killed in the middle of its import, with part of it already written to the file.
void TestDataBase::killedSetUpIsRunAgain()
{
    // A child process can be killed at a chosen point while the test lives on. The fork comes
    // before this test opens a connection, because a SQLite connection must not be carried across
    // a fork.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        DataBase db;
        db.firstRunSetUp();
        // Enough rows to overflow the page cache, so that the file itself is half written.
        for (int i = 0; i < 40000; ++i)
            db.insertTable(1, hospital(i, QStringLiteral("Hospital number %1").arg(i)));
        // The signal cannot be caught, so the child runs no commit, no rollback and no destructor.
        // A normal return would run the child's own cleanup() and remove the directory the parent
        // still needs.
        raise(SIGKILL);
    }
    int status = 0;
    // The parent waits here before it touches the file, so the child's locks are gone by then.
    QCOMPARE(waitpid(child, &status, 0), child);
    // A child that ended in another way, or by another signal, did not reach the chosen point, and
    // the checks below would prove nothing.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGKILL);
    // A journal and a database file that both have content prove that pages were written before
    // the kill. An import that fitted in the cache would leave nothing to recover.
    QVERIFY2(QFileInfo(dataDir->dbPath() + QStringLiteral("-journal")).size() > 0,
        "the killed set-up should leave its journal behind");
    QVERIFY2(
        QFileInfo(dataDir->dbPath()).size() > 0, "the killed set-up should have written pages");

    QVERIFY(!DataBase().dbFileState());
    fullSetUp();
    verifyCleanSetUp();
    // A journal left beside the file would look like another interrupted transaction to the next
    // start.
    QVERIFY(!QFileInfo::exists(dataDir->dbPath() + QStringLiteral("-journal")));
}

// A file that is no database may be the user's data behind a damaged header: never set up over.
void TestDataBase::junkFileIsDamagedAndKept()
{
    const QByteArray junk = "not a database at all";
    {
        QFile file(dataDir->dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    try {
        // The answer false would let the caller run a first set-up over this file, so the probe
        // has to throw instead.
        DataBase().dbFileState();
        QFAIL("a file that is no database passed for one");
    } catch (const DataBaseError& error) {
        QCOMPARE(error.cause(), DataBaseError::Cause::Damaged);
    }
    QFile file(dataDir->dbPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

// A file that holds the tables but no seeded profile (a set-up run step by step).
void TestDataBase::unmarkedFileIsUnfinished()
{
    {
        DataBase db;
        db.createDatabase();
        // All four tables are made, so a missing table cannot be the reason for the answer;
        // without finishFirstRun() the file still counts as unfinished.
        for (const QString& statement : {DataBase::crtStoreTable, DataBase::crtFavTable,
                 DataBase::profileChkBox, DataBase::crtProfileTable})
            db.createTable(statement);
    }
    DataBase::resetForTests();
    QVERIFY(!DataBase().dbFileState());
}

// Another program holding the file must not make a later start wipe the user's data.
void TestDataBase::lockedDatabaseIsNeverTakenForUnfinished()
{
    fullSetUp();
    // This star is the user's data that has to survive the failed probe.
    DataBase().insertTable(2, DataBase().mapselect(3).value(0));
    // Closes the shared connection, so that the only one holding the file below is the other
    // program's.
    DataBase::resetForTests();
    {
        // The handle and its query stay in this block, since both must be gone before
        // removeDatabase() is called for their connection.
        QSqlDatabase other
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(dataDir->dbPath());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // An exclusive lock keeps readers out as well, so even a probe that only reads meets a
        // busy file.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            DataBase().dbFileState();
            QFAIL("a busy file was read as if it were free");
        } catch (const DataBaseError& error) {
            // Busy has to be told apart from both damaged and unfinished: the file is sound and
            // only has to be tried again later.
            QCOMPARE(error.cause(), DataBaseError::Cause::Busy);
        }
        // Frees the file, so that the check of the favourite below can open it.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    DataBase db;
    db.createDatabase();
    QVERIFY(db.favStatus(3));
}

void TestDataBase::abandonFirstRunRemovesTheFile()
{
    DataBase db;
    db.firstRunSetUp();
    fillDirectory(db);
    db.abandonFirstRun();
    QVERIFY(!QFileInfo::exists(dataDir->dbPath()));
    QVERIFY(!QFileInfo::exists(dataDir->dbPath() + QStringLiteral("-journal")));
    // The state is that of a fresh install again: no file, no finished set-up and no open
    // connection, which is why the select throws.
    QVERIFY(!db.dbFileState());
    QVERIFY_THROWS_EXCEPTION(DataBaseError, db.selectTable(allByName));
    // A second call finds nothing to remove and must pass quietly, and a full set-up must still
    // work afterwards.
    db.abandonFirstRun();
    fullSetUp();
    verifyCleanSetUp();
}

// This main function creates a QCoreApplication, which is enough for the SQL driver, so the tests
// need no display.
QTEST_GUILESS_MAIN(TestDataBase)
#include "tst_database.moc"
