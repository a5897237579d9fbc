/*
 * Builds a complete database under a side name on a worker thread, then renames it into place on
 * request. start hands the opened directory file to the worker, which turns the exceptions it
 * expects into an Outcome and removes the side file unless the import was stored. The outcome
 * comes back through thenOn, and ended() announces it. adopt is for a stored outcome only, as it
 * renames without looking at the result. The stop flag is shared with the worker, so the
 * destructor can cut an import short.
 */
#include "Services/EarlyFirstRun.h"

#include "Platform/System/LogCategories.h"
#include "Platform/System/QuitOnSignal.h"
#include "Platform/System/TextFileLoader.h"
#include "Platform/System/ThenOn.h"
#include "Services/DataBase.h"
#include "Services/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int busyTimeoutMs = 5000;

using Outcome = EarlyFirstRun::Outcome;

// The set-up and import of a first run into path, in one transaction; the file is left only
// when it was committed.
void setUp(const QString& path, QIODevice& directory, qint64 sizeLimit,
    const std::function<bool()>& stop, Outcome& outcome)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Declared outside the block so that db and file are gone before result() waits for the list.
    QFuture<std::shared_ptr<ListedDirectory>> listed;
    {
        // The directory's rows are stored while the system copies the pages they spill.
        SqliteConnection file(path, SqliteConnection::Mode::ReadWrite, busyTimeoutMs,
            SqliteConnection::Writes::Behind);
        DataBase db(file, path);
        db.firstRunSetUp();
        XmlLoaderParser parser;
        listed = FirstRunImport::importAndCommit(parser, db, directory, sizeLimit, stop);
    }
    outcome.listed = std::move(*listed.result());
    outcome.kind = Outcome::Kind::Stored;
}

} // namespace

QString EarlyFirstRun::setUpPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".setup");
}

void EarlyFirstRun::removeLeftOver(const QString& databasePath)
{
    DataBase::removeWithCompanions(setUpPath(databasePath));
}

EarlyFirstRun::EarlyFirstRun(QString databasePath, QObject* parent)
    : QObject(parent)
    , databasePath(std::move(databasePath))
{
    thread.setMaxThreadCount(1);
}

EarlyFirstRun::~EarlyFirstRun()
{
    // Set before the wait, or the destructor would sit through the whole import.
    stopping->store(true);
    thread.waitForDone();
    if (!adopted)
        DataBase::removeWithCompanions(setUpPath(databasePath));
}

void EarlyFirstRun::start(TextFileLoader& loaded)
{
    std::optional<XmlLoaderParser::DirectoryError> failure;
    // The failure is read before takeFile takes the file out of the loader.
    if (!loaded.ok())
        failure = XmlLoaderParser::loadFailure(loaded);
    std::shared_ptr<QIODevice> directory = loaded.takeFile();
    // The worker captures copies and shared pointers, never this or loaded, so the loader need not
    // outlive start.
    thenOn(this,
        QtConcurrent::run(&thread,
            [path = setUpPath(databasePath), directory, limit = loaded.sizeLimit(), failure,
                stopping = stopping] {
                auto outcome = std::make_shared<Outcome>();
                // A file a start cut short left behind holds nothing to keep.
                DataBase::removeWithCompanions(path);
                try {
                    // Thrown here so that a load failure fills the outcome through the same
                    // handler as an import failure.
                    if (failure)
                        throw *failure;
                    setUp(
                        path, *directory, limit,
                        [&stopping] { return stopping->load() || QuitOnSignal::requested(); },
                        *outcome);
                } catch (const XmlLoaderParser::Stopped&) {
                    outcome->kind = Outcome::Kind::Stopped;
                } catch (const XmlLoaderParser::DirectoryError& error) {
                    outcome->kind = Outcome::Kind::DirectoryFailed;
                    outcome->cause = error.cause();
                    outcome->detail = QString::fromStdString(error.what());
                } catch (const DataBaseError& error) {
                    outcome->kind = Outcome::Kind::NotStored;
                    outcome->detail = QString::fromStdString(error.what());
                }
                if (outcome->kind != Outcome::Kind::Stored)
                    DataBase::removeWithCompanions(path);
                return outcome;
            }),
        [this](const std::shared_ptr<Outcome>& outcome) {
            // Stored before the signal, so that a slot on ended() already finds hasEnded() true
            // and can take the outcome.
            result = outcome;
            Q_EMIT ended();
        });
}

EarlyFirstRun::Outcome EarlyFirstRun::takeOutcome()
{
    // Needs a finished run, as result is null before that. The pointer itself stays, so hasEnded()
    // remains true, but a second call gets only what the move left.
    return std::move(*result);
}

bool EarlyFirstRun::adopt()
{
    const QByteArray from = QFile::encodeName(setUpPath(databasePath));
    const QByteArray to = QFile::encodeName(databasePath);
    // RENAME_NOREPLACE makes the test for an existing file and the rename one step, so a database
    // that appears in between is not overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        qCWarning(lcDb, "vantel: %s cannot take the name %s: %s", from.constData(), to.constData(),
            std::strerror(errno));
        return false;
    }
    adopted = true;
    // The new name is kept through a power loss too.
    const int folder = ::open(QFile::encodeName(QFileInfo(databasePath).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened does not change the answer, since the rename has already
    // happened.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
