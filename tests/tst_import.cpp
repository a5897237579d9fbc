/*
 * Checks how an XML hospital directory ends up in the storeList table, using the shipped file,
 * fixtures and texts built in place. Most tests go through importFile, which opens a first-run
 * set-up, parses the text into the database, finishes the set-up and reads the rows back. Tests of
 * failing or broken-off runs make these calls themselves, so that they can abandon or drop the
 * run. The parser is handed no database object, so the set-up has to be open before it starts. A
 * fresh data directory per test keeps one import from showing up in the next.
 */
#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/XmlLoaderParser.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");
// Names no order, yet the tests expect its rows in file order.
const QString allInStoredOrder = QStringLiteral("SELECT * FROM storeList");
const QString allProfile = QStringLiteral("SELECT * FROM profile");

// Ends the whole test program on an unreadable file, because an empty result is itself a test
// input and would hide a missing fixture.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray shippedText()
{
    return readFile(shippedDirectory);
}

QStringList namesOf(const QList<HospitalEntry>& entries)
{
    QStringList names;
    for (const HospitalEntry& entry : entries)
        names.append(entry.name());
    return names;
}

// The directory as a first start would import it, then read back.
QList<HospitalEntry> importFile(const QByteArray& text)
{
    DataBase db;
    db.firstRunSetUp();
    // An exception from here skips finishFirstRun, so a rejected text never counts as a finished
    // import.
    XmlLoaderParser().processXML(text);
    db.finishFirstRun();
    return db.selectTable(allInStoredOrder);
}

// A missing id gives a placeholder instead of a failure, so tests compare the id as well where the
// other expected values could match an unfilled entry.
HospitalEntry entryWithId(const QList<HospitalEntry>& entries, qint64 id)
{
    for (const HospitalEntry& entry : entries) {
        if (entry.id == id)
            return entry;
    }
    HospitalEntry none;
    // 0 is a real id in the shipped directory, so the marker has to be negative.
    none.id = -1;
    return none;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per test, so each row imports into
    // an empty directory. The _data functions run earlier, while dataDir is still null, and must
    // not use it.
    void init() { dataDir = std::make_unique<FreshDataDir>(); }
    void cleanup() { dataDir.reset(); }

    void shippedFileHasTheDirectoryForm();
    void shippedDirectoryImportsFiveRowsInFileOrder();
    void shippedEntries_data();
    void shippedEntries();
    void shippedDirectoryListsInNameOrder();
    void laterStartKeepsTheImport();

    void phoneNumbers_data();
    void phoneNumbers();
    void ampersands_data();
    void ampersands();
    void facilityFlagsAlwaysSet_data();
    void facilityFlagsAlwaysSet();
    void commentsAndInstructionsAreSkipped();
    void textIsJoinedAcrossComments_data();
    void textIsJoinedAcrossComments();
    void idBeyond64BitsIsADirectoryError_data();
    void idBeyond64BitsIsADirectoryError();
    void missingElementsGiveEmptyTextAndZero();
    void whitespaceIsTrimmed();
    void textsAreStoredAsAQStringOfThemHoldsThem_data();
    void textsAreStoredAsAQStringOfThemHoldsThem();

    void badDirectoryLeavesNothing_data();
    void badDirectoryLeavesNothing();
    void interruptedImportIsRunAgain();
    void importWithoutOpenDatabaseFails();

private:
    // Not a slot, so Qt Test does not run it as a test. A failed check in it returns from this
    // helper alone, which is why callers make it their last step.
    void verifyShippedSetUp();

    std::unique_ptr<FreshDataDir> dataDir;
};

// After a fresh set-up and import of the shipped file: exactly its rows and the seeded profile.
void TestImport::verifyShippedSetUp()
{
    DataBase db;
    // Asked through a new DataBase object, so the answer does not come from the one that did the
    // import.
    QVERIFY(db.dbFileState());
    const QList<HospitalEntry> stored = db.selectTable(allInStoredOrder);
    QCOMPARE(stored.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stored.at(i).id, qint64(i));
    // Must still be six after an abandoned or interrupted first run, so seeding may not pile up.
    QCOMPARE(db.selectProfile(allProfile).size(), 6);
}

// Pins the oddities of the shipped file that other tests lean on. If someone tidied the file,
// those tests would still pass but no longer exercise the lenient parsing.
void TestImport::shippedFileHasTheDirectoryForm()
{
    const QByteArray text = shippedText();
    QVERIFY(text.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    QVERIFY2(text.contains("&Doctor="), "the dept texts keep a bare ampersand");
    QVERIFY(!text.contains("&amp;"));
    QVERIFY2(text.contains("<image>\nAssets/"), "an image path stands on a line of its own");
    QVERIFY2(text.contains("<name >"), "a start tag holds a blank before its bracket");
}

void TestImport::shippedDirectoryImportsFiveRowsInFileOrder()
{
    importFile(shippedText());
    verifyShippedSetUp();
}

void TestImport::shippedEntries_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("imgUrl");
    // Numbers such as 8041230567 exceed 4294967295, so the column needs 64 bits. QFETCH must name
    // the same type as the column.
    QTest::addColumn<qint64>("phone");
    QTest::addColumn<QString>("dept");

    QTest::newRow("entry 0 with its picture path on a line of its own")
        << qint64(0) << QStringLiteral("Assets/hosp_0.jpg") << qint64(8041230567)
        << QStringLiteral("Type=Cardiology|Neurology&Doctor=Dr. A. Rao|Dr. M. Iyer");
    QTest::newRow("entry 1 whose name tag holds a blank")
        << qint64(1) << QStringLiteral("Assets/hosp_1.jpg") << qint64(8065412398)
        << QStringLiteral("Type=Orthopaedics|Paediatrics&Doctor=Dr. S. Menon|Dr. K. Dsouza");
    QTest::newRow("entry 2 with a GIF picture and a phone without leading zero")
        << qint64(2) << QStringLiteral("Assets/hosp_2.gif") << qint64(9845012376)
        << QStringLiteral("Type=Dermatology|ENT&Doctor=Dr. P. Nair|Dr. R. Kulkarni");
    QTest::newRow("entry 3")
        << qint64(3) << QStringLiteral("Assets/hosp_3.jpg") << qint64(8212479031)
        << QStringLiteral("Type=General Medicine|Gynaecology&Doctor=Dr. L. Fernandes|Dr. V. Hegde");
    QTest::newRow("entry 4")
        << qint64(4) << QStringLiteral("Assets/hosp_4.jpg") << qint64(8027761845)
        << QStringLiteral("Type=Cardiology|Cardiac Surgery&Doctor=Dr. N. Bhat|Dr. T. Joseph");
}

void TestImport::shippedEntries()
{
    QFETCH(qint64, id);
    QFETCH(QString, imgUrl);
    QFETCH(qint64, phone);
    QFETCH(QString, dept);
    const HospitalEntry entry = entryWithId(importFile(shippedText()), id);
    // Comes first so that an absent entry is reported as a wrong id rather than as a wrong picture
    // path.
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.imgUrl(), imgUrl);
    QCOMPARE(entry.phone, phone);
    QCOMPARE(entry.dept(), dept);
    QVERIFY(!entry.name().isEmpty());
    QVERIFY(!entry.address().isEmpty());
    QVERIFY(entry.website().endsWith(QStringLiteral(".example")));
    // A missing rating or coordinate is stored as 0, so these bounds also show that the elements
    // were really read.
    QVERIFY(entry.rating >= 1 && entry.rating <= 5);
    QVERIFY(entry.latitude != 0 && entry.longitude != 0);
    for (const QString& flag : {entry.pharmacy, entry.ambulance, entry.beds, entry.opt})
        QCOMPARE(flag, QStringLiteral("yes"));
}

void TestImport::shippedDirectoryListsInNameOrder()
{
    importFile(shippedText());
    const QList<HospitalEntry> byName = DataBase().selectTable(allByName);
    QCOMPARE(namesOf(byName),
        QStringList({QStringLiteral("Banyan Ridge Hospital"),
            QStringLiteral("Cedarvale Care Centre"), QStringLiteral("Lotus Grove Hospital"),
            QStringLiteral("Marigold Heart Institute"), QStringLiteral("Sunmeadow Clinic")}));
    QList<qint64> ids;
    for (const HospitalEntry& entry : byName)
        ids.append(entry.id);
    // Differs from the stored order 0 to 4, so the test cannot pass unless the sorting works:
    // Banyan Ridge is id 3, Cedarvale id 1, Lotus Grove id 0.
    QCOMPARE(ids, QList<qint64>({3, 1, 0, 4, 2}));
}

void TestImport::laterStartKeepsTheImport()
{
    const QList<HospitalEntry> imported = importFile(shippedText());
    // Plays the part of a program restart; otherwise the next DataBase could carry on from state
    // the import left behind.
    resetClassWideState();
    DataBase db;
    QVERIFY(db.dbFileState());
    // On a finished import this must leave the stored rows as they are.
    db.createDatabase();
    QCOMPARE(db.selectTable(allInStoredOrder), imported);
}

void TestImport::phoneNumbers_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("phone");
    QTest::newRow("leading zero of 0801 drops out") << qint64(1) << qint64(801);
    // The leading zero goes and ten digits remain. Cut to 32 bits, 8041230567 would become
    // 3746263271.
    QTest::newRow("eleven digits keep ten beyond 32 bits") << qint64(2) << qint64(8041230567);
    QTest::newRow("ten digits without leading zero") << qint64(3) << qint64(9845012376);
    QTest::newRow("number between line breaks") << qint64(4) << qint64(918041234567);
    QTest::newRow("empty phone gives 0") << qint64(5) << qint64(0);
    QTest::newRow("missing phone gives 0") << qint64(6) << qint64(0);
    // The base has to be fixed at ten: with the base taken from the prefix, 0123 would read as 83.
    QTest::newRow("leading zero does not make it octal") << qint64(7) << qint64(123);
}

void TestImport::phoneNumbers()
{
    QFETCH(qint64, id);
    QFETCH(qint64, phone);
    QCOMPARE(
        entryWithId(importFile(readFile(fixture(QStringLiteral("phones.xml")))), id).phone, phone);
}

// A bare ampersand is not well-formed XML, but the directory uses it between Type and Doctor, so
// the import has to keep it while still resolving real references.
void TestImport::ampersands_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("dept");
    QTest::newRow("bare ampersand between the two pairs stays")
        << qint64(1) << QStringLiteral("Type=Cardiology|Neurology&Doctor=Dr. A. Rao|Dr. M. Iyer");
    QTest::newRow("entity reference is resolved")
        << qint64(2) << QStringLiteral("Type=ENT&Doctor=Dr. P. Nair");
    QTest::newRow("character reference is resolved, bare ampersand stays")
        << qint64(3) << QStringLiteral("Type=ENT|Skin&Doctor=Dr. P. Nair");
    // Without the semicolon it is plain text, so it must not turn into "& Doctor".
    QTest::newRow("reference without its semicolon stays as written")
        << qint64(4) << QStringLiteral("Type=ENT&amp Doctor");
    QTest::newRow("ampersands between blanks stay")
        << qint64(5) << QStringLiteral("Type=A & B&Doctor=C & D");
}

void TestImport::ampersands()
{
    QFETCH(qint64, id);
    QFETCH(QString, dept);
    QCOMPARE(
        entryWithId(importFile(readFile(fixture(QStringLiteral("ampersands.xml")))), id).dept(),
        dept);
}

// The stored flags do not depend on the file: no, empty and missing all end as yes.
void TestImport::facilityFlagsAlwaysSet_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("facility elements saying no") << qint64(1);
    QTest::newRow("facility elements holding nothing") << qint64(2);
    QTest::newRow("facility elements missing") << qint64(3);
}

void TestImport::facilityFlagsAlwaysSet()
{
    QFETCH(qint64, id);
    const HospitalEntry entry
        = entryWithId(importFile(readFile(fixture(QStringLiteral("facilities.xml")))), id);
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.pharmacy, QStringLiteral("yes"));
    QCOMPARE(entry.ambulance, QStringLiteral("yes"));
    QCOMPARE(entry.beds, QStringLiteral("yes"));
    QCOMPARE(entry.opt, QStringLiteral("yes"));
}

void TestImport::commentsAndInstructionsAreSkipped()
{
    const QList<HospitalEntry> stored
        = importFile(readFile(fixture(QStringLiteral("comments.xml"))));
    // Compares the whole list, so an extra row fails as well as a missing one.
    QCOMPARE(namesOf(stored),
        QStringList({QStringLiteral("First Hospital"), QStringLiteral("Second Hospital")}));
}

// A comment or instruction splits an element's text into pieces, which must be joined before any
// conversion. With 0804 before a comment and 1230567 after it, converting the first piece alone
// would give 804 instead of 8041230567.
void TestImport::textIsJoinedAcrossComments_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<qint64>("phone");
    QTest::addColumn<qint64>("rating");
    QTest::addColumn<double>("latitude");
    QTest::newRow("comment in a name, instruction in an address, comment inside a phone")
        << qint64(1) << QStringLiteral("Sun & Moon Care")
        << QStringLiteral("12 Main Road, Jayanagar") << qint64(8041230567) << qint64(4) << 0.0;
    QTest::newRow("instruction before a name, two comments in an address, inside a latitude")
        << qint64(2) << QStringLiteral("Lotus Grove") << QStringLiteral("Ring Road East")
        << qint64(801) << qint64(0) << 12.9715;
    QTest::newRow("CDATA piece in a name, elements holding only a comment")
        << qint64(3) << QStringLiteral("Banyan Ridge Hospital") << QString() << qint64(0)
        << qint64(0) << 0.0;
}

void TestImport::textIsJoinedAcrossComments()
{
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(qint64, phone);
    QFETCH(qint64, rating);
    QFETCH(double, latitude);
    const HospitalEntry entry
        = entryWithId(importFile(readFile(fixture(QStringLiteral("comments_inside.xml")))), id);
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.name(), name);
    QCOMPARE(entry.address(), address);
    QCOMPARE(entry.phone, phone);
    QCOMPARE(entry.rating, rating);
    // QCOMPARE allows doubles a small relative difference, which leaves no room around 0.0, so the
    // empty latitudes must be exactly zero.
    QCOMPARE(entry.latitude, latitude);
}

void TestImport::idBeyond64BitsIsADirectoryError_data()
{
    // Puts the bad id in the second hospital, after a valid id 0, which is why the error is
    // expected to name Hospital 2.
    const auto entryWithIdText = [](const char* id) {
        return QByteArray("<maintag><hospital><id>0</id><name>Real Id Zero</name></hospital>"
                          "<hospital><id>")
            + id + "</id><name>Overflow Clinic</name></hospital></maintag>";
    };
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("id");
    QTest::newRow("twenty digits") << readFile(fixture(QStringLiteral("id_too_large.xml")))
                                   << QStringLiteral("99999999999999999999");
    // The largest value is 9223372036854775807, so this is the nearest id that must be refused.
    QTest::newRow("one past the largest 64-bit number")
        << entryWithIdText("9223372036854775808") << QStringLiteral("9223372036854775808");
    QTest::newRow("below the smallest 64-bit number")
        << entryWithIdText("-9999999999999999999") << QStringLiteral("-9999999999999999999");
    // Short as text but far out of range, so counting digits would not catch it.
    QTest::newRow("exponent beyond 64 bits") << entryWithIdText("1e30") << QStringLiteral("1e30");
}

// As 0 the entry would clash with the real id 0, or quietly replace it.
void TestImport::idBeyond64BitsIsADirectoryError()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, id);
    {
        DataBase db;
        db.firstRunSetUp();
        try {
            XmlLoaderParser().processXML(text);
            // Returns from the test at once, skipping abandonFirstRun; cleanup still releases the
            // data directory.
            QFAIL("an id beyond 64 bits was accepted");
        } catch (const XmlLoaderParser::DirectoryError& error) {
            QCOMPARE(error.cause(), XmlLoaderParser::DirectoryError::Cause::Invalid);
            const QString message = QString::fromStdString(error.what());
            QVERIFY2(message.contains(QStringLiteral("Hospital 2")), error.what());
            QVERIFY2(message.contains(QStringLiteral("Overflow Clinic")), error.what());
            QVERIFY2(message.contains(id), error.what());
        }
        // The error leaves the first run open, so it is given up here before a new DataBase is
        // asked about it.
        db.abandonFirstRun();
    }
    QVERIFY(!DataBase().dbFileState());
}

void TestImport::missingElementsGiveEmptyTextAndZero()
{
    const QList<HospitalEntry> stored
        = importFile(readFile(fixture(QStringLiteral("missing_elements.xml"))));
    QCOMPARE(stored.size(), 1);
    const HospitalEntry& entry = stored.at(0);
    QCOMPARE(entry.id, qint64(3));
    for (const QString& text :
        {entry.name(), entry.address(), entry.website(), entry.imgUrl(), entry.dept()})
        QVERIFY(text.isEmpty());
    QCOMPARE(entry.phone, qint64(0));
    QCOMPARE(entry.latitude, 0.0);
    QCOMPARE(entry.longitude, 0.0);
    QCOMPARE(entry.rating, qint64(0));
    // isEmpty is true for a null QString too, so the loop above cannot tell NULL from empty text;
    // a search over the stored row can.
    QVERIFY2(DataBase().searchStore(QString()).has_value(), "a missing name is empty text");
}

void TestImport::whitespaceIsTrimmed()
{
    const QList<HospitalEntry> stored
        = importFile(readFile(fixture(QStringLiteral("whitespace.xml"))));
    QCOMPARE(stored.size(), 1);
    const HospitalEntry& entry = stored.at(0);
    QCOMPARE(entry.id, qint64(7));
    // Trimming touches the ends alone; the two blanks inside the name stay.
    QCOMPARE(entry.name(), QStringLiteral("Two  Word Hospital"));
    QCOMPARE(entry.address(), QStringLiteral("Tabbed Street"));
    QCOMPARE(entry.imgUrl(), QStringLiteral("Assets/hosp_1.jpg"));
    QCOMPARE(entry.latitude, 12.9969291);
    QCOMPARE(entry.longitude, 77.536892);
    QCOMPARE(entry.rating, qint64(4));
}

// The import stores UTF-8 without a round trip through QString; what it stores is still what
// that round trip gives, as a fresh connection reads it byte for byte.
void TestImport::textsAreStoredAsAQStringOfThemHoldsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain ASCII") << QByteArray("Lotus Grove & Sons");
    // Holds sequences of two, three and four bytes. A hex escape swallows every hex digit after
    // it, so the character following one must not be 0 to 9 or a to f.
    QTest::newRow("letters beyond ASCII")
        << QByteArray("Kr\xc3\xa4nkenhaus \xe0\xa4\x85\xe0\xa4\xb8 \xf0\x9f\x8f\xa5");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("Lotus \xff\xc3 Grove \xed\xa0\x80");
    QTest::newRow("a leading byte order mark") << QByteArray("\xef\xbb\xbfLotus Grove");
}

void TestImport::textsAreStoredAsAQStringOfThemHoldsThem()
{
    QFETCH(QByteArray, text);
    importFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?><maintag><hospital><id>1</id><name>"
        + text + "</name><address>" + text + "</address><website>" + text + "</website><image>"
        + text + "</image><dept>" + text + "</dept></hospital></maintag>");
    // Qt itself works out the expected bytes, so the test does not fix how invalid input or a
    // leading mark is replaced.
    const QByteArray expected = QString::fromUtf8(text).toUtf8().toHex();
    // hex() hands over the stored bytes without decoding them, which could hide a difference.
    const QList<QVariantList> rows = rawRows(dataDir->dbPath(),
        QStringLiteral("SELECT hex(name), hex(address), hex(website), hex(imgUrl), hex(dept), "
                       "typeof(name) FROM storeList"));
    QCOMPARE(rows.size(), 1);
    for (int column = 0; column < 5; ++column)
        QCOMPARE(rows[0].at(column).toByteArray().toLower(), expected);
    // A blob with the same bytes would have the same hex, so the column type is checked
    // separately.
    QCOMPARE(rows[0].at(5).toString(), QStringLiteral("text"));
}

void TestImport::badDirectoryLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("messagePart");
    // Fails after rows have been written, so there is something to undo.
    QTest::newRow("repeated id after stored entries")
        << readFile(fixture(QStringLiteral("duplicate_id.xml"))) << QStringLiteral("id 1");
    QTest::newRow("unclosed element")
        << readFile(fixture(QStringLiteral("broken.xml"))) << QStringLiteral("not valid XML");
    QTest::newRow("root other than maintag")
        << readFile(fixture(QStringLiteral("wrong_root.xml"))) << QStringLiteral("<hospitals>");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("not valid XML");
}

void TestImport::badDirectoryLeavesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, messagePart);
    {
        DataBase db;
        db.firstRunSetUp();
        try {
            XmlLoaderParser().processXML(text);
            QFAIL("the bad directory was accepted");
        } catch (const XmlLoaderParser::DirectoryError& error) {
            QVERIFY2(QString::fromStdString(error.what()).contains(messagePart), error.what());
        }
        db.abandonFirstRun();
    }
    // Stricter than asking dbFileState: the file itself has to be gone.
    QVERIFY(!QFileInfo::exists(dataDir->dbPath()));
    QVERIFY(!DataBase().dbFileState());

    // The same data directory must accept a good import after the failed one.
    importFile(shippedText());
    verifyShippedSetUp();
}

// The run ends (connection dropped, nothing committed) after the first two entries are stored.
void TestImport::interruptedImportIsRunAgain()
{
    const QByteArray shipped = shippedText();
    // Searching from one past the first match finds the second closing tag. With no match at all,
    // -1 + 1 restarts at 0 and gives -1 again, which the next check catches.
    const qsizetype secondEnd = shipped.indexOf("</hospital>", shipped.indexOf("</hospital>") + 1);
    QVERIFY(secondEnd > 0);
    // The cut falls just before the second closing tag, so that tag and the root's are added back
    // to keep the text well formed.
    const QByteArray firstTwo = shipped.left(secondEnd) + "</hospital>\n</maintag>\n";
    {
        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(firstTwo);
        // The same connection sees its own uncommitted rows, which proves that the run got as far
        // as storing them.
        QCOMPARE(db.selectTable(allInStoredOrder).size(), 2);
    }
    resetClassWideState();
    QVERIFY(!DataBase().dbFileState());

    // Ids 0 and 1 come again here and would clash with any rows left from the broken run.
    importFile(shipped);
    verifyShippedSetUp();
}

// With no set-up opened first, the parser must throw and must not create a database file as a side
// effect.
void TestImport::importWithoutOpenDatabaseFails()
{
    QVERIFY_THROWS_EXCEPTION(DataBaseError, XmlLoaderParser().processXML(shippedText()));
    QVERIFY(!QFileInfo::exists(dataDir->dbPath()));
}

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
