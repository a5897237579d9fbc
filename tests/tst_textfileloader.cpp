/*
 * Exercises TextFileLoader, which opens a file in the background and reports through its completed
 * signal. A typical test calls load, lets a QSignalSpy run the event loop until the signal
 * arrives, and then looks at the result or takes the opened device over. The sources are embedded
 * assets, files in a temporary folder, missing paths and things that are no regular files. One
 * test destroys the loader at two different moments instead, to check that a late result reaches
 * nobody.
 */
#include "Platform/System/TextFileLoader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QThreadPool>
#include <memory>
#include <sys/stat.h>

namespace {
// What the loader opened, read to its end; nothing when it opened nothing.
QByteArray readOpened(TextFileLoader& loader)
{
    // Ownership of the device passes to this pointer, which closes it on return. An empty file and
    // no file both give an empty array here, so callers check ok or compare with content that is
    // not empty.
    const std::unique_ptr<QIODevice> file = loader.takeFile();
    return file ? file->readAll() : QByteArray();
}
} // namespace

class TestTextFileLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsWithoutBlockingAndCompletesOnItsThread_data();
    void loadsWithoutBlockingAndCompletesOnItsThread();
    void missingFileCompletesWithAnError_data();
    void missingFileCompletesWithAnError();
    void destroyedLoaderIsNotTouched_data();
    void destroyedLoaderIsNotTouched();
    void takenFileLeavesTheLoaderEmpty();
    void onlyARegularFileUpToTheLimitIsRead_data();
    void onlyARegularFileUpToTheLimitIsRead();
};

void TestTextFileLoader::loadsWithoutBlockingAndCompletesOnItsThread_data()
{
    QTest::addColumn<bool>("fromResource");

    QTest::newRow("an installed asset") << true;
    QTest::newRow("a file on disk") << false;
}

void TestTextFileLoader::loadsWithoutBlockingAndCompletesOnItsThread()
{
    QFETCH(bool, fromResource);

    QTemporaryDir dir;
    // The resource path stands for the asset row and is replaced in the disk row. In the asset row
    // the expected bytes are read through QFile, so the test does not depend on what the asset
    // holds.
    QString path = QStringLiteral(":/Assets/data.xml");
    QByteArray expected;
    if (fromResource) {
        QFile asset(path);
        QVERIFY(asset.open(QIODevice::ReadOnly));
        expected = asset.readAll();
    } else {
        path = dir.filePath(QStringLiteral("list.xml"));
        expected = QByteArrayLiteral("<hospitals>Type=A|B&amp;Doctor=C</hospitals>\n");
        // This file object closes, and so flushes its bytes, at the end of the block, before the
        // loader opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(expected);
    }
    // With an empty expectation the last comparison would also pass if no device had been opened.
    QVERIFY(!expected.isEmpty());

    TextFileLoader loader;
    QThread* completedOn = nullptr;
    connect(&loader, &TextFileLoader::completed, this,
        [&completedOn] { completedOn = QThread::currentThread(); });
    QSignalSpy completed(&loader, &TextFileLoader::completed);
    loader.load(path);
    // A completion sent from inside load would already be counted here. It has to arrive later,
    // through the event loop, for a resource as well as for a file on disk.
    QCOMPARE(completed.size(), 0);

    QVERIFY(completed.wait());
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.first().at(0).value<TextFileLoader*>(), &loader);
    QCOMPARE(completedOn, loader.thread());
    QVERIFY2(loader.ok(), qPrintable(loader.errorString()));
    QCOMPARE(readOpened(loader), expected);
}

void TestTextFileLoader::missingFileCompletesWithAnError_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("a missing asset") << QStringLiteral(":/Assets/missing.xml");
    QTest::newRow("a missing file on disk") << QStringLiteral("/nonexistent/data.xml");
}

void TestTextFileLoader::missingFileCompletesWithAnError()
{
    QFETCH(QString, path);

    TextFileLoader loader;
    QSignalSpy completed(&loader, &TextFileLoader::completed);
    loader.load(path);
    QVERIFY(completed.wait());
    QVERIFY(!loader.ok());
    // The message has to name the path, so that a user can tell which file is missing.
    QVERIFY2(loader.errorString().contains(path), qPrintable(loader.errorString()));
    QVERIFY(!loader.takeFile());
}

void TestTextFileLoader::destroyedLoaderIsNotTouched_data()
{
    QTest::addColumn<bool>("afterPosting");

    QTest::newRow("destroyed while the file is still being opened") << false;
    QTest::newRow("destroyed after its result was posted") << true;
}

void TestTextFileLoader::destroyedLoaderIsNotTouched()
{
    QFETCH(bool, afterPosting);

    auto loader = std::make_unique<TextFileLoader>();
    bool completed = false;
    connect(loader.get(), &TextFileLoader::completed, this, [&completed] { completed = true; });
    loader->load(QStringLiteral(":/Assets/data.xml"));
    // Waiting for the pool without running the event loop leaves the result posted but not
    // delivered, which is the second moment to destroy the loader. The other row goes straight on,
    // while the worker may still be busy.
    if (afterPosting)
        QThreadPool::globalInstance()->waitForDone();
    loader.reset();

    // Let the read finish and anything it posted be delivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!completed);
}

// The importer takes the opened file over and reads it at its own pace.
void TestTextFileLoader::takenFileLeavesTheLoaderEmpty()
{
    QFile asset(QStringLiteral(":/Assets/data.xml"));
    QVERIFY(asset.open(QIODevice::ReadOnly));
    const QByteArray expected = asset.readAll();

    // Taken in the completion handler, as the list screen takes it.
    TextFileLoader loader;
    // The device is kept outside the handler, because it has to stay readable after the signal has
    // been dealt with. The second takeFile below then finds nothing left.
    std::unique_ptr<QIODevice> taken;
    connect(&loader, &TextFileLoader::completed, this,
        [&](TextFileLoader* done) { taken = done->takeFile(); });
    QSignalSpy completed(&loader, &TextFileLoader::completed);
    loader.load(asset.fileName(), 1000000);
    QVERIFY(completed.wait());
    QVERIFY(taken);
    QCOMPARE(taken->readAll(), expected);
    QVERIFY(!loader.takeFile());
    QCOMPARE(loader.sizeLimit(), 1000000);
}

void TestTextFileLoader::onlyARegularFileUpToTheLimitIsRead_data()
{
    // The kinds "file", "fifo" and "folder" are made by the test in its temporary folder. Other
    // values are used as the path itself.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");
    using Failure = TextFileLoader::Failure;
    // The test file holds ten bytes, so a limit of 10 passes and a limit of 9 fails: the limit
    // itself is still allowed.
    QTest::newRow("a file of exactly the limit")
        << QStringLiteral("file") << qint64(10) << int(Failure::None) << QString();
    QTest::newRow("a file one byte above the limit")
        << QStringLiteral("file") << qint64(9) << int(Failure::TooLarge)
        << QStringLiteral("it is larger than 9 bytes");
    QTest::newRow("an asset above the limit")
        << QStringLiteral(":/Assets/data.xml") << qint64(100) << int(Failure::TooLarge)
        << QStringLiteral("it is larger than 100 bytes");
    // Even with a limit of one byte the expected failure is NotAFile and not TooLarge, so the kind
    // of file is reported ahead of its size.
    QTest::newRow("a device that never ends")
        << QStringLiteral("/dev/zero") << qint64(1) << int(Failure::NotAFile)
        << QStringLiteral("it is a character device");
    QTest::newRow("a FIFO that nothing writes")
        << QStringLiteral("fifo") << qint64(1000) << int(Failure::NotAFile)
        << QStringLiteral("it is a FIFO");
    QTest::newRow("a folder") << QStringLiteral("folder") << qint64(1000) << int(Failure::NotAFile)
                              << QStringLiteral("it is a directory");
}

// Anything else would never end (a device), block the reading thread for good (a FIFO without
// a writer) or fill the memory.
void TestTextFileLoader::onlyARegularFileUpToTheLimitIsRead()
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    QFETCH(int, failure);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QString path = kind;
    if (kind == QLatin1String("file")) {
        path = dir.filePath(QStringLiteral("ten.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    } else if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("directory.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        path = dir.path();
    }

    TextFileLoader loader;
    QSignalSpy completed(&loader, &TextFileLoader::completed);
    loader.load(path, limit);
    // A loader stuck on the device or the FIFO would send no signal, and this wait would run out
    // and fail the test.
    QVERIFY(completed.wait());
    QCOMPARE(int(loader.failed()), failure);
    QCOMPARE(loader.ok(), failure == int(TextFileLoader::Failure::None));
    if (loader.ok()) {
        QCOMPARE(readOpened(loader), QByteArray("0123456789"));
        return;
    }
    // Both arguments are filled in by one call, so a percent sign in the path cannot be taken for
    // a placeholder.
    QCOMPARE(loader.errorString(), QStringLiteral("Cannot read %1: %2").arg(path, error));
    QVERIFY(!loader.takeFile());
}

QTEST_MAIN(TestTextFileLoader)
#include "tst_textfileloader.moc"
