#pragma once

#include "Services/FirstRunImport.h"
#include "Services/XmlLoaderParser.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

class TextFileLoader;

// A first start's set-up and directory import, begun while the start delay runs: into a file of
// its own beside storeDB.db, on a thread of its own, so that neither the delay nor the UI
// thread is spent on it. Only once the delay has ended and storeDB.db is still missing does the
// finished file take storeDB.db's name, so storeDB.db appears whole or not at all. A file left by
// a start that was cut short is made anew; one never adopted goes with this object.
class EarlyFirstRun : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        enum class Kind {
            // Set up, stored and committed; the entries in name order and their pass, when the
            // import could build them.
            Stored,
            // The directory file cannot be read or is no directory: cause and detail say why.
            DirectoryFailed,
            // The database refused: the set-up in place meets the same cause and tells it.
            NotStored,
            // Stopped because the app quits or this object goes.
            Stopped,
        };
        Kind kind = Kind::Stopped;
        XmlLoaderParser::DirectoryError::Cause cause
            = XmlLoaderParser::DirectoryError::Cause::Invalid;
        QString detail;
        ListedDirectory listed;
    };

    // The file set up apart from the database file at databasePath.
    static QString setUpPath(const QString& databasePath);
    // Removes what a start cut short left beside a database file that is there: it holds nothing
    // to keep, only room.
    static void removeLeftOver(const QString& databasePath);

    explicit EarlyFirstRun(QString databasePath, QObject* parent = nullptr);
    // Stops a run still going and waits for it; removes the file unless it was adopted.
    ~EarlyFirstRun() override;

    // Sets up and imports the file that loaded opened (or tells its failure); ended() follows.
    void start(TextFileLoader& loaded);
    bool hasEnded() const { return result != nullptr; }
    // What the run came to, once it has ended; its list is taken out.
    Outcome takeOutcome();
    // Gives the stored file storeDB.db's name, never over a file already there. False, with
    // nothing renamed, when one is there or the rename fails.
    bool adopt();

Q_SIGNALS:
    void ended();

private:
    QString databasePath;
    std::shared_ptr<std::atomic_bool> stopping = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<Outcome> result;
    bool adopted = false;
    // One thread, waited for as this object goes.
    QThreadPool thread;
};
