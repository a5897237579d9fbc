/*
 * Checks DirectoryReader, which runs a read on a pool thread and announces its end with a signal.
 * The calls follow a fixed order: start, wait for finished while the event loop runs, then take,
 * which hands the result over once. The cases cover a good file, unreadable files, a result asked
 * for too early and a reader destroyed in the middle of its work. The pool and the shared database
 * connection outlive the single reader.
 */
#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryReader.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");

// Starts a read and gives what it read once it has ended, the test's own thread running on.
std::optional<QList<HospitalEntry>> readToTheEnd(DirectoryReader& reader, const QString& path)
{
    // The spy is connected before the start, so the signal cannot be missed.
    QSignalSpy finished(&reader, &DirectoryReader::finished);
    reader.start(path, allByName);
    // Waiting runs the event loop, which delivers the result. A reader that never ran, a signal
    // that did not come in time and a read that failed all give nothing here, so callers expecting
    // a failure also check that the reader has stopped.
    if (!reader.isRunning() || !finished.wait())
        return std::nullopt;
    return reader.take();
}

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
        const std::optional<QList<HospitalEntry>> read = readToTheEnd(reader, data->dbPath());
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
        // These bytes lack the header of an SQLite file, so the file can be opened but not read as
        // a database.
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
        QVERIFY(!readToTheEnd(reader, path));
        QVERIFY(!reader.isRunning());
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(contentsOf(path), contents);
    }

    void nothingUntilTheReadHasEnded()
    {
        setUpShippedDatabase();
        // A reader that was never started has nothing to give and must say so at once.
        DirectoryReader idle;
        QVERIFY(!idle.isRunning());
        QVERIFY(!idle.take());
        DirectoryReader reader;
        QSignalSpy finished(&reader, &DirectoryReader::finished);
        reader.start(data->dbPath(), allByName);
        // The result comes through this thread's event loop: take() never waits for it.
        QVERIFY(reader.isRunning());
        // No event loop has run since the start, so nothing can be handed over yet, even if the
        // worker has already finished.
        QVERIFY(!reader.take());
        QVERIFY(finished.wait());
        QCOMPARE(reader.take()->size(), 5);
    }

    void aReaderLeftWhileReadingDoesNotWait()
    {
        setUpShippedDatabase();
        // Each reader is destroyed right after its start. Twenty rounds give the worker a chance
        // to be caught at different points: still queued, reading or just done.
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
