#pragma once

#include "Models/HospitalEntry.h"
#include "Services/DataBase.h"
#include "Services/DirectorySnapshot.h"
#include "Services/FirstRunImport.h"
#include "Services/PreparedPass.h"
#include "Services/XmlLoaderParser.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class EarlyFirstRun;
class TextFileLoader;

// The list screen's start-up, from its delay to the hospitals read: the early read of a
// finished file while the delay runs, the first run (set-up and directory import in one
// transaction), the read-back in name order, and every failure as the message the user is
// shown (and, with its path and error, a line on standard error). It never waits on the
// thread that drives it.
class StartUp : public QObject
{
    Q_OBJECT
public:
    static QString directoryUnreadableMessage()
    {
        return tr("The hospital directory file could not be read, so no hospitals can be listed.");
    }
    static QString directoryNotAFileMessage()
    {
        return tr(
            "The hospital directory file is not a regular file, so no hospitals can be listed.");
    }
    // %1: the largest size read, in MB.
    static QString directoryTooLargeMessage()
    {
        return tr("The hospital directory file is larger than %L1 MB, the most Vantel reads, so no "
                  "hospitals can be listed.");
    }
    static QString directoryInvalidMessage()
    {
        return tr(
            "The hospital directory file is not a valid hospital directory, so no hospitals can be "
            "listed.");
    }
    static QString directoryRepeatedIdMessage()
    {
        return tr(
            "The hospital directory file lists the same hospital id twice, so no hospitals can be "
            "listed.");
    }
    static QString storageCreateMessage()
    {
        return tr("Vantel cannot create its storage folder, so it cannot keep your favourites and "
                  "profile.");
    }
    static QString storageIsAFileMessage()
    {
        return tr(
            "A file stands where Vantel's storage folder should be, so Vantel cannot keep your "
            "favourites and profile. Move that file away and start Vantel again.");
    }
    static QString storageWriteMessage()
    {
        return tr("Vantel cannot save into its storage folder: it is full or write-protected. Your "
                  "favourites and profile are unchanged.");
    }
    // Busy or locked: another program holds the file.
    static QString dataBaseBusyMessage()
    {
        return tr(
            "Your saved favourites and profile are in use by another program. Close it and start "
            "Vantel again.");
    }
    static QString dataBaseDamagedMessage()
    {
        return tr(
            "The file holding your favourites and profile is damaged and could not be moved aside. "
            "Vantel has left it unchanged.");
    }
    static QString dataBaseUnreadableMessage()
    {
        return tr("Your saved favourites and profile could not be read. Vantel has left the file "
                  "unchanged.");
    }
    // %1: the name the damaged file is kept under.
    static QString dataBaseSetAsideMessage()
    {
        return tr(
            "Your favourites and profile could not be read: the file holding them is damaged. The "
            "old file is kept as %1, and Vantel has started with a fresh one.");
    }

    // directoryFile: the directory imported on the first start.
    explicit StartUp(QString directoryFile, QObject* parent = nullptr);
    // A first run cut short (the screen left) is abandoned, so that the next start runs it again.
    ~StartUp() override;

    // When the start delay begins: a file already there is read on a worker meanwhile; with no
    // file at all the directory file is asked for, and the first run begun apart from it.
    void readEarly();
    // When the delay has ended: a finished file gives its hospitals, those read early when that
    // read worked; a first start sets the database up and asks for the directory file. An early
    // read still running is let end first, so that it never meets this thread's writes.
    void open();
    // The directory file loaded for the first run: imported, then read back (or, asked for
    // during the delay, imported apart until the delay has ended).
    void import(TextFileLoader& loaded, XmlLoaderParser& parser);
    // A failure met after the read-back, told as the start-up's own.
    void dataBaseFailed(const DataBaseError& error);

Q_SIGNALS:
    // A first start: load the directory file at path and hand it to import().
    void directoryWanted(const QString& path);
    // Just before hospitalsRead: the pass the read's worker made of those very hospitals.
    void passPrepared(const PreparedPass& pass);
    // Every hospital, in name order.
    void hospitalsRead(const QList<HospitalEntry>& entries);
    // The start-up cannot go on; message says why.
    void failed(const QString& message);
    // Told after the hospitals were read: the damaged file was set aside.
    void setAside(const QString& message);

private:
    void setUpFirstRun();
    // The first run begun during the delay, once the delay has ended with no file there.
    void adoptEarly();
    // Every hospital in name order, or nothing when the read failed, and the pass prepared of
    // them.
    using Read = ListedDirectory;
    // A first run committed, leaving the file as committed says: its entries are listed, or the
    // file read when it built none.
    void listImported(Read read, std::optional<DirectorySnapshot::Identity> committed);
    // Reads every hospital in name order on workers and hands what it read to handler on this
    // thread.
    template<typename Handler> void readOnWorker(Handler handler);
    void readBack(std::optional<QList<HospitalEntry>> early = std::nullopt,
        std::optional<PreparedPass> pass = std::nullopt);
    void abandonFirstRun();
    void fail(const QString& message, const QString& path, const QString& detail);
    static QString directoryMessage(XmlLoaderParser::DirectoryError::Cause cause);

    QString directoryFile;
    DataBase db;
    // The read of a finished file on a worker during the delay, and what it read; nothing when
    // it failed, and the read-back reads on the shared connection instead.
    bool readingEarly = false;
    std::optional<QList<HospitalEntry>> readAlready;
    std::optional<PreparedPass> passAlready;
    bool openWhenRead = false;
    // The first run begun apart during the delay; the directory file asked for it is on its way.
    std::unique_ptr<EarlyFirstRun> earlyRun;
    bool loadingEarly = false;
    bool adoptWhenEnded = false;
    bool firstRunPending = false;
    // The name a damaged file was kept under during this start-up.
    QString keptAs;
};
