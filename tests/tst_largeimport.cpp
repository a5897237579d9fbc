// A directory of thousands of hospitals is parsed on one thread while another stores it. The
// result and the failures must be those of reading the file front to back: every entry, in
// document order, and the first fault in the file reported, however far ahead the parser ran.

#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryRead.h"
#include "Services/ImportedEntries.h"
#include "Services/XmlLoaderParser.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <sched.h>
#include <utility>

namespace {
constexpr int manyEntries = 3000;

QByteArray entryXml(qint64 id, const QByteArray& name)
{
    return "<hospital><id>" + QByteArray::number(id) + "</id><name>" + name + "</name><address>"
        + QByteArray::number(id) + " Temple Street</address><website>www.h" + QByteArray::number(id)
        + ".example</website><phone>8041230000</phone><image>Assets/hosp_1.jpg</image>"
          "<latitude>12.97</latitude><longitude>77.59</longitude><pharmacy>yes</pharmacy>"
          "<ambulance>yes</ambulance><beds>yes</beds><operationtheater>yes</operationtheater>"
          "<rating>4</rating><dept>Type=Cardiology&amp;Doctor=Dr. A. Rao</dept></hospital>\n";
}

// Enough hospitals that the file is read in several pieces.
constexpr int piecesOfEntries = 20000;

// count hospitals; entry `repeatAt` (counting from 1) takes the id of the first, and entry
// `brokenAt` has an unclosed element; 0 leaves either out.
QByteArray directory(int repeatAt, int brokenAt, int count = manyEntries)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<maintag>\n";
    for (int position = 1; position <= count; ++position) {
        const qint64 id = position == repeatAt ? 1 : position;
        QByteArray entry = entryXml(id, "Hospital " + QByteArray::number(position));
        if (position == brokenAt)
            entry.replace("</rating>", "");
        text += entry;
    }
    return text + "</maintag>\n";
}

// A directory file that fails to be read once failAt bytes of text have been served.
class FailingFile : public QIODevice
{
public:
    FailingFile(QByteArray text, qint64 failAt)
        : text(std::move(text))
        , failAt(failAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (served >= failAt) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        const qint64 count = std::min({most, failAt - served, qint64(text.size()) - served});
        std::memcpy(data, text.constData() + served, std::size_t(count));
        served += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray text;
    qint64 failAt;
    qint64 served = 0;
};

// What the import of directory (with the given size limit) reports, and its cause; nothing of
// it is kept.
std::pair<QString, XmlLoaderParser::DirectoryError::Cause> failureIn(
    QIODevice& directory, qint64 sizeLimit = std::numeric_limits<qint64>::max())
{
    DataBase db;
    db.firstRunSetUp();
    std::pair<QString, XmlLoaderParser::DirectoryError::Cause> failure {
        QString(), XmlLoaderParser::DirectoryError::Cause::Invalid};
    try {
        XmlLoaderParser().processXML(directory, sizeLimit);
    } catch (const XmlLoaderParser::DirectoryError& error) {
        failure = {QString::fromStdString(error.what()), error.cause()};
    }
    db.abandonFirstRun();
    return failure;
}

// Imports text as a first start does, the list built beside the inserts; nothing when the
// list is left to a read.
std::optional<QList<HospitalEntry>> importedList(QByteArray text)
{
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    ImportedEntries imported;
    DataBase db;
    db.firstRunSetUp();
    if (!db.namesOrderAsBytes())
        return std::nullopt;
    XmlLoaderParser().processXML(file, std::numeric_limits<qint64>::max(), {}, &imported);
    db.finishFirstRun();
    return imported.byName();
}

// Every field of each entry as stored text, numbers as numbers, doubles by their bits (so that
// a negative zero is not a zero), facilities as their text.
QList<QByteArrayList> fieldsOf(const QList<HospitalEntry>& entries)
{
    QList<QByteArrayList> rows;
    const auto bits
        = [](double value) { return QByteArray::number(std::bit_cast<quint64>(value), 16); };
    for (const HospitalEntry& entry : entries) {
        QByteArrayList row {QByteArray::number(entry.id), QByteArray::number(entry.phone),
            bits(entry.latitude), bits(entry.longitude),
            static_cast<const QString&>(entry.pharmacy).toUtf8(),
            static_cast<const QString&>(entry.ambulance).toUtf8(),
            static_cast<const QString&>(entry.beds).toUtf8(),
            static_cast<const QString&>(entry.opt).toUtf8(), QByteArray::number(entry.rating)};
        for (int text = 0; text < EntryTexts::fieldCount; ++text)
            row.append(entry.utf8(EntryTexts::Field(text)).toByteArray());
        rows.append(row);
    }
    return rows;
}

QString failureOf(QByteArray text)
{
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    return failureIn(file).first;
}
} // namespace

class TestLargeImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case on as many cores as the machine gives, where the file is split on a thread
    // of its own, and on two, where the parsing thread splits it itself.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("twoCores");
        QTest::newRow("all cores") << false;
        QTest::newRow("two cores") << true;
    }
    void init()
    {
        QFETCH_GLOBAL(bool, twoCores);
        QVERIFY(sched_getaffinity(0, sizeof allCores, &allCores) == 0);
        if (twoCores) {
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
                if (CPU_ISSET(cpu, &allCores)) {
                    CPU_SET(cpu, &two);
                    ++kept;
                }
            }
            QVERIFY(sched_setaffinity(0, sizeof two, &two) == 0);
            QCOMPARE(QThread::idealThreadCount(), 2);
        }
        data = std::make_unique<FreshDataDir>();
    }
    void cleanup()
    {
        data.reset();
        sched_setaffinity(0, sizeof allCores, &allCores);
    }

    void storesEveryEntryInDocumentOrder()
    {
        {
            DataBase db;
            db.firstRunSetUp();
            XmlLoaderParser().processXML(directory(0, 0));
            db.finishFirstRun();
        }
        const QList<QVariantList> rows = rawRows(
            data->dbPath(), QStringLiteral("SELECT id, name, rowid FROM storeList ORDER BY rowid"));
        QCOMPARE(rows.size(), manyEntries);
        for (int index = 0; index < manyEntries; ++index) {
            QCOMPARE(rows[index].at(0).toLongLong(), qint64(index + 1));
            QCOMPARE(rows[index].at(1).toString(), QStringLiteral("Hospital %1").arg(index + 1));
        }
    }

    void theFirstFaultInTheFileIsTheOneReported_data()
    {
        QTest::addColumn<int>("repeatAt");
        QTest::addColumn<int>("brokenAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a repeated id late in the file")
            << 2900 << 0 << QStringLiteral("Hospital 2900 of the directory (id 1) repeats an id");
        QTest::newRow("a repeated id before a broken entry")
            << 700 << 2500 << QStringLiteral("Hospital 700 of the directory (id 1) repeats an id");
        QTest::newRow("a repeated id just before a broken entry")
            << 700 << 710 << QStringLiteral("Hospital 700 of the directory (id 1) repeats an id");
        QTest::newRow("a broken entry before a repeated id")
            << 2500 << 700 << QStringLiteral("The hospital directory is not valid XML");
        QTest::newRow("a broken entry near the end")
            << 0 << 2999 << QStringLiteral("The hospital directory is not valid XML");
    }
    void theFirstFaultInTheFileIsTheOneReported()
    {
        QFETCH(int, repeatAt);
        QFETCH(int, brokenAt);
        QFETCH(QString, expected);
        const QString message = failureOf(directory(repeatAt, brokenAt));
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        // Nothing of the failed first start stays behind, and a whole import still works.
        QVERIFY(!QFileInfo::exists(data->dbPath()));
        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(directory(0, 0));
        db.finishFirstRun();
        QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT count(*) FROM storeList"))
                     .value(0)
                     .value(0)
                     .toInt(),
            manyEntries);
    }

    // The place a report gives counts the hospitals before it, wherever it was parsed, and not
    // the other elements between them.
    void anIdBeyond64BitsIsReportedAtItsPlace_data()
    {
        QTest::addColumn<int>("repeatAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alone") << 0
                               << QStringLiteral("Hospital 2900 of the directory (\"Hospital "
                                                 "2900\") has the id 99999999999999999999, which "
                                                 "does not fit in 64 bits");
        QTest::newRow("after a repeated id")
            << 2000 << QStringLiteral("Hospital 2000 of the directory (id 1) repeats an id");
    }
    void anIdBeyond64BitsIsReportedAtItsPlace()
    {
        QFETCH(int, repeatAt);
        QFETCH(QString, expected);
        QByteArray text = "<maintag>";
        for (int position = 1; position <= manyEntries; ++position) {
            if (position % 10 == 0)
                text += "<notice>closed on Sundays</notice>";
            const QByteArray id = position == 2900 ? "99999999999999999999"
                : position == repeatAt             ? "1"
                                                   : QByteArray::number(position);
            text += "<hospital><id>" + id + "</id><name>Hospital " + QByteArray::number(position)
                + "</name></hospital>\n";
        }
        text += "</maintag>";
        const QString message = failureOf(text);
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY(!DataBase().dbFileState());
    }

    void aBrokenEntryIsReportedAtItsOwnByte_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("brokenAt");
        QTest::newRow("in a file read at once") << manyEntries << 1800;
        QTest::newRow("in a later piece of a larger file") << piecesOfEntries << 15000;
    }
    void aBrokenEntryIsReportedAtItsOwnByte()
    {
        QFETCH(int, count);
        QFETCH(int, brokenAt);
        const QByteArray broken = directory(0, brokenAt, count);
        const QString message = failureOf(broken);
        // The fault lies inside the broken entry, whose text starts where its name says.
        const qsizetype entryStart
            = broken.indexOf("<hospital><id>" + QByteArray::number(brokenAt) + "</id>");
        const qsizetype entryEnd = broken.indexOf("</hospital>", entryStart);
        const qsizetype at = message.section(QStringLiteral(" at byte "), 1).toLongLong();
        QVERIFY2(at > entryStart && at <= entryEnd + qsizetype(qstrlen("</hospital>")),
            qPrintable(message));
    }

    // The file is read while it is parsed: a read that fails, or a file that has grown past the
    // limit meanwhile, ends the import with nothing kept, and the next start imports it all.
    void aFileThatCannotBeReadToItsEndLeavesNothing_data()
    {
        QTest::addColumn<bool>("grown");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a read failing in a later piece")
            << false << int(XmlLoaderParser::DirectoryError::Cause::Unreadable)
            << QStringLiteral("the disk went away");
        QTest::newRow("grown past the limit")
            << true << int(XmlLoaderParser::DirectoryError::Cause::TooLarge)
            << QStringLiteral("it is larger than %1 bytes");
    }
    void aFileThatCannotBeReadToItsEndLeavesNothing()
    {
        QFETCH(bool, grown);
        QFETCH(int, cause);
        QFETCH(QString, expected);
        QByteArray text = directory(0, 0, piecesOfEntries);
        const qint64 limit = text.size() - 1;
        FailingFile failing(text, text.size() * 2 / 3);
        QBuffer whole(&text);
        whole.open(QIODevice::ReadOnly);
        const auto [message, why] = grown ? failureIn(whole, limit) : failureIn(failing);
        QCOMPARE(message, expected.contains(QLatin1String("%1")) ? expected.arg(limit) : expected);
        QCOMPARE(int(why), cause);
        QVERIFY(!QFileInfo::exists(data->dbPath()));
        QVERIFY(!QFileInfo::exists(data->dbPath() + QStringLiteral("-journal")));

        DataBase db;
        db.firstRunSetUp();
        XmlLoaderParser().processXML(text);
        db.finishFirstRun();
        QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT count(*) FROM storeList"))
                     .value(0)
                     .value(0)
                     .toInt(),
            piecesOfEntries);
    }

    // The list built beside the import is in the name order SQLite gives the stored rows, or
    // none where SQLite alone knows it; and a first start lists the hospitals in that order.
    void theNameOrderIsTheOneSQLiteGives_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<bool>("known");
        const QByteArrayList tricky
            = {"lotus", "Lotus Grove", "Lotus", "", "LOTUS", "Lotus\tA", "\xc3\x84rzte Haus",
                "Arzte Haus", "\xe0\xa4\x85\xe0\xa4\xb8", "Lo\xfftus", "Lotus!", "Z", "a",
                "Lotus Grove 2", "Lotus Grov", "\xef\xbb\xbfLotus Bay", "~", "Lotus Grove 10"};
        QTest::newRow("cases, prefixes, letters beyond ASCII, replaced bytes") << tricky << true;
        QTest::newRow("two equal names") << (tricky + QByteArrayList {"Lotus Grove"}) << false;
        // More names than are sorted at once, alike in their first sixteen bytes and more.
        QByteArrayList many;
        constexpr int count = 140000;
        for (int index = 0; index < count; ++index)
            many.append(
                "Lotus Grove Hospital No. " + QByteArray::number(qint64(index) * 7919 % count));
        QTest::newRow("many names, sorted in runs") << many << true;
        many.last() = many.first();
        QTest::newRow("many names, the first and last equal") << many << false;
    }
    void theNameOrderIsTheOneSQLiteGives()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(bool, known);
        // Ids spread wide and out of order, so that a read goes in parts.
        QByteArray text = "<maintag>";
        for (qsizetype index = 0; index < names.size(); ++index) {
            const qint64 id = (names.size() - index) * 1000;
            text += "<hospital><id>" + QByteArray::number(id) + "</id><name>" + names.at(index)
                + "</name><latitude>12.97</latitude><longitude>77.59</longitude></hospital>";
        }
        text += "</maintag>";
        const std::optional<QList<HospitalEntry>> built = importedList(text);
        QList<qint64> bySQLite;
        for (const QVariantList& row :
            rawRows(data->dbPath(), QStringLiteral("SELECT rowid FROM storeList ORDER BY name")))
            bySQLite.append(row.at(0).toLongLong());
        QCOMPARE(built.has_value(), known);
        if (built) {
            QList<qint64> listed;
            for (const HospitalEntry& entry : *built)
                listed.append(entry.id);
            QCOMPARE(listed, bySQLite);
        }
    }

    // The list built beside the import holds exactly what a fresh connection reads back from
    // the stored rows, value by value, whatever the columns' types make of the directory's texts.
    void theBuiltListIsWhatAReadGives_data()
    {
        QTest::addColumn<QByteArrayList>("entries");
        const auto named = [](const QByteArrayList& bodies) {
            QByteArrayList entries;
            for (qsizetype index = 0; index < bodies.size(); ++index) {
                entries.append("<id>" + QByteArray::number(index + 1) + "</id><name>Hospital "
                    + QByteArray::number(index + 1) + "</name>" + bodies.at(index));
            }
            return entries;
        };
        QByteArrayList coordinates;
        for (const QByteArray& value :
            QByteArrayList {"-0", "-0.0", "0", "0.0", "5", "-5", "1e300", "-1e-300",
                "140737488355327", "140737488355328", "-140737488355329", "9.3e18", "-9.3e18",
                "1e19", " 12.5 ", "0x1A", "inf", "-inf", "nan", "abc", "", "12.97", "4.9e-324"})
            coordinates.append(
                "<latitude>" + value + "</latitude><longitude>-" + value + "</longitude>");
        QTest::newRow("coordinates: zeros, whole numbers, the largest and smallest, no number")
            << named(coordinates);
        QByteArrayList numbers;
        for (const QByteArray& value : QByteArrayList {"08041230000", "12abc", "abc", "", "4.7",
                 "-3", "1e3", "9223372036854775807", "-9223372036854775808", "99999999999999999999",
                 "-0", "+7", " 42 "})
            numbers.append("<phone>" + value + "</phone><rating>" + value + "</rating>");
        QTest::newRow("phone and rating: leading zeros, fractions, signs, beyond 64 bits, text")
            << named(numbers);
        QTest::newRow("texts: empty, missing, numbers, beyond ASCII, replaced bytes, joined")
            << QByteArrayList {"<id>1</id><name>12</name><address></address><website/>",
                   "<id>2</id><name>007</name><address>-0</address><image>1e3</image>",
                   "<id>3</id><name>\xc3\x84rzte Haus</name><dept>\xe0\xa4\x85\xe0\xa4\xb8</dept>",
                   "<id>4</id><name>Lo\xfftus</name><address>\xef\xbb\xbf"
                   "Bay Road</address>",
                   "<id>5</id><name>A<!-- note -->B</name><dept><![CDATA[x&y]]> z</dept>",
                   "<id>6</id>", "<id>-9223372036854775808</id><name>lowest</name>",
                   "<id>9223372036854775807</id><name>highest</name>",
                   "<id>12.9</id><name>twelve</name><website>www.h.example</website>"};
        // Enough rows that the departments and pictures are kept once each, and the read goes
        // in parts.
        QByteArrayList repeated;
        for (int index = 0; index < 20000; ++index) {
            repeated.append("<image>Assets/hosp_" + QByteArray::number(index % 7)
                + ".jpg</image><dept>Type=Cardiology&amp;Doctor=Dr. A. Rao "
                + QByteArray::number(index % 3) + "</dept><address>" + QByteArray::number(index)
                + " Temple Street</address>");
        }
        QTest::newRow("many rows, repeated texts") << named(repeated);
    }
    void theBuiltListIsWhatAReadGives()
    {
        QFETCH(QByteArrayList, entries);
        QByteArray text = "<maintag>";
        for (const QByteArray& entry : entries)
            text += "<hospital>" + entry + "</hospital>";
        text += "</maintag>";
        const std::optional<QList<HospitalEntry>> built = importedList(text);
        QVERIFY(built);
        const std::optional<QList<HospitalEntry>> read
            = DirectoryRead::readAll(data->dbPath(), DirectoryRead::wholeDirectoryByName);
        QVERIFY(read);
        QCOMPARE(read->size(), entries.size());
        QCOMPARE(fieldsOf(*built), fieldsOf(*read));
    }

    // Only a file this first run made holds storeList as the import created it.
    void aFileMadeBeforeIsNotOrderedAsBytes()
    {
        DataBase().createDatabase();
        DataBase::resetForTests();
        DataBase db;
        db.firstRunSetUp();
        QVERIFY(!db.namesOrderAsBytes());
        db.abandonFirstRun();
    }

    // A signal during a long first start: the import ends at the next batch, not at the end
    // of the file, and the start leaves nothing behind.
    void aStopRequestEndsTheImportEarly()
    {
        int asked = 0;
        {
            DataBase db;
            db.firstRunSetUp();
            QVERIFY_THROWS_EXCEPTION(XmlLoaderParser::Stopped,
                XmlLoaderParser().processXML(directory(0, 0), [&asked] { return ++asked == 2; }));
            db.abandonFirstRun();
        }
        QCOMPARE(asked, 2);
        QVERIFY(!QFileInfo::exists(data->dbPath()));
        QVERIFY(!QFileInfo::exists(data->dbPath() + QStringLiteral("-journal")));
    }

private:
    std::unique_ptr<FreshDataDir> data;
    cpu_set_t allCores;
};

QTEST_MAIN(TestLargeImport)
#include "tst_largeimport.moc"
