// A directory of thousands of hospitals is parsed on one thread while another stores it. The
// result and the failures must be those of reading the file front to back: every entry, in
// document order, and the first fault in the file reported, however far ahead the parser ran.

#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/XmlLoaderParser.h"

#include <QFileInfo>
#include <QTest>
#include <memory>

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

// manyEntries hospitals; entry `repeatAt` (counting from 1) takes the id of the first, and
// entry `brokenAt` has an unclosed element; 0 leaves either out.
QByteArray directory(int repeatAt, int brokenAt)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<maintag>\n";
    for (int position = 1; position <= manyEntries; ++position) {
        const qint64 id = position == repeatAt ? 1 : position;
        QByteArray entry = entryXml(id, "Hospital " + QByteArray::number(position));
        if (position == brokenAt)
            entry.replace("</rating>", "");
        text += entry;
    }
    return text + "</maintag>\n";
}

QString failureOf(const QByteArray& text)
{
    DataBase db;
    db.firstRunSetUp();
    QString message;
    try {
        XmlLoaderParser().processXML(text);
    } catch (const XmlLoaderParser::DirectoryError& error) {
        message = QString::fromStdString(error.what());
    }
    db.abandonFirstRun();
    return message;
}
} // namespace

class TestLargeImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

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

    void aBrokenEntryIsReportedAtItsOwnByte()
    {
        const QByteArray broken = directory(0, 1800);
        const QString message = failureOf(broken);
        // The fault lies inside the 1800th entry, whose text starts where its name says.
        const qsizetype entryStart = broken.indexOf("<hospital><id>1800</id>");
        const qsizetype entryEnd = broken.indexOf("</hospital>", entryStart);
        const qsizetype at = message.section(QStringLiteral(" at byte "), 1).toLongLong();
        QVERIFY2(at > entryStart && at <= entryEnd + qsizetype(qstrlen("</hospital>")),
            qPrintable(message));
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
};

QTEST_MAIN(TestLargeImport)
#include "tst_largeimport.moc"
