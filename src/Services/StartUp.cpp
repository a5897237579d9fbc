#include "Services/StartUp.h"

#include "BuildSettings.h"
#include "Platform/System/LogCategories.h"
#include "Platform/System/QuitOnSignal.h"
#include "Platform/System/TextFileLoader.h"
#include "Platform/System/ThenOn.h"
#include "Services/DirectoryRead.h"
#include "Services/DirectorySnapshot.h"
#include "Services/EarlyFirstRun.h"

#include <QFileInfo>
#include <QtConcurrent>
#include <memory>
#include <utility>

StartUp::StartUp(QString directoryFile, QObject* parent)
    : QObject(parent)
    , directoryFile(std::move(directoryFile))
{
}

StartUp::~StartUp()
{
    if (firstRunPending)
        db.abandonFirstRun();
}

void StartUp::readEarly()
{
    const QString path = db.filePath();
    if (!QFileInfo(path).isFile()) {
        // Nothing there at all: most likely a first start, which is then begun apart.
        if (!db.anyFileThere()) {
            earlyRun = std::make_unique<EarlyFirstRun>(path);
            connect(earlyRun.get(), &EarlyFirstRun::ended, this, [this] {
                if (std::exchange(adoptWhenEnded, false))
                    adoptEarly();
            });
            loadingEarly = true;
            Q_EMIT directoryWanted(directoryFile);
        }
        return;
    }
    EarlyFirstRun::removeLeftOver(path);
    readingEarly = true;
    readOnWorker([this](Read read) {
        readAlready = std::move(read.entries);
        passAlready = std::move(read.pass);
        readingEarly = false;
        if (std::exchange(openWhenRead, false))
            open();
    });
}

template<typename Handler> void StartUp::readOnWorker(Handler handler)
{
    // In a shared pointer, so that the entries are held once, here. A start-up gone before the
    // read ends does not wait for it: the read ends on its own and its entries are dropped.
    thenOn(this, QtConcurrent::run([path = db.filePath()] {
        auto read = std::make_shared<Read>();
        read->entries = DirectorySnapshot::readThrough(path,
            [&path] { return DirectoryRead::readAll(path, DirectoryRead::wholeDirectoryByName); });
        if (read->entries)
            read->pass = PreparedPass::forStart(path, *read->entries);
        return read;
    }),
        [handler = std::move(handler)](
            const std::shared_ptr<Read>& read) mutable { handler(std::move(*read)); });
}

// A finished file is read as it is; anything else is set up, in place.
void StartUp::open()
{
    if (readingEarly) {
        openWhenRead = true;
        return;
    }
    // Only a finished file uses what was read early.
    std::optional<QList<HospitalEntry>> early = std::exchange(readAlready, std::nullopt);
    std::optional<PreparedPass> pass = std::exchange(passAlready, std::nullopt);
    try {
        const bool first = !db.dbFileState();
        if (first && earlyRun) {
            if (earlyRun->hasEnded())
                adoptEarly();
            else
                adoptWhenEnded = true;
            return;
        }
        // A file came meanwhile: what was begun apart is not wanted.
        earlyRun.reset();
        if (first) {
            setUpFirstRun();
            return;
        }
        db.createDatabase();
        readBack(std::move(early), std::move(pass));
    } catch (const DataBaseError& error) {
        earlyRun.reset();
        dataBaseFailed(error);
    }
}

void StartUp::adoptEarly()
{
    using Kind = EarlyFirstRun::Outcome::Kind;
    EarlyFirstRun::Outcome outcome = earlyRun->takeOutcome();
    switch (outcome.kind) {
    case Kind::Stopped:
        earlyRun.reset();
        return;
    case Kind::DirectoryFailed:
        earlyRun.reset();
        fail(directoryMessage(outcome.cause), directoryFile, outcome.detail);
        return;
    case Kind::NotStored:
        qCDebug(lcStart) << "the first run begun early was not stored:" << outcome.detail;
        earlyRun.reset();
        open();
        return;
    case Kind::Stored:
        break;
    }
    const bool adopted = earlyRun->adopt();
    earlyRun.reset();
    if (!adopted) {
        // Whatever took the name is opened as any file there would be.
        open();
        return;
    }
    try {
        db.createDatabase();
    } catch (const DataBaseError& error) {
        dataBaseFailed(error);
        return;
    }
    // The name is new: no other program can have changed the file since its commit.
    listImported(std::move(outcome.listed), DirectorySnapshot::identityOf(db.filePath()));
}

void StartUp::listImported(Read read, std::optional<DirectorySnapshot::Identity> committed)
{
    if (read.entries && committed)
        DirectorySnapshot::writeLater(db.filePath(), *committed, *read.entries);
    // The entries built beside the import are listed, or else read on workers, as a later
    // start reads, while this thread is free.
    const auto listed = [this](Read read) {
        try {
            readBack(std::move(read.entries), std::move(read.pass));
        } catch (const DataBaseError& error) {
            dataBaseFailed(error);
        }
    };
    if (read.entries)
        listed(std::move(read));
    else
        readOnWorker(listed);
}

void StartUp::setUpFirstRun()
{
    firstRunPending = true;
    if (!db.firstRunSetUp()) {
        // Completed in place around a directory that is already stored.
        db.finishFirstRun();
        firstRunPending = false;
        readBack();
        return;
    }
    loadingEarly = false;
    Q_EMIT directoryWanted(directoryFile);
}

void StartUp::import(TextFileLoader& loaded, XmlLoaderParser& parser)
{
    if (std::exchange(loadingEarly, false)) {
        if (earlyRun)
            earlyRun->start(loaded);
        return;
    }
    try {
        if (!loaded.ok())
            throw XmlLoaderParser::loadFailure(loaded);
        const QFuture<std::shared_ptr<Read>> listed = FirstRunImport::importAndCommit(
            parser, db, *loaded.takeFile(), loaded.sizeLimit(), &QuitOnSignal::requested);
        firstRunPending = false;
        // The file as the commit left it, which the entries built beside the import show.
        thenOn(this, listed,
            [this, committed = DirectorySnapshot::identityOf(db.filePath())](
                const std::shared_ptr<Read>& read) { listImported(std::move(*read), committed); });
    } catch (const XmlLoaderParser::Stopped&) {
        // The app is quitting: nothing to tell, nothing to keep.
        abandonFirstRun();
    } catch (const XmlLoaderParser::DirectoryError& error) {
        abandonFirstRun();
        fail(directoryMessage(error.cause()), directoryFile, QString::fromStdString(error.what()));
    } catch (const DataBaseError& error) {
        dataBaseFailed(error);
    }
}

QString StartUp::directoryMessage(XmlLoaderParser::DirectoryError::Cause cause)
{
    using Cause = XmlLoaderParser::DirectoryError::Cause;
    switch (cause) {
    case Cause::Unreadable:
        return directoryUnreadableMessage();
    case Cause::NotAFile:
        return directoryNotAFileMessage();
    case Cause::TooLarge:
        return directoryTooLargeMessage().arg(BuildSettings::directoryLimitMb);
    case Cause::RepeatedId:
        return directoryRepeatedIdMessage();
    case Cause::Invalid:
        break;
    }
    return directoryInvalidMessage();
}

void StartUp::readBack(std::optional<QList<HospitalEntry>> early, std::optional<PreparedPass> pass)
{
    if (early && pass)
        Q_EMIT passPrepared(*pass);
    Q_EMIT hospitalsRead(
        early ? std::move(*early) : db.selectTable(DirectoryRead::wholeDirectoryByName));
    if (!keptAs.isEmpty())
        Q_EMIT setAside(dataBaseSetAsideMessage().arg(keptAs));
}

void StartUp::abandonFirstRun()
{
    firstRunPending = false;
    db.abandonFirstRun();
}

void StartUp::dataBaseFailed(const DataBaseError& error)
{
    if (firstRunPending)
        abandonFirstRun();
    const QString detail = QString::fromStdString(error.what());
    using Cause = DataBaseError::Cause;
    switch (error.cause()) {
    case Cause::Damaged:
        // Once per start-up: a fresh file that reads as damaged is not set aside again.
        if (keptAs.isEmpty()) {
            try {
                keptAs = db.setAside();
            } catch (const DataBaseError& notMoved) {
                fail(dataBaseDamagedMessage(), db.filePath(),
                    detail + QStringLiteral("; ") + QString::fromStdString(notMoved.what()));
                return;
            }
            qCWarning(lcDb,
                "vantel: %s is damaged (%s); it is kept as %s and a fresh one is set up",
                qPrintable(db.filePath()), qPrintable(detail), qPrintable(keptAs));
            open();
            return;
        }
        fail(dataBaseDamagedMessage(), db.filePath(), detail);
        return;
    case Cause::Busy:
    case Cause::Locked:
        fail(dataBaseBusyMessage(), db.filePath(), detail);
        return;
    case Cause::Storage: {
        const QString directory = DataBase::storageDirectory();
        const QFileInfo storage(directory);
        fail(storage.isDir()       ? storageWriteMessage()
                : storage.exists() ? storageIsAFileMessage()
                                   : storageCreateMessage(),
            directory, detail);
        return;
    }
    case Cause::Statement:
    case Cause::Constraint:
    case Cause::Unreadable:
        fail(dataBaseUnreadableMessage(), db.filePath(), detail);
        return;
    }
}

void StartUp::fail(const QString& message, const QString& path, const QString& detail)
{
    qCWarning(
        lcStart, "vantel: %s (%s: %s)", qPrintable(message), qPrintable(path), qPrintable(detail));
    Q_EMIT failed(message);
}
