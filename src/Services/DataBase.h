#pragma once

#include "Models/HospitalEntry.h"
#include "Models/ProfileRow.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class SqliteStatement;
class StoreClass;

// The only way to storeDB.db. Every object shares one class-wide connection, which the app opens
// with the SQLite library it links; every statement runs synchronously. A failed statement
// throws DataBaseError and changes nothing.
class DataBase
{
public:
    DataBase();
    // Runs every statement on newFile at path, a database file this object's first run has just
    // made apart from storeDB.db, on the one thread that holds them meanwhile; the shared
    // connection is never touched.
    DataBase(SqliteConnection& newFile, QString path);
    ~DataBase();
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    static inline const QString crtStoreTable = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS storeList (id INTEGER PRIMARY KEY, name TEXT, address TEXT,website TEXT,phone INTEGER,imgUrl TEXT,latitude REAL,longitude REAL,pharmacy TEXT,ambulance TEXT,beds TEXT,opt TEXT,rating INTEGER,dept TEXT)");
    static inline const QString crtFavTable = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS favList (id INTEGER PRIMARY KEY, name TEXT, address TEXT,website TEXT,phone INTEGER,imgUrl TEXT,latitude REAL,longitude REAL,pharmacy TEXT,ambulance TEXT,beds TEXT,opt TEXT,rating INTEGER,dept TEXT)");
    static inline const QString profileChkBox
        = QStringLiteral("CREATE TABLE IF NOT EXISTS profileChkBox(status TEXT)");
    static inline const QString crtProfileTable
        = QStringLiteral("CREATE TABLE IF NOT EXISTS profile (key TEXT, value TEXT)");
    static inline const QString insProfileTable
        = QStringLiteral("INSERT into profile(key,value) values(:key, :value)");
    static inline const QString insStoreTable = QStringLiteral(
        "INSERT into storeList(id,name,address,website,phone,imgUrl,latitude,longitude,pharmacy,ambulance,beds,opt,rating,dept)values(:id, :name, :address, :website, :phone, :imgUrl, :latitude, :longitude, :pharmacy, :ambulance, :beds, :opt, :rating, :dept)");
    static inline const QString insFavTable = QStringLiteral(
        "INSERT into favList(id,name,address,website,phone,imgUrl,latitude,longitude,pharmacy,ambulance,beds,opt,rating,dept)values(:id, :name, :address, :website, :phone, :imgUrl, :latitude, :longitude, :pharmacy, :ambulance, :beds, :opt, :rating, :dept)");

    // What a record's facility flags are stored as in storeList.
    static constexpr const char* facilityOffered = "yes";
    static constexpr const char* facilityMissing = "no";

    // The six keys that always open the profile, in this order.
    static inline const QStringList fixedKeys = {
        QStringLiteral("*First Name"),
        QStringLiteral("*Last Name"),
        QStringLiteral("*Email"),
        QStringLiteral("*Mobile"),
        QStringLiteral("*Address"),
        QStringLiteral("*Search Radius"),
    };

    // The user's full name as last composed by usrName(); read by the booking link.
    static inline std::optional<QString> name;

    // The app's private storage directory; set once by main (and by tests).
    static void setStorageDirectory(const QString& directory);
    static QString storageDirectory();
    // Closes the shared connection and clears the class-wide state. Tests only.
    static void resetForTests();

    const QString dbName = QStringLiteral("storeDB.db");

    // True when storeDB.db holds the four tables with a seeded profile: a finished set-up,
    // whether or not it carries the mark. False when the file is missing, holds no tables after
    // SQLite has rolled back its journal, or holds only part of a set-up. Throws DataBaseError
    // when the file is busy, locked, damaged or cannot be read; it never writes.
    bool dbFileState() const;
    // Whether storeDB.db or one of SQLite's companion files beside it exists.
    bool anyFileThere() const;
    // Opens storeDB.db, creating the storage directory when missing; throws DataBaseError with
    // the cause Storage when that directory or the file cannot be written. Marks a finished
    // file that is not marked yet.
    void createDatabase();
    void createTable(const QString& text);
    void insertTable(int kind, const StoreClass& hospital);
    // Inserts rowsPerInsert records into storeList in their order with one statement: fewer
    // statements to run for a large import. False, with none of them inserted, when one repeats
    // an id; throws DataBaseError for any other failure.
    static constexpr int rowsPerInsert = 32;
    bool insertRecords(const StoreClass* records);
    void insertTable(int kind, const HospitalEntry& hospital);
    void insertProfileTable(const QString& key, const QString& value);
    void remFavStore(qint64 id);
    QList<HospitalEntry> selectTable(const QString& text);
    QList<ProfileRow> selectProfile(const QString& text);
    bool favStatus(qint64 id);
    bool usrProfSts1(const QString& text);
    void delete_data();
    QList<HospitalEntry> mapselect(qint64 id);
    std::optional<QList<HospitalEntry>> searchStore(const QString& text);
    // searchStore's statement on connection, which the calling thread alone uses meanwhile.
    static std::optional<QList<HospitalEntry>> searchStore(
        const SqliteConnection& connection, const QString& text);
    // A read-only connection to the file of the shared one, opened and closed with it, for
    // searches on a worker thread; whoever holds it may run one statement at a time on it.
    // Throws DataBaseError while the shared connection is not open.
    static std::shared_ptr<SqliteConnection> searchConnection();
    bool usrName();
    int usrRadius();
    // The same on connection, which the calling thread alone uses meanwhile.
    static int usrRadius(const SqliteConnection& connection);

    // The first-run set-up and the directory import run inside one transaction, so that an
    // interrupted or failed first start leaves nothing behind and is simply run again.
    void beginFirstRun();
    // On an object with a file of its own, only the transaction is begun there.
    // beginFirstRun, the four tables and the seeded profile, completing in place whatever part
    // of them the file already holds; the transaction stays open for the directory import,
    // after which the caller calls finishFirstRun (or abandonFirstRun). True when storeList is
    // still empty, so that the directory is to be imported.
    bool firstRunSetUp();
    void finishFirstRun();
    // Whether storeList's names order as their UTF-8 bytes: this first run made the file, and
    // so storeList, without a collation of its own, in a file that holds UTF-8.
    bool namesOrderAsBytes();
    // Rolls back and closes; the file and journal that this first run created are removed, a
    // file that was there before is kept. Never throws, so it is safe in a handler that is
    // already dealing with a failure.
    void abandonFirstRun() noexcept;

    // Removes the database file at path and the files SQLite keeps beside it.
    static void removeWithCompanions(const QString& path);

    // Closes the connection and renames a damaged storeDB.db (with its journal) aside in the
    // same directory as storeDB.db.damaged-YYYYMMDD-HHMMSS, never over an existing file.
    // Returns the new file name; throws DataBaseError when the file cannot be moved.
    QString setAside();

    QString filePath() const;

    // Replaces the whole profile with rows, in their order, all or nothing: on a failure the
    // stored profile is left as it was and DataBaseError is thrown.
    void saveProfile(const QList<ProfileRow>& rows);

private:
    static SqliteConnection& openConnection();
    SqliteConnection& connectionInUse() const;
    static void closeConnection();
    static void rollBack() noexcept;
    SqliteStatement& prepare(const QString& text);
    QString valueFor(const QString& key);
    bool firstRowAndDone();

    static inline QString directory;
    static inline std::unique_ptr<SqliteConnection> connection;
    static inline std::shared_ptr<SqliteConnection> reader;

    // The statement this object prepared last, and its text.
    std::unique_ptr<SqliteStatement> stmt;
    QString stmtText;
    // This object's unfinished first run created storeDB.db: abandoning it removes the file.
    bool madeFile = false;
    // The file of its own and its path, or none for the shared connection.
    SqliteConnection* own = nullptr;
    QString ownPath;
};
