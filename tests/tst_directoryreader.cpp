#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryReader.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestDirectoryReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

    void readsWhatTheSharedConnectionReads()
    {
        setUpShippedDatabase();
        const QStringList connections = QSqlDatabase::connectionNames();
        DirectoryReader reader;
        reader.start(data->dbPath(), allByName);
        const std::optional<QList<HospitalEntry>> read = reader.take();
        QVERIFY(!reader.isRunning());
        QVERIFY(read);
        QCOMPARE(read->size(), 5);
        QCOMPARE(*read, DataBase().selectTable(allByName));
        // Handed over once; the worker's connection is gone again.
        QVERIFY(!reader.take());
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
    }

    void aFileThatCannotBeReadGivesNothingAndStaysAsItWas_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray(4096, 'x') << true;
        QTest::newRow("an empty file") << QByteArray() << true;
    }
    void aFileThatCannotBeReadGivesNothingAndStaysAsItWas()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        const QString path = data->dbPath();
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        DirectoryReader reader;
        reader.start(path, allByName);
        QVERIFY(!reader.take());
        QVERIFY(!reader.isRunning());
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(contentsOf(path), contents);
    }

    void nothingBeforeTheReadEnds()
    {
        DirectoryReader idle;
        QVERIFY(!idle.isRunning());
        QVERIFY(!idle.take());
    }

    void aReaderLeftWhileReadingDoesNotWait()
    {
        setUpShippedDatabase();
        for (int round = 0; round < 20; ++round) {
            auto reader = std::make_unique<DirectoryReader>();
            reader->start(data->dbPath(), allByName);
            reader.reset();
        }
        // The reads end on their own; the shared connection still works.
        QTRY_VERIFY(QThreadPool::globalInstance()->activeThreadCount() == 0);
        QCOMPARE(DataBase().selectTable(allByName).size(), 5);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestDirectoryReader)
#include "tst_directoryreader.moc"
