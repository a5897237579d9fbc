/*
 * Keeps a binary copy of the hospital list beside the database file and gives it back for as long
 * as the database's identity stays the same. Control enters at readThrough, which takes the
 * identity, tries read, and otherwise runs the caller's own read and hands its entries to write on
 * a worker. The file holds a header, the segments' offsets, the dictionaries and then the records.
 * The writing side (putIdentity, appendRecord, write) and the reading side (layoutOf,
 * dictionariesFrom, RecordParser) describe the same bytes and have to change together. A missing,
 * outdated or damaged copy yields nothing.
 */
#include "Services/DirectorySnapshot.h"

#include "Models/EntryTextWriter.h"
#include "Platform/System/LogCategories.h"
#include "Platform/System/ReturnFreedMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStorageInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <sys/stat.h>

namespace {

constexpr char magic[8] = {'V', 'N', 'T', 'L', 'S', 'N', 'A', 'P'};
// Raise this with a change to the header, the order of the texts or a record's codes: layoutOf
// refuses another number, and the snapshot then counts as absent.
constexpr quint32 formatVersion = 1;
// Written in the machine's own byte order, which this mark tells apart.
constexpr quint32 byteOrderMark = 0x01020304;
// Eight bytes of magic, two marks of four, 48 of identity and four numbers of eight: 8 + 8 + 48 +
// 32 = 96. The segments' offsets start right after.
constexpr qsizetype headerBytes = 96;
// Entries per segment: the segments' offsets let several threads read at once.
constexpr qsizetype segmentEntries = 65536;
// Upper bound on the threads of one read; fewer run when the processor or the number of segments
// allows fewer.
constexpr int mostThreads = 4;
constexpr qsizetype chunkBytes = 1024 * 1024;
// The numbers of an entry, then its nine texts: four facility flags and the five entry texts.
constexpr qsizetype fixedBytes = 5 * 8;
constexpr int textCount = 9;
constexpr int facilityCount = 4;
// Each text costs at least its four-byte code, so a record is never shorter than 40 + 36 = 76
// bytes.
constexpr qsizetype smallestRecord = fixedBytes + 4 * textCount;
// A column's texts that repeat are written once, in its dictionary, and a record holds their
// number; a column whose texts mostly differ (names, addresses) has none.
constexpr qsizetype mostInDictionary = 65536;
// The rows seen before a column's dictionary is judged. A list of at most this many rows never
// reaches the trial and keeps all its dictionaries.
constexpr qsizetype trialRows = 16384;

// The argument's type decides how many bytes are written, so callers cast to a fixed width that
// the matching take names too.
template<typename Number> void put(QByteArray& bytes, Number value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Moves at past the number it returns and checks no bounds: the caller first makes sure that
// enough bytes are left.
template<typename Number> Number take(const char*& at)
{
    Number value;
    // Texts of any length come before a number, so it may lie at an unaligned address; copying it
    // avoids reading through a misaligned pointer.
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// The header's identity of the file, after its format's marks.
constexpr qint64 identityAt = 16;

// Writes 48 bytes, four numbers of eight and four of four. restamp overwrites exactly this
// stretch, so its length must not depend on the values.
void putIdentity(QByteArray& bytes, const DirectorySnapshot::Identity& identity)
{
    put(bytes, identity.size);
    put(bytes, identity.modifiedSeconds);
    put(bytes, identity.modifiedNanoseconds);
    put(bytes, identity.inode);
    put(bytes, identity.changeCounter);
    put(bytes, identity.pageCount);
    put(bytes, identity.schemaCookie);
    // Fills up to a multiple of eight, so that the count which follows lies at byte 64; layoutOf
    // skips these four bytes.
    put(bytes, quint32(0));
}

// A facility flag as UTF-8, converted once for each value that follows another.
class FacilityBytes
{
public:
    QByteArrayView of(const FacilityText& facility)
    {
        // The flag converted makes the first call convert even when its value equals a default
        // FacilityText, for which bytes would not have been filled.
        if (!converted || !(facility == last)) {
            last = facility;
            bytes = static_cast<const QString&>(facility).toUtf8();
            converted = true;
        }
        return bytes;
    }

private:
    FacilityText last;
    QByteArray bytes;
    bool converted = false;
};

// An entry's nine texts in the order records hold them; the facility flags' bytes live in
// facilities until its next call.
std::array<QByteArrayView, textCount> textsOf(
    const HospitalEntry& entry, std::array<FacilityBytes, facilityCount>& facilities)
{
    // RecordParser finds an entry text's field as its column minus facilityCount, so the last five
    // must stay in the order of EntryTexts' fields. Each flag has a converter of its own: with a
    // shared one, the second flag's bytes would replace those the first view points to.
    return {
        facilities[0].of(entry.pharmacy),
        facilities[1].of(entry.ambulance),
        facilities[2].of(entry.beds),
        facilities[3].of(entry.opt),
        entry.utf8(EntryTexts::name),
        entry.utf8(EntryTexts::address),
        entry.utf8(EntryTexts::website),
        entry.utf8(EntryTexts::imgUrl),
        entry.utf8(EntryTexts::dept),
    };
}

// The numbering of one column's texts while a snapshot is written. A text's number is its index in
// texts, and write stores texts in that order, so the reader gets the same numbers by counting.
struct Dictionary
{
    QHash<QByteArray, quint32> numbers;
    QList<QByteArray> texts;
    qsizetype repeats = 0;
    bool kept = true;

    std::optional<quint32> numberOf(QByteArrayView text) const
    {
        // Wraps the view without copying it, which is enough for a lookup. The key that see()
        // inserts is a real copy, because the view may end with the next row.
        const auto found = numbers.constFind(QByteArray::fromRawData(text.data(), text.size()));
        return found == numbers.cend() ? std::nullopt : std::optional<quint32>(*found);
    }

    void see(QByteArrayView text, qsizetype row)
    {
        if (!kept)
            return;
        // A dictionary pays while at least one text in eight repeats, as in the pool of a read.
        if (row == trialRows && repeats < trialRows / 8) {
            // With 16384 rows seen, fewer than 2048 repeats end the dictionary. Emptied, it is
            // stored with a count of 0, and appendRecord writes the column's texts in full.
            kept = false;
            numbers = {};
            texts = {};
            return;
        }
        if (numberOf(text)) {
            ++repeats;
            return;
        }
        // A full dictionary takes no new texts, and those go into their records in full; texts
        // already numbered are still found.
        if (texts.size() >= mostInDictionary)
            return;
        numbers.insert(text.toByteArray(), quint32(texts.size()));
        texts.append(text.toByteArray());
    }
};

// The first of write's two passes over the entries. The dictionaries must be complete before the
// first record, since they are stored ahead of the records.
std::array<Dictionary, textCount> dictionariesOf(const QList<HospitalEntry>& entries)
{
    std::array<Dictionary, textCount> dictionaries;
    std::array<FacilityBytes, facilityCount> facilities;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const std::array<QByteArrayView, textCount> texts = textsOf(entries[row], facilities);
        for (int column = 0; column < textCount; ++column)
            dictionaries[column].see(texts[column], row);
    }
    return dictionaries;
}

void appendRecord(QByteArray& out, const HospitalEntry& entry,
    std::array<FacilityBytes, facilityCount>& facilities,
    const std::array<Dictionary, textCount>& dictionaries)
{
    const std::array<QByteArrayView, textCount> texts = textsOf(entry, facilities);
    std::array<std::optional<quint32>, textCount> numbers;
    // The length stands before the record, so one loop chooses the codes and adds up the bytes,
    // and a second one writes them. It does not count its own four bytes.
    qsizetype length = fixedBytes;
    for (int column = 0; column < textCount; ++column) {
        numbers[column] = dictionaries[column].kept ? dictionaries[column].numberOf(texts[column])
                                                    : std::nullopt;
        length += 4 + (numbers[column] ? 0 : texts[column].size());
    }
    put(out, quint32(length));
    put(out, entry.id);
    put(out, entry.phone);
    put(out, entry.latitude);
    put(out, entry.longitude);
    put(out, entry.rating);
    for (int column = 0; column < textCount; ++column) {
        // The lowest bit tells a dictionary's number from the length of a text that follows.
        if (numbers[column]) {
            // Number 3 becomes code 7, and no text follows it.
            put(out, (*numbers[column] << 1) | 1);
        } else {
            // A text of five bytes becomes code 10, followed by the five bytes.
            put(out, quint32(texts[column].size()) << 1);
            out.append(texts[column].data(), texts[column].size());
        }
    }
}

// Reads the bytes [begin, end) of a file a whole record at a time, through one buffer.
class RecordReader
{
public:
    RecordReader(const QString& path, qint64 begin, qint64 end)
        : file(path)
        , left(end - begin)
    {
        // When the file cannot be opened or positioned, ok stays false and next() gives nothing
        // from the first call.
        ok = file.open(QIODevice::ReadOnly) && file.seek(begin);
    }

    // The next record, without its length; nothing at the end of the range or on a fault.
    std::optional<QByteArrayView> next()
    {
        if (!ok || !fill(4))
            return std::nullopt;
        // Taken only after fill(), which may move the buffer's contents.
        const char* at = buffer.constData() + start;
        const auto length = qsizetype(take<quint32>(at));
        start += 4;
        if (!fill(length))
            return std::nullopt;
        // The view points into the buffer, so it has to be parsed before the next call of next().
        const QByteArrayView record(buffer.constData() + start, length);
        start += length;
        return record;
    }

    // Every byte of the range was read as records.
    bool atEnd() const { return ok && left == 0 && start == buffer.size(); }

private:
    // At least count bytes ready at start; false when the range holds fewer.
    bool fill(qsizetype count)
    {
        const qsizetype ready = buffer.size() - start;
        if (ready >= count)
            return true;
        // Checked before the buffer grows, so a damaged length cannot ask for more than the range
        // holds. A next() after the last record ends here as well and clears ok, which makes
        // atEnd() false: a caller asks for exactly the records it expects.
        if (count - ready > left) {
            ok = false;
            return false;
        }
        // Drops the bytes already handed out and moves the start of an unfinished record to the
        // front, so that the rest can be appended to it.
        buffer.remove(0, start);
        start = 0;
        // Usually one chunk of 1 MiB, more when a single record needs it, and never more than is
        // left of the range.
        const qsizetype wanted = std::min<qint64>(left, std::max(chunkBytes, count - ready));
        const qsizetype had = buffer.size();
        buffer.resize(had + wanted);
        if (file.read(buffer.data() + had, wanted) != wanted) {
            ok = false;
            return false;
        }
        left -= wanted;
        return true;
    }

    QFile file;
    QByteArray buffer;
    qsizetype start = 0;
    qint64 left = 0;
    bool ok = false;
};

// What the records' numbers stand for: the entry texts' dictionaries as places in one pool that
// every reading thread's blocks share, the facility flags as the run's FacilityText.
struct Dictionaries
{
    QExplicitlySharedDataPointer<TextBlock> pool {new TextBlock};
    std::array<std::vector<quint32>, EntryTexts::fieldCount> places;
    std::array<QList<FacilityText>, facilityCount> facilities;

    // The number of texts in a column's dictionary, 0 for a column without one; parse() checks
    // each number against it.
    qsizetype size(int column) const
    {
        return column < facilityCount ? facilities[column].size()
                                      : qsizetype(places[column - facilityCount].size());
    }
};

// One thread's reading of records into entries.
class RecordParser
{
public:
    explicit RecordParser(const Dictionaries& dictionaries)
        : dictionaries(dictionaries)
        , writer(dictionaries.pool)
    {
    }

    // One record into entry; false when it is not one.
    bool parse(QByteArrayView record, HospitalEntry& entry)
    {
        // This covers the five numbers, which are then taken without further checks. On a later
        // failure the entry stays partly filled, and read() drops the whole list.
        if (record.size() < smallestRecord)
            return false;
        const char* at = record.data();
        const char* const end = at + record.size();
        entry.id = take<qint64>(at);
        entry.phone = take<qint64>(at);
        entry.latitude = take<double>(at);
        entry.longitude = take<double>(at);
        entry.rating = take<qint64>(at);
        std::array<FacilityText*, facilityCount> flags
            = {&entry.pharmacy, &entry.ambulance, &entry.beds, &entry.opt};
        EntryTexts::Utf8 texts;
        EntryTextWriter::Places known;
        for (int column = 0; column < textCount; ++column) {
            if (end - at < 4)
                return false;
            const quint32 code = take<quint32>(at);
            if (code & 1) {
                // The number comes from the file, so it is compared with the dictionary's size
                // before it is used as an index.
                const qsizetype number = code >> 1;
                if (number >= dictionaries.size(column))
                    return false;
                if (column < facilityCount)
                    *flags[column] = dictionaries.facilities[column][number];
                else
                    known[column - facilityCount]
                        = dictionaries.places[column - facilityCount][std::size_t(number)];
                continue;
            }
            const qsizetype size = code >> 1;
            if (end - at < size)
                return false;
            const QByteArrayView text(at, size);
            at += size;
            if (column < facilityCount)
                *flags[column] = FacilityText(QString::fromUtf8(text));
            else
                texts[column - facilityCount] = text;
        }
        // Bytes left over mean that the length and the contents disagree, so the record is
        // refused.
        if (at != end)
            return false;
        entry.setTexts(writer.add(texts, known));
        return true;
    }

private:
    const Dictionaries& dictionaries;
    EntryTextWriter writer;
};

// The header's contents once layoutOf has checked them. The segments' offsets count from the start
// of the body, not of the file.
struct Layout
{
    DirectorySnapshot::Identity identity;
    qint64 count = 0;
    std::vector<quint64> segments;
    qint64 dictionaryBytes = 0;
    qint64 bodyBytes = 0;
};

// Expects a file just opened, at its first byte, and leaves it at the start of the dictionaries,
// where read() goes on.
std::optional<Layout> layoutOf(QFile& file)
{
    const QByteArray header = file.read(headerBytes);
    if (header.size() != headerBytes || std::memcmp(header.constData(), magic, sizeof magic) != 0)
        return std::nullopt;
    const char* at = header.constData() + sizeof magic;
    if (take<quint32>(at) != formatVersion || take<quint32>(at) != byteOrderMark)
        return std::nullopt;
    Layout layout;
    DirectorySnapshot::Identity& identity = layout.identity;
    identity.size = take<quint64>(at);
    identity.modifiedSeconds = take<qint64>(at);
    identity.modifiedNanoseconds = take<qint64>(at);
    identity.inode = take<quint64>(at);
    identity.changeCounter = take<quint32>(at);
    identity.pageCount = take<quint32>(at);
    identity.schemaCookie = take<quint32>(at);
    at += 4;
    layout.count = take<qint64>(at);
    const auto segmentCount = take<qint64>(at);
    layout.dictionaryBytes = take<qint64>(at);
    layout.bodyBytes = take<qint64>(at);
    // Every record takes at least its lengths and numbers: a count beyond that is not one.
    if (layout.count < 0 || layout.bodyBytes < 0 || layout.dictionaryBytes < 0
        || layout.count > layout.bodyBytes / (4 + smallestRecord)
        || segmentCount != (layout.count + segmentEntries - 1) / segmentEntries
        || file.size()
            != headerBytes + segmentCount * 8 + layout.dictionaryBytes + layout.bodyBytes)
        return std::nullopt;
    layout.segments.resize(std::size_t(segmentCount));
    if (file.read(reinterpret_cast<char*>(layout.segments.data()), segmentCount * 8)
        != segmentCount * 8)
        return std::nullopt;
    // Every segment holds at least one record, so the offsets begin at 0, rise strictly and stay
    // inside the body. The threads' ranges rely on this.
    for (std::size_t segment = 0; segment < layout.segments.size(); ++segment) {
        const quint64 offset = layout.segments[segment];
        if ((segment == 0 && offset != 0) || (segment > 0 && offset <= layout.segments[segment - 1])
            || offset >= quint64(layout.bodyBytes))
            return std::nullopt;
    }
    return layout;
}

std::optional<Dictionaries> dictionariesFrom(const QByteArray& bytes)
{
    Dictionaries dictionaries;
    EntryTextWriter pool(dictionaries.pool);
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    for (int column = 0; column < textCount; ++column) {
        if (end - at < 4)
            return std::nullopt;
        const quint32 count = take<quint32>(at);
        // Each text takes at least the four bytes of its size, so a larger count cannot be true
        // and is refused before the loop.
        if (count > (end - at) / 4)
            return std::nullopt;
        for (quint32 number = 0; number < count; ++number) {
            if (end - at < 4)
                return std::nullopt;
            const auto size = qsizetype(take<quint32>(at));
            if (end - at < size)
                return std::nullopt;
            const QByteArrayView text(at, size);
            at += size;
            if (column < facilityCount)
                dictionaries.facilities[column].append(FacilityText(QString::fromUtf8(text)));
            else
                dictionaries.places[column - facilityCount].push_back(pool.pool(text));
        }
    }
    // The nine dictionaries must fill their stretch exactly; otherwise the numbers in the records
    // could stand for other texts.
    if (at != end)
        return std::nullopt;
    return dictionaries;
}

} // namespace

QString DirectorySnapshot::pathFor(const QString& dbPath)
{
    // The suffix follows the whole name: storeDB.db gives storeDB.db.list in the same directory.
    return dbPath + QStringLiteral(".list");
}

std::optional<DirectorySnapshot::Identity> DirectorySnapshot::identityOf(const QString& dbPath)
{
    // While a journal or write-ahead log lies beside the database, the main file alone may not be
    // its current content. It then has no identity, and readThrough neither uses nor writes a
    // snapshot.
    if (QFileInfo::exists(dbPath + QStringLiteral("-journal"))
        || QFileInfo::exists(dbPath + QStringLiteral("-wal")))
        return std::nullopt;
    // The keyword struct is needed because a function has the same name.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(dbPath).constData(), &info) != 0)
        return std::nullopt;
    QFile file(dbPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An SQLite file begins with a header of 100 bytes, whose first 16 are this text with its
    // closing zero.
    const QByteArray header = file.read(100);
    if (header.size() != 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return std::nullopt;
    // SQLite stores its header's numbers big-endian on every machine, unlike the snapshot's own.
    const auto word
        = [&header](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
    return Identity {quint64(info.st_size), qint64(info.st_mtim.tv_sec),
        qint64(info.st_mtim.tv_nsec), quint64(info.st_ino), word(24), word(28), word(40)};
}

std::optional<QList<HospitalEntry>> DirectorySnapshot::read(
    const QString& dbPath, const Identity& identity)
{
    const QString path = pathFor(dbPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Layout> layout = layoutOf(file);
    if (!layout || !(layout->identity == identity))
        return std::nullopt;
    const QByteArray dictionaryBytes = file.read(layout->dictionaryBytes);
    const std::optional<Dictionaries> dictionaries
        = dictionaryBytes.size() == layout->dictionaryBytes ? dictionariesFrom(dictionaryBytes)
                                                            : std::nullopt;
    // The dictionaries have been read whole, so the position is now the body's first byte. Each
    // thread opens the file for itself, and this handle can close.
    const qint64 bodyStart = file.pos();
    file.close();
    if (!dictionaries)
        return std::nullopt;

    QList<HospitalEntry> entries(layout->count);
    const auto segments = qsizetype(layout->segments.size());
    const qsizetype threads = std::clamp<qsizetype>(
        std::min(mostThreads, QThread::idealThreadCount()), 1, std::max<qsizetype>(segments, 1));
    // Each thread reads a run of whole segments into their places.
    std::vector<int> runs(static_cast<std::size_t>(threads));
    std::iota(runs.begin(), runs.end(), 0);
    // One char for each run, not a vector of bool: that packs its flags into shared words, which
    // threads must not write at the same time.
    std::vector<char> read(runs.size(), 0);
    // Taken once before the threads start, since data() may detach the list. Each run then writes
    // only its own rows through the pointer.
    HospitalEntry* const room = entries.data();
    const auto readRun = [&](int run) {
        // Ten segments on four threads give the runs [0, 2), [2, 5), [5, 7) and [7, 10).
        const qsizetype first = segments * run / threads;
        const qsizetype last = segments * (run + 1) / threads;
        // Only an empty list gets here, with no segments and a single run; marked as read, it
        // gives an empty list and not a fault.
        if (first == last) {
            read[std::size_t(run)] = 1;
            return;
        }
        const qint64 begin = bodyStart + qint64(layout->segments[std::size_t(first)]);
        const qint64 end = last == segments
            ? bodyStart + layout->bodyBytes
            : bodyStart + qint64(layout->segments[std::size_t(last)]);
        RecordReader reader(path, begin, end);
        RecordParser parser(*dictionaries);
        // The last segment may be short: 70000 entries make two segments, and the second run stops
        // at 70000, not at 131072.
        const qsizetype stop = std::min<qint64>(last * segmentEntries, layout->count);
        for (qsizetype row = first * segmentEntries; row < stop; ++row) {
            const std::optional<QByteArrayView> record = reader.next();
            if (!record || !parser.parse(*record, room[row]))
                return;
        }
        // The rows alone are not enough: their records must also use up the range's bytes. An
        // early return leaves the mark at 0.
        read[std::size_t(run)] = reader.atEnd();
    };
    QThreadPool pool;
    pool.setMaxThreadCount(int(threads));
    QtConcurrent::blockingMap(&pool, runs, readRun);
    if (std::find(read.cbegin(), read.cend(), 0) != read.cend()) {
        qCDebug(lcDb) << "the directory's snapshot" << path << "is damaged; it is read anew";
        return std::nullopt;
    }
    // The readers' buffers, before the list screen builds on the entries.
    returnFreedMemory();
    return entries;
}

bool DirectorySnapshot::write(
    const QString& dbPath, const Identity& identity, const QList<HospitalEntry>& entries)
{
    const QString path = pathFor(dbPath);
    // A cache must never take the room the user's own data needs. It takes about what the file
    // it copies takes, or less: it is written only where twice that stays free.
    if (QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < 2 * qint64(identity.size))
        return false;

    const std::array<Dictionary, textCount> dictionaries = dictionariesOf(entries);
    QByteArray dictionaryBytes;
    for (const Dictionary& dictionary : dictionaries) {
        put(dictionaryBytes, quint32(dictionary.texts.size()));
        for (const QByteArray& text : dictionary.texts) {
            put(dictionaryBytes, quint32(text.size()));
            dictionaryBytes.append(text);
        }
    }

    // QSaveFile writes to a temporary file and replaces the old snapshot only in commit(). A
    // return before that discards the new file and leaves the old one as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto segmentCount = (qint64(entries.size()) + segmentEntries - 1) / segmentEntries;
    QByteArray header;
    header.append(magic, sizeof magic);
    put(header, formatVersion);
    put(header, byteOrderMark);
    putIdentity(header, identity);
    put(header, qint64(entries.size()));
    put(header, segmentCount);
    put(header, qint64(dictionaryBytes.size()));
    // The body's size and the segments' offsets, once known.
    put(header, qint64(0));
    // Zeros keep the offsets' place until the records are written, so that the dictionaries and
    // the body already lie where they stay.
    header.append(QByteArray(segmentCount * 8, '\0'));
    header.append(dictionaryBytes);
    if (file.write(header) != header.size())
        return false;

    std::vector<quint64> segments;
    std::array<FacilityBytes, facilityCount> facilities;
    QByteArray out;
    out.reserve(chunkBytes + 4096);
    qint64 body = 0;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        // The offset counts the bytes already written and those still waiting in out. 70000
        // entries get offsets for rows 0 and 65536.
        if (row % segmentEntries == 0)
            segments.push_back(quint64(body + out.size()));
        appendRecord(out, entries[row], facilities, dictionaries);
        if (out.size() >= chunkBytes) {
            if (file.write(out) != out.size())
                return false;
            body += out.size();
            out.clear();
        }
    }
    if (file.write(out) != out.size())
        return false;
    body += out.size();
    QByteArray table;
    // The body's size is the header's last number, at byte 88, and the offsets follow at 96, so
    // one write fills in both.
    put(table, body);
    table.append(reinterpret_cast<const char*>(segments.data()), qsizetype(segments.size() * 8));
    if (!file.seek(headerBytes - 8) || file.write(table) != table.size())
        return false;
    return file.commit();
}

// Changes only the identity and leaves the entries alone. The caller must know that the list is
// still what the database at the new identity holds.
bool DirectorySnapshot::restamp(const QString& dbPath, const Identity& from, const Identity& to)
{
    QFile file(pathFor(dbPath));
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    const std::optional<Layout> layout = layoutOf(file);
    // A snapshot of any other state is left untouched, as its entries need not match the new
    // identity.
    if (!layout || !(layout->identity == from))
        return false;
    QByteArray stamp;
    putIdentity(stamp, to);
    // Torn by a crash, the stamp is no file's: the snapshot is then only made again.
    return file.seek(identityAt) && file.write(stamp) == stamp.size() && file.flush();
}

void DirectorySnapshot::writeLater(
    const QString& dbPath, const Identity& identity, const QList<HospitalEntry>& entries)
{
    // Below this size no snapshot is made, and a later readThrough that finds none runs readFile
    // again.
    if (entries.size() < smallest)
        return;
    // Nothing waits for it: the future is dropped.
    const QFuture<void> written = QtConcurrent::run([dbPath, identity, entries] {
        if (!write(dbPath, identity, entries))
            qCDebug(lcDb) << "the directory's snapshot was not written";
    });
    Q_UNUSED(written);
}

std::optional<QList<HospitalEntry>> DirectorySnapshot::readThrough(
    const QString& dbPath, const std::function<std::optional<QList<HospitalEntry>>()>& readFile)
{
    // Taken before the file is read, so that a change during the read shows when the identity is
    // taken again.
    const std::optional<Identity> before = identityOf(dbPath);
    if (before) {
        if (std::optional<QList<HospitalEntry>> kept = read(dbPath, *before))
            return kept;
    }
    std::optional<QList<HospitalEntry>> entries = readFile();
    // Only a read that no commit overlapped is what the file held.
    if (entries && before && identityOf(dbPath) == before)
        writeLater(dbPath, *before, *entries);
    return entries;
}
