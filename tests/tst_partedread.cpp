// The list screen's read of a large directory takes the name order from SQLite and reads the rows
// in stretches of rowids on several threads. Whatever the names, ids and the file's text
// encoding, it must hand over exactly what SQLite's own ORDER BY name gives on the shared
// connection: same rows, same values, same order, ties included.

#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryRead.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>

// Names as text with a missing and a blob one among them; some as numbers; only texts, which
// SQLite orders by their bytes; only texts, compared ignoring case.
enum class NameColumn { Text, Numeric, OnlyText, NoCase };
Q_DECLARE_METATYPE(NameColumn)
// Ids one apart, so that two stretches meeting at one row would show it, or far apart.
enum class Ids { Consecutive, Spread };
Q_DECLARE_METATYPE(Ids)

namespace {
const QString holderName = QStringLiteral("test-directory-writer");
const QString utf8 = QStringLiteral("UTF-8");

// Enough rows for the read to be split.
constexpr int manyRows = 9000;

// Names whose order depends on how SQLite compares them: case apart, accents after every ASCII
// letter, a private-use letter before a letter beyond the basic plane in UTF-8 and after it in
// UTF-16, one name that merely starts another, and many exact repeats.
const QStringList tricky = {
    QStringLiteral("Apollo"),
    QStringLiteral("apollo"),
    QStringLiteral("Apollo "),
    QStringLiteral("Apollo Hospitals"),
    QStringLiteral("Zurich Care"),
    QStringLiteral("Zürich Care"),
    QStringLiteral("Écoles Clinic"),
    QStringLiteral("\uE000 Private Ward"),
    QStringLiteral("\U0001D538 Maths Ward"),
    QStringLiteral("Ωmega"),
    QStringLiteral(""),
    QStringLiteral("0 Zero Lane"),
};

// A directory of manyRows hospitals in a table of its own making, in the given text encoding;
// ids inserted out of order, and the two ends of the id range, so that stretches are uneven.
void writeDirectory(const QString& path, NameColumn column, Ids ids = Ids::Spread,
    const QString& encoding = QStringLiteral("UTF-8"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("PRAGMA encoding = '%1'").arg(encoding)));
    // A column declared STRING has numeric affinity: names that look like numbers are stored
    // as numbers, which SQLite orders before every text.
    const QString nameType = column == NameColumn::Numeric ? QStringLiteral("STRING")
        : column == NameColumn::NoCase                     ? QStringLiteral("TEXT COLLATE NOCASE")
                                                           : QStringLiteral("TEXT");
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE storeList (id INTEGER PRIMARY KEY, name %1, "
                                      "address TEXT, website TEXT, phone INTEGER, imgUrl TEXT, "
                                      "latitude REAL, longitude REAL, pharmacy TEXT, ambulance "
                                      "TEXT, beds TEXT, opt TEXT, rating INTEGER, dept TEXT)")
                           .arg(nameType)));
    QVERIFY(db.transaction());
    QVERIFY(query.prepare(QStringLiteral(
        "INSERT INTO storeList VALUES (?, ?, ?, ?, ?, 'Assets/hosp_1.jpg', ?, ?, ?, 'yes', ?, "
        "'no', ?, ?)")));
    for (int row = 0; row < manyRows; ++row) {
        const qint64 shuffled = qint64(row) * 7919 % manyRows;
        const qint64 id = ids == Ids::Consecutive ? shuffled + 1 : shuffled * 100003 - 400000000;
        QString name = tricky.at(row % tricky.size());
        if (row % 5 == 1)
            name += QStringLiteral(" %1").arg(row % 13);
        if (column == NameColumn::Numeric && row % 97 == 0)
            name = QString::number(row % 11);
        query.addBindValue(id);
        query.addBindValue(name);
        query.addBindValue(QStringLiteral("%1 Temple Street").arg(row));
        query.addBindValue(QStringLiteral("www.h%1.example").arg(row));
        query.addBindValue(qint64(8041230000) + row);
        query.addBindValue(12.5 + row / 10000.0);
        query.addBindValue(77.25 - row / 10000.0);
        query.addBindValue(row % 3 ? QStringLiteral("yes") : QStringLiteral("no"));
        query.addBindValue(row % 2 ? QStringLiteral("yes") : QString());
        query.addBindValue(1 + row % 5);
        query.addBindValue(QStringLiteral("Type=Ward %1&Doctor=Dr. A. Rao").arg(row % 40));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    QVERIFY(query.exec(QStringLiteral("INSERT INTO storeList (id, name, address) VALUES (%1, "
                                      "'Apollo', 'lowest id'), (%2, 'Apollo', 'highest id')")
                           .arg(std::numeric_limits<qint64>::min())
                           .arg(std::numeric_limits<qint64>::max())));
    if (column == NameColumn::Text || column == NameColumn::Numeric) {
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO storeList (id, name, address) VALUES "
                                      "(-17, NULL, 'no name'), (-18, x'417069', 'a blob name')")));
    }
    QVERIFY(db.commit());
    QVERIFY(query.exec(QStringLiteral("PRAGMA encoding")) && query.next());
    QCOMPARE(query.value(0).toString(), encoding);
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(holderName);
}
// Whether the text names (the BLOB one apart) follow their UTF-8 bytes.
bool inUtf8Order(const QList<HospitalEntry>& entries)
{
    QList<QByteArray> names;
    for (const HospitalEntry& entry : entries) {
        if (entry.address() != QStringLiteral("a blob name"))
            names.append(entry.name().toUtf8());
    }
    return std::is_sorted(names.cbegin(), names.cend());
}

// What one statement on the shared connection gives.
QList<HospitalEntry> orderedBySqlite()
{
    DataBase db;
    db.createDatabase();
    return db.selectTable(DirectoryRead::wholeDirectoryByName);
}
} // namespace

class TestPartedRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

    void givesWhatOrderByNameGives_data()
    {
        QTest::addColumn<NameColumn>("column");
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("names stored as text") << NameColumn::Text << Ids::Spread << utf8;
        QTest::newRow("some names stored as numbers") << NameColumn::Numeric << Ids::Spread << utf8;
        QTest::newRow("consecutive ids") << NameColumn::Text << Ids::Consecutive << utf8;
        QTest::newRow("only text names") << NameColumn::OnlyText << Ids::Spread << utf8;
        QTest::newRow("only text names, consecutive ids")
            << NameColumn::OnlyText << Ids::Consecutive << utf8;
        QTest::newRow("names compared ignoring case")
            << NameColumn::NoCase << Ids::Consecutive << utf8;
        QTest::newRow("only text names in UTF-16le")
            << NameColumn::OnlyText << Ids::Consecutive << QStringLiteral("UTF-16le");
        QTest::newRow("a file in UTF-16le")
            << NameColumn::Text << Ids::Consecutive << QStringLiteral("UTF-16le");
        QTest::newRow("a file in UTF-16be")
            << NameColumn::Text << Ids::Spread << QStringLiteral("UTF-16be");
    }
    void givesWhatOrderByNameGives()
    {
        QFETCH(NameColumn, column);
        QFETCH(Ids, ids);
        QFETCH(QString, encoding);
        writeDirectory(data->dbPath(), column, ids, encoding);
        if (QTest::currentTestFailed())
            return;
        const QList<HospitalEntry> expected = orderedBySqlite();
        const bool oddNames = column == NameColumn::Text || column == NameColumn::Numeric;
        QCOMPARE(expected.size(), manyRows + (oddNames ? 4 : 2));
        // SQLite compares a UTF-16 file's names by their UTF-16 bytes, not in UTF-8's order, and
        // ignoring case not in it either.
        if (column != NameColumn::Numeric)
            QCOMPARE(inUtf8Order(expected), encoding == utf8 && column != NameColumn::NoCase);
        // The parts themselves, and the whole read that the start-up runs on a worker.
        const std::optional<QList<HospitalEntry>> parted
            = DirectoryRead::readInParts(data->dbPath());
        QVERIFY(parted);
        const std::optional<QList<HospitalEntry>> read
            = DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName);
        QVERIFY(read);
        for (const QList<HospitalEntry>& entries : {*parted, *read}) {
            QCOMPARE(entries.size(), expected.size());
            // Ids first: a difference in order shows where it starts.
            QList<qint64> readIds;
            QList<qint64> expectedIds;
            for (const HospitalEntry& entry : entries)
                readIds.append(entry.id);
            for (const HospitalEntry& entry : expected)
                expectedIds.append(entry.id);
            QCOMPARE(readIds, expectedIds);
            QCOMPARE(entries, expected);
            if (oddNames)
                QCOMPARE(entries.first().address(), QStringLiteral("no name"));
        }
    }

    void aReadAfterTheDirectoryGrewSeesEveryRow()
    {
        writeDirectory(data->dbPath(), NameColumn::Text);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            db.setDatabaseName(data->dbPath());
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral(
                "INSERT INTO storeList (id, name) VALUES (5, 'Aaron Clinic'), (6, 'zz last')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(holderName);
        const std::optional<QList<HospitalEntry>> read
            = DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName);
        QVERIFY(read);
        QCOMPARE(*read, orderedBySqlite());
        QCOMPARE(read->size(), manyRows + 6);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestPartedRead)
#include "tst_partedread.moc"
