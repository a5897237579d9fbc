#include "Services/DataBase.h"

#include "BuildSettings.h"
#include "Models/StoreClass.h"
#include "Platform/System/LogCategories.h"
#include "Services/DataBaseError.h"
#include "Services/DirectorySnapshot.h"
#include "Services/SqliteConnection.h"
#include "Services/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Another connection may hold the file for a moment; longer than that, the caller says so.
constexpr int busyTimeoutMs = 5000;
constexpr int probeBusyTimeoutMs = 1000;
const QString profileQuery = QStringLiteral("SELECT * FROM profile");
const QString selectValue = QStringLiteral("SELECT value FROM profile WHERE key=:key");
// The last name is read with a trailing blank in the statement; same result, its own text.
const QString selectLastName = QStringLiteral("SELECT value FROM profile WHERE key=:key ");
const QString searchStatement
    = QStringLiteral("SELECT * from storeList WHERE name LIKE ? ORDER BY name");

const QStringList tableNames = {QStringLiteral("storeList"), QStringLiteral("favList"),
    QStringLiteral("profileChkBox"), QStringLiteral("profile")};
// Companions SQLite keeps beside the file; they belong to it.
const QStringList companionSuffixes
    = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// What a file holds: nothing set up, a finished set-up, or only part of one.
enum class Content { Empty, Partial, Finished };

Content contentOf(const SqliteConnection& db)
{
    SqliteStatement query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    QStringList tables;
    while (query.next())
        tables.append(query.text(0));
    if (tables.isEmpty())
        return Content::Empty;
    for (const QString& table : tableNames) {
        if (!tables.contains(table, Qt::CaseInsensitive))
            return Content::Partial;
    }
    SqliteStatement seeded(db, QStringLiteral("SELECT 1 FROM profile LIMIT 1"));
    return seeded.next() ? Content::Finished : Content::Partial;
}

// A finished file made without the mark (by an earlier build or a tool) gets it now; a file
// with another mark is left as it is.
void markIfFinished(SqliteConnection& db)
{
    if (!SqliteStatement(db, QStringLiteral("PRAGMA user_version")).firstColumn().at(0)
        && contentOf(db) == Content::Finished)
        db.exec("PRAGMA user_version = 1");
}

// Why mkpath failed: the nearest part of the path that exists tells.
QString whyNoDirectory(const QString& path)
{
    QFileInfo part(QDir(path).absolutePath());
    while (!part.exists() && !part.isRoot())
        part = QFileInfo(part.absolutePath());
    if (!part.isDir())
        return QStringLiteral("%1 is not a directory").arg(part.filePath());
    if (!part.isWritable())
        return QStringLiteral("%1 cannot be written").arg(part.filePath());
    return QStringLiteral("the file system refused it");
}

bool hasCompanions(const QString& path)
{
    for (const QString& suffix : companionSuffixes) {
        if (QFileInfo::exists(path + suffix))
            return true;
    }
    return false;
}

bool existsWithCompanions(const QString& path)
{
    return QFileInfo::exists(path) || hasCompanions(path);
}

qint64 dataVersion(const SqliteConnection& db)
{
    const std::vector<qint64> version
        = SqliteStatement(db, QStringLiteral("PRAGMA data_version")).firstColumn();
    return version.empty() ? -1 : version.front();
}

// Runs write, a change of the app's own outside storeList: a snapshot of the directory that was
// the file's just before stays the file's after it, unless another connection committed too.
// Inside a transaction nothing reaches the file yet: whoever opened it sees to the snapshot.
template<typename Write>
void outsideDirectory(const SqliteConnection& db, const QString& path, const Write& write)
{
    if (db.inTransaction()) {
        write();
        return;
    }
    const qint64 version = dataVersion(db);
    const std::optional<DirectorySnapshot::Identity> was = DirectorySnapshot::identityOf(path);
    write();
    const std::optional<DirectorySnapshot::Identity> now = DirectorySnapshot::identityOf(path);
    if (was && now && !(*was == *now) && dataVersion(db) == version)
        DirectorySnapshot::restamp(path, *was, *now);
}

// Through a statement of its own, for the engine's own code. An I/O error there is one of
// writing: the disk is full or gone.
void commit(SqliteConnection& db)
{
    try {
        db.exec("COMMIT");
    } catch (const DataBaseError& error) {
        if (error.cause() != DataBaseError::Cause::Unreadable)
            throw;
        throw DataBaseError(QString::fromStdString(error.what()), DataBaseError::Cause::Storage);
    }
}

QStringList sampleValues()
{
    return {
        QStringLiteral("Joe"),
        QStringLiteral("Smith"),
        QString::fromUtf8(BuildSettings::sampleEmail),
        QStringLiteral("+910123456789"),
        QStringLiteral("#X, Y Street, 2nd Block, XYZ City-123 456"),
        QStringLiteral("200"),
    };
}

// The hospitals whose names contain text, in name order, or nothing when none does.
std::optional<QList<HospitalEntry>> found(SqliteStatement& select, const QString& text)
{
    select.bind(1, QString(QLatin1Char('%') + text + QLatin1Char('%')));
    QList<HospitalEntry> entries = select.entries();
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

} // namespace

void DataBase::setStorageDirectory(const QString& path)
{
    directory = path;
}

QString DataBase::storageDirectory()
{
    return directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : directory;
}

DataBase::DataBase() = default;

DataBase::DataBase(SqliteConnection& newFile, QString path)
    : madeFile(true)
    , own(&newFile)
    , ownPath(std::move(path))
{
}
DataBase::~DataBase() = default;

void DataBase::resetForTests()
{
    closeConnection();
    name.reset();
}

SqliteConnection& DataBase::openConnection()
{
    if (!connection)
        throw DataBaseError(QStringLiteral("The database is not open yet"));
    return *connection;
}

SqliteConnection& DataBase::connectionInUse() const
{
    return own ? *own : openConnection();
}

void DataBase::closeConnection()
{
    // A search still running keeps its own hold on the reader until it ends.
    reader.reset();
    connection.reset();
}

std::shared_ptr<SqliteConnection> DataBase::searchConnection()
{
    openConnection();
    return reader;
}

void DataBase::rollBack() noexcept
{
    try {
        if (connection)
            connection->exec("ROLLBACK");
    } catch (const DataBaseError& error) {
        qCDebug(lcDb) << "rollback refused:" << error.what();
    }
}

QString DataBase::filePath() const
{
    return own ? ownPath : QDir(storageDirectory()).filePath(dbName);
}

SqliteStatement& DataBase::prepare(const QString& text)
{
    SqliteConnection& db = connectionInUse();
    // The bulk import inserts with the statement it prepared for the first row.
    if (!stmt || stmtText != text || !stmt->runsOn(db)) {
        stmt.reset();
        stmt = std::make_unique<SqliteStatement>(db, text);
        stmtText = text;
    }
    return *stmt;
}

bool DataBase::dbFileState() const
{
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        return false;

    // A connection of its own: its first read lets SQLite roll back the journal that an
    // interrupted set-up left, so the tables read as committed or not at all.
    const SqliteConnection probe(path, SqliteConnection::Mode::ReadWrite, probeBusyTimeoutMs);
    return contentOf(probe) == Content::Finished;
}

bool DataBase::anyFileThere() const
{
    return existsWithCompanions(filePath());
}

void DataBase::createDatabase()
{
    closeConnection();
    const QString dir = storageDirectory();
    if (!QDir().mkpath(dir))
        throw DataBaseError(QStringLiteral("The storage directory %1 cannot be created: %2")
                                .arg(dir, whyNoDirectory(dir)),
            DataBaseError::Cause::Storage);
    if (!QFileInfo(dir).isWritable())
        throw DataBaseError(QStringLiteral("The storage directory %1 cannot be written").arg(dir),
            DataBaseError::Cause::Storage);
    // SQLite would quietly open a write-protected file read-only, and refuse every save later.
    const QFileInfo file(filePath());
    if (file.exists() && !file.isWritable())
        throw DataBaseError(QStringLiteral("%1 cannot be written").arg(file.filePath()),
            DataBaseError::Cause::Storage);
    auto db = std::make_unique<SqliteConnection>(
        filePath(), SqliteConnection::Mode::ReadWrite, busyTimeoutMs);
    markIfFinished(*db);
    // Opened with the shared connection, so that both read the same file whatever happens to
    // its name meanwhile.
    auto searches = std::make_shared<SqliteConnection>(
        filePath(), SqliteConnection::Mode::ReadOnly, busyTimeoutMs);
    connection = std::move(db);
    reader = std::move(searches);
}

void DataBase::createTable(const QString& text)
{
    prepare(text).run();
}

void DataBase::insertTable(int kind, const HospitalEntry& hospital)
{
    const auto write = [this, kind, &hospital] {
        SqliteStatement& insert = prepare(kind == 1 ? insStoreTable : insFavTable);
        insert.bindEntry(hospital);
        insert.run();
    };
    if (kind == 1)
        write();
    else
        outsideDirectory(connectionInUse(), filePath(), write);
}

void DataBase::insertTable(int kind, const StoreClass& hospital)
{
    SqliteStatement& insert = prepare(kind == 1 ? insStoreTable : insFavTable);
    insert.bindRecord(hospital, facilityOffered, facilityMissing);
    insert.run();
}

bool DataBase::insertRecords(const StoreClass* records)
{
    static const QString statement = [] {
        const QStringList columns = SqliteStatement::recordColumns();
        const QString row = QLatin1Char('(')
            + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
            + QLatin1Char(')');
        return QStringLiteral("INSERT into storeList(%1)values").arg(columns.join(QLatin1Char(',')))
            + QStringList(rowsPerInsert, row).join(QLatin1Char(','));
    }();
    SqliteStatement& insert = prepare(statement);
    for (int row = 0; row < rowsPerInsert; ++row)
        insert.bindRecord(records[row], facilityOffered, facilityMissing, row);
    try {
        insert.run();
    } catch (const DataBaseError& error) {
        // The statement is undone as a whole.
        if (error.cause() != DataBaseError::Cause::Constraint)
            throw;
        return false;
    }
    return true;
}

void DataBase::insertProfileTable(const QString& key, const QString& value)
{
    outsideDirectory(connectionInUse(), filePath(), [this, &key, &value] {
        SqliteStatement& insert = prepare(insProfileTable);
        insert.bind(insert.parameter(":key"), key);
        insert.bind(insert.parameter(":value"), value);
        insert.run();
    });
}

void DataBase::remFavStore(qint64 id)
{
    outsideDirectory(connectionInUse(), filePath(), [this, id] {
        SqliteStatement& remove = prepare(QStringLiteral("DELETE from  favList WHERE id = :id"));
        remove.bind(remove.parameter(":id"), id);
        remove.run();
    });
}

QList<HospitalEntry> DataBase::selectTable(const QString& text)
{
    return prepare(text).entries();
}

QList<ProfileRow> DataBase::selectProfile(const QString& text)
{
    SqliteStatement& select = prepare(text);
    const int key = select.column("key");
    const int value = select.column("value");
    QList<ProfileRow> rows;
    while (select.next())
        rows.append(ProfileRow {.key = select.text(key), .value = select.text(value)});
    return rows;
}

bool DataBase::favStatus(qint64 id)
{
    SqliteStatement& select = prepare(QStringLiteral("SELECT id from favList WHERE id = :id"));
    select.bind(select.parameter(":id"), id);
    return firstRowAndDone();
}

bool DataBase::usrProfSts1(const QString& text)
{
    prepare(text);
    return !firstRowAndDone();
}

void DataBase::delete_data()
{
    if (usrProfSts1(profileQuery))
        return;
    outsideDirectory(connectionInUse(), filePath(),
        [this] { prepare(QStringLiteral("DELETE  FROM profile")).run(); });
}

QList<HospitalEntry> DataBase::mapselect(qint64 id)
{
    SqliteStatement& select = prepare(QStringLiteral("SELECT * from storeList WHERE id = :id"));
    select.bind(select.parameter(":id"), id);
    return select.entries();
}

std::optional<QList<HospitalEntry>> DataBase::searchStore(const QString& text)
{
    return found(prepare(searchStatement), text);
}

std::optional<QList<HospitalEntry>> DataBase::searchStore(
    const SqliteConnection& connection, const QString& text)
{
    SqliteStatement select(connection, searchStatement);
    return found(select, text);
}

// Runs the prepared key query. A missing row (only an interrupted first start leaves one)
// reads as an empty value.
QString DataBase::valueFor(const QString& key)
{
    stmt->bind(stmt->parameter(":key"), key);
    const QString value = stmt->next() ? stmt->text(0) : QString();
    stmt->reset();
    return value;
}

// A statement left on a row would hold its read lock on the file, and every other program's
// write would fail as "database is locked" for as long as this object lives.
bool DataBase::firstRowAndDone()
{
    const bool found = stmt->next();
    stmt->reset();
    return found;
}

bool DataBase::usrName()
{
    prepare(selectValue);
    const QString first = valueFor(fixedKeys.at(0));
    if (first.isEmpty())
        return false;
    prepare(selectLastName);
    const QString last = valueFor(fixedKeys.at(1));
    name = first + QLatin1Char(' ') + last;
    return true;
}

namespace {
// The stored radius as whole kilometres; 0 when it is no number.
int radiusOf(const QString& stored)
{
    bool ok = false;
    const double number = stored.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(number), double(INT_MIN), double(INT_MAX)));
}
} // namespace

int DataBase::usrRadius()
{
    prepare(selectValue);
    return radiusOf(valueFor(fixedKeys.at(5)));
}

int DataBase::usrRadius(const SqliteConnection& connection)
{
    SqliteStatement select(connection, selectValue);
    select.bind(select.parameter(":key"), fixedKeys.at(5));
    return radiusOf(select.next() ? select.text(0) : QString());
}

void DataBase::beginFirstRun()
{
    if (!own) {
        madeFile = !existsWithCompanions(filePath());
        createDatabase();
    }
    connectionInUse().exec("BEGIN");
}

bool DataBase::firstRunSetUp()
{
    beginFirstRun();
    for (const QString& statement : {crtStoreTable, crtFavTable, profileChkBox, crtProfileTable})
        createTable(statement);
    if (usrProfSts1(profileQuery)) {
        const QStringList values = sampleValues();
        for (qsizetype i = 0; i < fixedKeys.size(); ++i)
            insertProfileTable(fixedKeys.at(i), values.at(i));
    }
    prepare(QStringLiteral("SELECT 1 FROM storeList LIMIT 1"));
    return !firstRowAndDone();
}

void DataBase::finishFirstRun()
{
    prepare(QStringLiteral("PRAGMA user_version = 1")).run();
    stmt.reset();
    commit(connectionInUse());
    madeFile = false;
}

bool DataBase::namesOrderAsBytes()
{
    if (!madeFile)
        return false;
    SqliteStatement& encoding = prepare(QStringLiteral("PRAGMA encoding"));
    const bool utf8 = encoding.next() && encoding.text(0) == QLatin1String("UTF-8");
    encoding.reset();
    return utf8;
}

void DataBase::abandonFirstRun() noexcept
{
    stmt.reset();
    rollBack();
    closeConnection();
    // Only what this set-up made goes, journal included: it holds nothing of the user's yet. A
    // file that was there before is left as it is, whatever it holds.
    if (!std::exchange(madeFile, false))
        return;
    removeWithCompanions(filePath());
}

void DataBase::removeWithCompanions(const QString& path)
{
    for (const QString& suffix : QStringList {QString()} + companionSuffixes)
        QFile::remove(path + suffix);
}

QString DataBase::setAside()
{
    closeConnection();
    const QString path = filePath();
    const QString base = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; existsWithCompanions(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // The journal goes along: beside a fresh file SQLite would take it for that file's own.
    for (const QString& suffix : QStringList {QString()} + companionSuffixes) {
        QFile file(path + suffix);
        if (file.exists() && !file.rename(target + suffix))
            throw DataBaseError(QStringLiteral("%1 cannot be renamed to %2: %3")
                                    .arg(file.fileName(), target + suffix, file.errorString()),
                DataBaseError::Cause::Storage);
    }
    return QFileInfo(target).fileName();
}

void DataBase::saveProfile(const QList<ProfileRow>& rows)
{
    outsideDirectory(openConnection(), filePath(), [this, &rows] {
        openConnection().exec("BEGIN");
        try {
            delete_data();
            for (const ProfileRow& row : rows)
                insertProfileTable(row.key, row.value);
            stmt.reset();
            openConnection().exec("COMMIT");
        } catch (...) {
            stmt.reset();
            rollBack();
            throw;
        }
    });
}
