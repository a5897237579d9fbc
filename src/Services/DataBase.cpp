#include "Services/DataBase.h"

#include "BuildSettings.h"
#include "Models/StoreClass.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

namespace {

const QString connectionName = QStringLiteral("vantel");
const QString probeConnectionName = QStringLiteral("vantel-probe");
const QString profileQuery = QStringLiteral("SELECT * FROM profile");
const QString selectValue = QStringLiteral("SELECT value FROM profile WHERE key=:key");
// The last name is read with a trailing blank in the statement; same result, its own text.
const QString selectLastName = QStringLiteral("SELECT value FROM profile WHERE key=:key ");

// SQLite stores a null QString as NULL, which LIKE and comparisons never match: store ''.
QString textValue(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

const QStringList tableNames = {QStringLiteral("storeList"), QStringLiteral("favList"),
    QStringLiteral("profileChkBox"), QStringLiteral("profile")};
// Companions SQLite keeps beside the file; they belong to it.
const QStringList companionSuffixes
    = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

DataBaseError failure(const QSqlError& error)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return DataBaseError(
        error.text(), known ? DataBaseError::causeOf(code) : DataBaseError::Cause::Statement);
}

// What a file holds: nothing set up, a finished set-up, or only part of one.
enum class Content { Empty, Partial, Finished };

Content contentOf(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        throw failure(query.lastError());
    QStringList tables;
    while (query.next())
        tables.append(query.value(0).toString());
    if (query.lastError().isValid())
        throw failure(query.lastError());
    if (tables.isEmpty())
        return Content::Empty;
    for (const QString& table : tableNames) {
        if (!tables.contains(table, Qt::CaseInsensitive))
            return Content::Partial;
    }
    if (!query.exec(QStringLiteral("SELECT 1 FROM profile LIMIT 1")))
        throw failure(query.lastError());
    const bool seeded = query.next();
    if (query.lastError().isValid())
        throw failure(query.lastError());
    return seeded ? Content::Finished : Content::Partial;
}

// A finished file made without the mark (by an earlier build or a tool) gets it now; a file
// with another mark is left as it is.
void markIfFinished(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        throw failure(query.lastError());
    if (query.value(0).toInt() != 0)
        return;
    query.finish();
    if (contentOf(db) == Content::Finished
        && !query.exec(QStringLiteral("PRAGMA user_version = 1")))
        throw failure(query.lastError());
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

QString flagText(bool flag)
{
    return flag ? QStringLiteral("yes") : QStringLiteral("no");
}

void prepareOn(QSqlQuery& query, const QString& text)
{
    if (!query.prepare(text))
        throw failure(query.lastError());
}

void exec(QSqlQuery& query)
{
    if (!query.exec())
        throw failure(query.lastError());
}

// Through a statement of its own, for the engine's code, which the driver's commit drops. An
// I/O error there is one of writing: the disk is full or gone.
void commit(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("COMMIT")))
        return;
    DataBaseError error = failure(query.lastError());
    if (error.cause() == DataBaseError::Cause::Unreadable)
        throw DataBaseError(QString::fromStdString(error.what()), DataBaseError::Cause::Storage);
    throw error;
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

void DataBase::resetForTests()
{
    closeConnection();
    QSqlDatabase::removeDatabase(connectionName);
    name.reset();
}

QSqlDatabase DataBase::connection()
{
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
}

QSqlDatabase DataBase::openConnection()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        throw DataBaseError(QStringLiteral("The database is not open yet"));
    return db;
}

void DataBase::closeConnection()
{
    // SQLite keeps a connection open while a statement of its own is alive on it.
    storeInsert.reset();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::database(connectionName, false).close();
}

QString DataBase::filePath() const
{
    return QDir(storageDirectory()).filePath(dbName);
}

QSqlQuery& DataBase::prepare(const QString& text)
{
    stmt = QSqlQuery(openConnection());
    stmt.setForwardOnly(true);
    prepareOn(stmt, text);
    return stmt;
}

bool DataBase::dbFileState() const
{
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        return false;

    // A connection of its own: its first read lets SQLite roll back the journal that an
    // interrupted set-up left, so the tables read as committed or not at all.
    std::optional<DataBaseError> error;
    Content content = Content::Empty;
    {
        QSqlDatabase probe
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeConnectionName);
        probe.setDatabaseName(path);
        // Another program may hold the file for a moment; longer than that, the start says so.
        probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        try {
            if (!probe.open())
                throw failure(probe.lastError());
            content = contentOf(probe);
        } catch (const DataBaseError& refused) {
            error = refused;
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(probeConnectionName);
    if (error)
        throw *error;
    return content == Content::Finished;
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
    QSqlDatabase db = connection();
    db.setDatabaseName(filePath());
    if (!db.open())
        throw failure(db.lastError());
    markIfFinished(db);
}

void DataBase::createTable(const QString& text)
{
    exec(prepare(text));
}

void DataBase::insertTable(int kind, const HospitalEntry& hospital)
{
    if (kind == 1) {
        insertStore(hospital);
        return;
    }
    prepare(insFavTable);
    // Built once: Qt would otherwise compose a placeholder name for every bound value.
    static const QString placeholders[] = {QStringLiteral(":id"), QStringLiteral(":name"),
        QStringLiteral(":address"), QStringLiteral(":website"), QStringLiteral(":phone"),
        QStringLiteral(":imgUrl"), QStringLiteral(":latitude"), QStringLiteral(":longitude"),
        QStringLiteral(":pharmacy"), QStringLiteral(":ambulance"), QStringLiteral(":beds"),
        QStringLiteral(":opt"), QStringLiteral(":rating"), QStringLiteral(":dept")};
    const QVariant values[] = {
        hospital.id,
        textValue(hospital.name),
        textValue(hospital.address),
        textValue(hospital.website),
        hospital.phone,
        textValue(hospital.imgUrl),
        hospital.latitude,
        hospital.longitude,
        textValue(hospital.pharmacy),
        textValue(hospital.ambulance),
        textValue(hospital.beds),
        textValue(hospital.opt),
        hospital.rating,
        textValue(hospital.dept),
    };
    static_assert(std::size(placeholders) == std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        stmt.bindValue(placeholders[i], values[i]);
    exec(stmt);
}

// The directory import's insert, one per hospital: prepared once per connection and stepped
// through SQLite itself.
void DataBase::insertStore(const HospitalEntry& hospital)
{
    if (!storeInsert) {
        auto insert = std::make_unique<SqliteStatement>(openConnection(), insStoreTable);
        const char* const names[]
            = {":id", ":name", ":address", ":website", ":phone", ":imgUrl", ":latitude",
                ":longitude", ":pharmacy", ":ambulance", ":beds", ":opt", ":rating", ":dept"};
        static_assert(std::size(names) == std::size(storeInsertPositions));
        for (std::size_t i = 0; i < std::size(names); ++i)
            storeInsertPositions[i] = insert->parameter(names[i]);
        storeInsert = std::move(insert);
    }
    SqliteStatement& insert = *storeInsert;
    const auto& at = storeInsertPositions;
    insert.bind(at[0], hospital.id);
    insert.bind(at[1], hospital.name);
    insert.bind(at[2], hospital.address);
    insert.bind(at[3], hospital.website);
    insert.bind(at[4], hospital.phone);
    insert.bind(at[5], hospital.imgUrl);
    insert.bind(at[6], hospital.latitude);
    insert.bind(at[7], hospital.longitude);
    insert.bind(at[8], hospital.pharmacy);
    insert.bind(at[9], hospital.ambulance);
    insert.bind(at[10], hospital.beds);
    insert.bind(at[11], hospital.opt);
    insert.bind(at[12], hospital.rating);
    insert.bind(at[13], hospital.dept);
    insert.run();
}

void DataBase::insertTable(int kind, const StoreClass& hospital)
{
    insertTable(kind,
        HospitalEntry {
            .id = hospital.getHosId(),
            .name = hospital.getHosName(),
            .address = hospital.getHosAddr(),
            .website = hospital.getHosUrl(),
            .phone = hospital.getHosPh(),
            .imgUrl = hospital.getHosImg(),
            .latitude = hospital.getHosLat(),
            .longitude = hospital.getHosLon(),
            .pharmacy = flagText(hospital.getHosPhr()),
            .ambulance = flagText(hospital.getHosAmb()),
            .beds = flagText(hospital.getHosBeds()),
            .opt = flagText(hospital.getHosOpthr()),
            .rating = hospital.getHosRating(),
            .dept = hospital.getHosDept(),
        });
}

void DataBase::insertProfileTable(const QString& key, const QString& value)
{
    prepare(insProfileTable);
    stmt.bindValue(QStringLiteral(":key"), textValue(key));
    stmt.bindValue(QStringLiteral(":value"), textValue(value));
    exec(stmt);
}

void DataBase::remFavStore(qint64 id)
{
    prepare(QStringLiteral("DELETE from  favList WHERE id = :id"));
    stmt.bindValue(QStringLiteral(":id"), id);
    exec(stmt);
}

QList<HospitalEntry> DataBase::selectTable(const QString& text)
{
    return SqliteStatement(openConnection(), text).entries();
}

QList<ProfileRow> DataBase::selectProfile(const QString& text)
{
    exec(prepare(text));
    const QSqlRecord record = stmt.record();
    const int key = record.indexOf(QStringLiteral("key"));
    const int value = record.indexOf(QStringLiteral("value"));
    QList<ProfileRow> rows;
    while (stmt.next()) {
        rows.append(ProfileRow {
            .key = key < 0 ? QString() : stmt.value(key).toString(),
            .value = value < 0 ? QString() : stmt.value(value).toString(),
        });
    }
    return rows;
}

bool DataBase::favStatus(qint64 id)
{
    prepare(QStringLiteral("SELECT id from favList WHERE id = :id"));
    stmt.bindValue(QStringLiteral(":id"), id);
    exec(stmt);
    return firstRowAndDone();
}

bool DataBase::usrProfSts1(const QString& text)
{
    exec(prepare(text));
    return !firstRowAndDone();
}

void DataBase::delete_data()
{
    if (usrProfSts1(profileQuery))
        return;
    prepareOn(stmt, QStringLiteral("DELETE  FROM profile"));
    exec(stmt);
}

QList<HospitalEntry> DataBase::mapselect(qint64 id)
{
    SqliteStatement select(
        openConnection(), QStringLiteral("SELECT * from storeList WHERE id = :id"));
    select.bind(select.parameter(":id"), id);
    return select.entries();
}

std::optional<QList<HospitalEntry>> DataBase::searchStore(const QString& text)
{
    SqliteStatement select(openConnection(),
        QStringLiteral("SELECT * from storeList WHERE name LIKE ? ORDER BY name"));
    select.bind(1, QString(QLatin1Char('%') + text + QLatin1Char('%')));
    QList<HospitalEntry> entries = select.entries();
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

// Runs the prepared key query on stmt. A missing row (only an interrupted first start leaves
// one) reads as an empty value.
QString DataBase::valueFor(const QString& key)
{
    stmt.bindValue(QStringLiteral(":key"), key);
    exec(stmt);
    const QString value = stmt.next() ? stmt.value(0).toString() : QString();
    stmt.finish();
    return value;
}

// A statement left on a row would hold its read lock on the file, and every other program's
// write would fail as "database is locked" for as long as this object lives.
bool DataBase::firstRowAndDone()
{
    const bool found = stmt.next();
    stmt.finish();
    return found;
}

bool DataBase::usrName()
{
    prepare(selectValue);
    const QString first = valueFor(fixedKeys.at(0));
    if (first.isEmpty())
        return false;
    prepareOn(stmt, selectLastName);
    const QString last = valueFor(fixedKeys.at(1));
    name = first + QLatin1Char(' ') + last;
    return true;
}

int DataBase::usrRadius()
{
    prepare(selectValue);
    bool ok = false;
    const double number = valueFor(fixedKeys.at(5)).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(number), double(INT_MIN), double(INT_MAX)));
}

void DataBase::beginFirstRun()
{
    madeFile = !existsWithCompanions(filePath());
    createDatabase();
    QSqlDatabase db = openConnection();
    if (!db.transaction())
        throw failure(db.lastError());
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
    exec(prepare(QStringLiteral("SELECT 1 FROM storeList LIMIT 1")));
    return !firstRowAndDone();
}

void DataBase::finishFirstRun()
{
    exec(prepare(QStringLiteral("PRAGMA user_version = 1")));
    stmt.finish();
    storeInsert.reset();
    commit(openConnection());
    madeFile = false;
}

void DataBase::abandonFirstRun() noexcept
{
    QSqlDatabase db = connection();
    if (db.isOpen())
        db.rollback();
    closeConnection();
    // Only what this set-up made goes, journal included: it holds nothing of the user's yet. A
    // file that was there before is left as it is, whatever it holds.
    if (!std::exchange(madeFile, false))
        return;
    const QString path = filePath();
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
    QSqlDatabase db = openConnection();
    if (!db.transaction())
        throw failure(db.lastError());
    try {
        delete_data();
        for (const ProfileRow& row : rows)
            insertProfileTable(row.key, row.value);
        stmt.finish();
        if (!db.commit())
            throw failure(db.lastError());
    } catch (...) {
        stmt.finish();
        db.rollback();
        throw;
    }
}
