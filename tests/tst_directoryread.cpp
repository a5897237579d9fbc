/*
 * Checks DirectoryRead::readAll, which reads a database file through a connection of its own and
 * returns either the hospitals or nothing. A good file must give the same list as the shared
 * connection and leave the set of open connections unchanged. Files that cannot be read must give
 * nothing and stay untouched. Each case works in a fresh data directory.
 */
#include "TestSupport.h"

#include "Services/DataBase.h"
#include "Services/DirectoryRead.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

namespace {
const QString allByName = QStringLiteral("SELECT * from storeList ORDER BY name");

// A file that cannot be opened gives the same empty bytes as an empty one, so whether it exists
// has to be checked separately.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The read that a later start runs on a worker during its delay, apart from the shared
// connection.
class TestDirectoryRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { data = std::make_unique<FreshDataDir>(); }
    void cleanup() { data.reset(); }

    void readsWhatTheSharedConnectionReads()
    {
        setUpShippedDatabase();
        // Noted after the shared connection has been set up, so that only a connection left over
        // from the read could make a difference.
        const QStringList connections = QSqlDatabase::connectionNames();
        const std::optional<QList<HospitalEntry>> read
            = DirectoryRead::readAll(data->dbPath(), allByName);
        QVERIFY(read);
        QCOMPARE(read->size(), 5);
        QCOMPARE(*read, DataBase().selectTable(allByName));
        // The read's own connection is gone again.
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
        QVERIFY(!DirectoryRead::readAll(path, allByName));
        // SQLite normally creates a missing file when it opens one, so a failed read could
        // otherwise leave an empty database behind.
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(contentsOf(path), contents);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestDirectoryRead)
#include "tst_directoryread.moc"
