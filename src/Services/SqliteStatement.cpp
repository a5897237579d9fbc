/*
 * Wraps one prepared SQLite statement: parameters are bound, the statement is stepped, and rows
 * are read back as values or whole hospital entries. One table of columns links SQL names to entry
 * fields and serves both directions, binding in bindRecord and bindEntry and reading in readRows.
 * Running to the end resets the statement but keeps its bindings, so it can run again with only
 * the changed values bound anew. SQLite errors go through fail, which resets the statement and
 * throws DataBaseError.
 */
#include "Services/SqliteStatement.h"

#include "Models/EntryTextWriter.h"
#include "Models/StoreClass.h"
#include "Services/DataBaseError.h"
#include "Services/SqliteConnection.h"

#include <QStringList>
#include <array>
#include <cstring>
#include <sqlite3.h>

namespace {

// The columns of both hospital tables, in their declared order, and the entry field each fills.
enum class Field {
    none,
    id,
    name,
    address,
    website,
    phone,
    imgUrl,
    latitude,
    longitude,
    pharmacy,
    ambulance,
    beds,
    opt,
    rating,
    // Has to stay last: readRows sizes its arrays as int(Field::dept) + 1, which is 15 entries,
    // from none at 0 to dept at 14.
    dept,
};
// The order counts: entryPositions runs parallel to this table, and bindRecord computes the
// parameter numbers of a multi-row statement from it.
constexpr std::pair<const char*, Field> columns[] = {
    {"id", Field::id},
    {"name", Field::name},
    {"address", Field::address},
    {"website", Field::website},
    {"phone", Field::phone},
    {"imgUrl", Field::imgUrl},
    {"latitude", Field::latitude},
    {"longitude", Field::longitude},
    {"pharmacy", Field::pharmacy},
    {"ambulance", Field::ambulance},
    {"beds", Field::beds},
    {"opt", Field::opt},
    {"rating", Field::rating},
    {"dept", Field::dept},
};

// Column names match ignoring case, as SQL names do.
Field fieldNamed(const char* column)
{
    for (const auto& [name, field] : columns) {
        if (column && qstricmp(column, name) == 0)
            return field;
    }
    // A column outside the table is no error: readRows skips it.
    return Field::none;
}

// The facility flags repeat from row to row ("yes" in every shipped entry): the last few are
// kept with their bytes, so that a row seldom converts or looks one up.
class RecentFacilities
{
public:
    FacilityText text(const char* bytes, int size)
    {
        const QByteArrayView read(bytes, size);
        for (const Slot& slot : recent) {
            if (slot.filled && slot.bytes == read)
                return slot.text;
        }
        // Slots are replaced in turn: the fifth distinct value goes to slot 4 % 4 = 0 and
        // overwrites the first.
        Slot& slot = recent[next++ % recent.size()];
        slot = {QByteArray(bytes, size), FacilityText(QString::fromUtf8(read)), true};
        return slot.text;
    }

private:
    struct Slot
    {
        QByteArray bytes;
        FacilityText text;
        // Keeps an unused slot, whose bytes are empty too, from matching an empty value.
        bool filled = false;
    };
    std::array<Slot, 4> recent;
    std::size_t next = 0;
};

// Meant for the four facility fields only: any other field would end up in opt.
FacilityText& facilityOf(HospitalEntry& entry, Field field)
{
    switch (field) {
    case Field::pharmacy:
        return entry.pharmacy;
    case Field::ambulance:
        return entry.ambulance;
    case Field::beds:
        return entry.beds;
    default:
        return entry.opt;
    }
}

// The entry text a column holds, if any.
std::optional<EntryTexts::Field> textField(Field field)
{
    switch (field) {
    case Field::name:
        return EntryTexts::name;
    case Field::address:
        return EntryTexts::address;
    case Field::website:
        return EntryTexts::website;
    case Field::imgUrl:
        return EntryTexts::imgUrl;
    case Field::dept:
        return EntryTexts::dept;
    default:
        return std::nullopt;
    }
}

} // namespace

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const QString& text)
    : db(connection.handle())
{
    prepare(text);
}

void SqliteStatement::prepare(const QString& text)
{
    const QByteArray sql = text.toUtf8();
    // On an error SQLite sets the statement to null, so a constructor that throws from here leaves
    // nothing to finalise.
    const int code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement);
}

void SqliteStatement::fail(int code)
{
    // The error is taken before the reset, which is itself a call on this connection and could
    // replace the message.
    DataBaseError error = SqliteConnection::errorOf(db, code);
    // Ready to run again, holding no lock.
    sqlite3_reset(statement);
    throw error;
}

int SqliteStatement::parameter(const char* name) const
{
    // The name includes its prefix, as in ":id". SQLite counts parameters from 1 and answers 0 for
    // an unknown name.
    const int position = sqlite3_bind_parameter_index(statement, name);
    if (position == 0)
        throw DataBaseError(
            QStringLiteral("The statement has no parameter %1").arg(QLatin1String(name)));
    return position;
}

// Marks the remembered text of a position as no longer bound, because another overload is about to
// bind there. Without it, binding "yes", then 7, then "yes" again at one position would skip the
// last call and leave 7 in place. A position past the end of texts has nothing remembered.
void SqliteStatement::forget(int position)
{
    if (position >= 1 && position <= int(texts.size()))
        texts[position - 1].bound = false;
}

void SqliteStatement::bind(int position, qint64 value)
{
    forget(position);
    const int code = sqlite3_bind_int64(statement, position, value);
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bind(int position, double value)
{
    forget(position);
    const int code = sqlite3_bind_double(statement, position, value);
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteStatement::bind(int position, const QString& text)
{
    // Growing the list moves the QByteArray objects but not the heap bytes they own, so the
    // pointers SQLite holds for other positions stay valid.
    if (position > int(texts.size()))
        texts.resize(position);
    // Kept until bound anew, so that SQLite need not copy it. The same text as last time (the
    // facility flags of an import) is still bound: a reset keeps the bindings.
    BoundText& bound = texts[position - 1];
    if (bound.bound && bound.text == text)
        return;
    // Cleared first and set again only after success: if the bind fails, the next call with the
    // same text must not take it for bound.
    bound.bound = false;
    bound.text = text;
    bound.bytes = text.toUtf8();
    const QByteArray& bytes = bound.bytes;
    // A null pointer would bind SQL NULL, so a null array is replaced by "". SQLITE_STATIC means
    // that SQLite keeps only the pointer; bound.bytes has to stay unchanged while it is bound.
    const int code = sqlite3_bind_text(statement, position, bytes.isNull() ? "" : bytes.constData(),
        int(bytes.size()), SQLITE_STATIC);
    if (code != SQLITE_OK)
        fail(code);
    bound.bound = true;
}

void SqliteStatement::bind(int position, QByteArrayView utf8)
{
    forget(position);
    // Copied by SQLite: the bytes belong to an entry that may go before the statement runs.
    const int code = sqlite3_bind_text(
        statement, position, utf8.isNull() ? "" : utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        fail(code);
}

// Binds without copying: the caller must keep the bytes alive and unchanged until the statement
// has run or the position is bound anew.
void SqliteStatement::bindBorrowed(int position, QByteArrayView text)
{
    forget(position);
    // Empty text is text, not NULL.
    const int code = sqlite3_bind_text(
        statement, position, text.isNull() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
    if (code != SQLITE_OK)
        fail(code);
}

const std::vector<int>& SqliteStatement::entryParameters()
{
    // Looked up once: a bulk insert binds every row.
    if (entryPositions.empty()) {
        // The statement must therefore have a parameter for every column, spelled as in the table,
        // such as ":imgUrl"; parameter throws for a missing one.
        for (const auto& column : columns)
            entryPositions.push_back(parameter((QByteArray(":") + column.first).constData()));
    }
    return entryPositions;
}

// Gives the names in the order in which bindRecord numbers the parameters of a row, so that an
// INSERT built from this list matches it.
QStringList SqliteStatement::recordColumns()
{
    QStringList names;
    for (const auto& column : columns)
        names.append(QString::fromLatin1(column.first));
    return names;
}

// Binds one record in either of two ways. A negative row uses the named parameters of a single-row
// statement; otherwise the parameters are numbered row after row. Texts and flags are borrowed, so
// the record and both flag texts must outlive the run.
void SqliteStatement::bindRecord(
    const StoreClass& record, QByteArrayView setFlag, QByteArrayView clearFlag, int row)
{
    // For a numbered row the list is not looked up or indexed, since such a statement need not
    // have the names.
    const std::vector<int>& positions = row < 0 ? entryParameters() : entryPositions;
    const auto flag = [&](bool set) { return set ? setFlag : clearFlag; };
    using Text = StoreClass::Text;
    for (std::size_t index = 0; index < std::size(columns); ++index) {
        // With 14 columns, latitude (index 6) of row 2 is parameter 2 * 14 + 6 + 1 = 35. The 1 is
        // there because SQLite counts from 1.
        const int at = row < 0 ? positions[index] : row * int(std::size(columns)) + int(index) + 1;
        switch (columns[index].second) {
        case Field::none:
            break;
        case Field::id:
            bind(at, record.getHosId());
            break;
        case Field::name:
            bindBorrowed(at, record.utf8(Text::name));
            break;
        case Field::address:
            bindBorrowed(at, record.utf8(Text::address));
            break;
        case Field::website:
            bindBorrowed(at, record.utf8(Text::website));
            break;
        case Field::phone:
            bind(at, record.getHosPh());
            break;
        case Field::imgUrl:
            bindBorrowed(at, record.utf8(Text::imgUrl));
            break;
        case Field::latitude:
            bind(at, record.getHosLat());
            break;
        case Field::longitude:
            bind(at, record.getHosLon());
            break;
        case Field::pharmacy:
            bindBorrowed(at, flag(record.getHosPhr()));
            break;
        case Field::ambulance:
            bindBorrowed(at, flag(record.getHosAmb()));
            break;
        case Field::beds:
            bindBorrowed(at, flag(record.getHosBeds()));
            break;
        case Field::opt:
            bindBorrowed(at, flag(record.getHosOpthr()));
            break;
        case Field::rating:
            bind(at, record.getHosRating());
            break;
        case Field::dept:
            bindBorrowed(at, record.utf8(Text::dept));
            break;
        }
    }
}

// Binds through the named parameters only. Unlike in bindRecord, the entry's UTF-8 texts are
// copied by SQLite, so the entry may be gone when the statement runs.
void SqliteStatement::bindEntry(const HospitalEntry& entry)
{
    const std::vector<int>& positions = entryParameters();
    for (std::size_t index = 0; index < std::size(columns); ++index) {
        const int at = positions[index];
        switch (columns[index].second) {
        case Field::none:
            break;
        case Field::id:
            bind(at, entry.id);
            break;
        case Field::name:
            bind(at, entry.utf8(EntryTexts::name));
            break;
        case Field::address:
            bind(at, entry.utf8(EntryTexts::address));
            break;
        case Field::website:
            bind(at, entry.utf8(EntryTexts::website));
            break;
        case Field::phone:
            bind(at, entry.phone);
            break;
        case Field::imgUrl:
            bind(at, entry.utf8(EntryTexts::imgUrl));
            break;
        case Field::latitude:
            bind(at, entry.latitude);
            break;
        case Field::longitude:
            bind(at, entry.longitude);
            break;
        case Field::pharmacy:
            bind(at, entry.pharmacy);
            break;
        case Field::ambulance:
            bind(at, entry.ambulance);
            break;
        case Field::beds:
            bind(at, entry.beds);
            break;
        case Field::opt:
            bind(at, entry.opt);
            break;
        case Field::rating:
            bind(at, entry.rating);
            break;
        case Field::dept:
            bind(at, entry.utf8(EntryTexts::dept));
            break;
        }
    }
}

bool SqliteStatement::runsOn(const SqliteConnection& connection) const
{
    return db == connection.handle();
}

// Steps to the next row. At the end the statement is reset, so it holds no read lock, and a
// further call would start the query again. A caller that stops before the end has to call reset
// itself.
bool SqliteStatement::next()
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        fail(code);
    sqlite3_reset(statement);
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement);
}

QString SqliteStatement::text(int column) const
{
    // A column of -1, which column gives for an unknown name, thus reads as a null string.
    if (column < 0 || column >= sqlite3_column_count(statement))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
        sqlite3_column_bytes(statement, column));
}

int SqliteStatement::column(const char* name) const
{
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (qstricmp(sqlite3_column_name(statement, column), name) == 0)
            return column;
    }
    return -1;
}

void SqliteStatement::run()
{
    const int code = sqlite3_step(statement);
    // A row is no failure here: a statement that returns one is stepped once, and the row is
    // dropped by the reset.
    if (code != SQLITE_DONE && code != SQLITE_ROW)
        fail(code);
    sqlite3_reset(statement);
}

QList<HospitalEntry> SqliteStatement::entries()
{
    QList<HospitalEntry> rows;
    // The pointer into the list is used only until the next row is asked for, so it does not
    // matter that growing the list may move the entries.
    readRows([&rows] { return &rows.emplace_back(); });
    return rows;
}

// Lets the caller choose where each row goes. place gets the row numbers 0, 1, 2 and so on, and
// may return null when it has no room. Such rows are still counted: with room for 10 of 25 rows,
// the result is 25.
qsizetype SqliteStatement::entriesInto(const std::function<HospitalEntry*(qsizetype row)>& place)
{
    qsizetype read = 0;
    readRows([&place, &read] { return place(read++); });
    return read;
}

std::vector<qint64> SqliteStatement::firstColumn()
{
    std::vector<qint64> values;
    while (next())
        values.push_back(sqlite3_column_int64(statement, 0));
    return values;
}

// Reads the remaining rows into the entries that next supplies. The column names are resolved to
// fields once, before the first step, so a row costs no name comparison. The parameter next hides
// the method of the same name.
void SqliteStatement::readRows(const std::function<HospitalEntry*()>& next)
{
    const int count = sqlite3_column_count(statement);
    QList<Field> fields;
    std::array<bool, int(Field::dept) + 1> taken {};
    for (int column = 0; column < count; ++column) {
        Field field = fieldNamed(sqlite3_column_name(statement, column));
        // The first column of a name wins.
        if (taken[int(field)])
            field = Field::none;
        // For an unknown or repeated column this writes false to the entry of none, so none itself
        // never counts as taken. In a join with two columns called name, the second becomes none
        // and is skipped.
        taken[int(field)] = field != Field::none;
        fields.append(field);
    }
    // One cache per field, so that varying values in one facility column do not push out those of
    // another.
    std::array<RecentFacilities, int(Field::dept) + 1> facilities;
    const auto facility = [this, &facilities](int column, Field field) {
        return facilities[int(field)].text(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    EntryTextWriter writer;

    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        HospitalEntry* const slot = next();
        // No room for more: the caller only counts the rest.
        if (!slot)
            continue;
        // A number or flag whose column is not in the result is not written and keeps what the
        // slot held before.
        HospitalEntry& entry = *slot;
        EntryTexts::Utf8 texts;
        for (int column = 0; column < count; ++column) {
            const Field field = fields[column];
            if (const std::optional<EntryTexts::Field> text = textField(field)) {
                const auto* bytes
                    = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // The view points into memory that SQLite keeps only until the next step, so the
                // texts go to the writer before this turn of the loop ends.
                texts[*text] = QByteArrayView(bytes, sqlite3_column_bytes(statement, column));
                continue;
            }
            switch (field) {
            case Field::id:
                entry.id = sqlite3_column_int64(statement, column);
                break;
            case Field::phone:
                entry.phone = sqlite3_column_int64(statement, column);
                break;
            case Field::latitude:
                entry.latitude = sqlite3_column_double(statement, column);
                break;
            case Field::longitude:
                entry.longitude = sqlite3_column_double(statement, column);
                break;
            case Field::pharmacy:
            case Field::ambulance:
            case Field::beds:
            case Field::opt:
                facilityOf(entry, field) = facility(column, field);
                break;
            case Field::rating:
                entry.rating = sqlite3_column_int64(statement, column);
                break;
            default:
                break;
            }
        }
        // The texts are set together after the last column, because they may come in any column
        // order; one that was not selected stays an empty view.
        entry.setTexts(writer.add(texts));
    }
    // A damaged page ends the rows early: that is a failure, not a shorter list.
    if (code != SQLITE_DONE)
        fail(code);
    sqlite3_reset(statement);
}
