#include "Services/XmlLoaderParser.h"

#include "Models/StoreClass.h"
#include "Platform/System/FileWriteBack.h"
#include "Platform/System/TextFileLoader.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/EntryTextQueue.h"
#include "Services/ImportedEntries.h"
#include "Services/NameOrder.h"
#include "Services/RecordQueue.h"
#include "Services/XmlEntrySplitter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <pugixml.hpp>

namespace {

const char* const rootName = "maintag";
const char* const entryName = "hospital";

// Text fields join the pieces around a skipped comment with a blank, numbers keep their digits
// together.
const char* const textGlue = " ";
const char* const numberGlue = "";

// The elements of an entry that the import reads, each the first of its name, found in one
// pass over the entry's children instead of one search per element.
struct EntryElements
{
    pugi::xml_node id;
    pugi::xml_node name;
    pugi::xml_node address;
    pugi::xml_node website;
    pugi::xml_node phone;
    pugi::xml_node image;
    pugi::xml_node latitude;
    pugi::xml_node longitude;
    pugi::xml_node rating;
    pugi::xml_node dept;

    explicit EntryElements(const pugi::xml_node& entry)
    {
        static constexpr std::pair<const char*, pugi::xml_node EntryElements::*> read[] = {
            {"id", &EntryElements::id},
            {"name", &EntryElements::name},
            {"address", &EntryElements::address},
            {"website", &EntryElements::website},
            {"phone", &EntryElements::phone},
            {"image", &EntryElements::image},
            {"latitude", &EntryElements::latitude},
            {"longitude", &EntryElements::longitude},
            {"rating", &EntryElements::rating},
            {"dept", &EntryElements::dept},
        };
        for (const pugi::xml_node& child : entry.children()) {
            const char* const childName = child.name();
            for (const auto& [elementName, element] : read) {
                // The first letter rules out nearly every other name before a full compare.
                if (childName[0] == elementName[0] && !(this->*element)
                    && std::strcmp(childName, elementName) == 0) {
                    this->*element = child;
                    break;
                }
            }
        }
    }
};

// The element's text: its text pieces, each trimmed by the parser, joined across the comments
// and processing instructions the parser skipped between them. A single piece is not copied:
// the document outlives every use.
QByteArray rawText(const pugi::xml_node& element, const char* glue)
{
    const char* first = "";
    QByteArray joined;
    int pieces = 0;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            continue;
        if (pieces == 0) {
            first = child.value();
        } else {
            if (pieces == 1)
                joined = first;
            joined += glue;
            joined += child.value();
        }
        ++pieces;
    }
    return pieces > 1 ? joined : QByteArray::fromRawData(first, qstrlen(first));
}

QString text(const pugi::xml_node& element)
{
    return QString::fromUtf8(rawText(element, textGlue));
}

bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The element's text in UTF-8 as a QString would give it back: plain ASCII as it is, anything
// else through a QString, which replaces bytes that are not UTF-8 and drops a leading byte
// order mark, so that the stored text is the one a QString of it would store.
QByteArray storedText(const pugi::xml_node& element)
{
    const QByteArray raw = rawText(element, textGlue);
    if (isAscii(raw))
        return QByteArray(raw.constData(), raw.size());
    return QString::fromUtf8(raw).toUtf8();
}

// Decimal, so "0801" is 801 and not octal; a fraction is cut off; no number at all gives 0;
// no value for a number beyond 64 bits.
std::optional<qint64> wholeNumber(const pugi::xml_node& element)
{
    const QByteArray digits = rawText(element, numberGlue);
    bool ok = false;
    const qint64 whole = digits.toLongLong(&ok, 10);
    if (ok)
        return whole;
    const double real = digits.toDouble(&ok);
    if (!ok || std::isnan(real))
        return 0;
    if (!(std::fabs(real) < std::ldexp(1.0, 63)))
        return std::nullopt;
    return static_cast<qint64>(real);
}

double realNumber(const pugi::xml_node& element)
{
    bool ok = false;
    const double real = rawText(element, numberGlue).toDouble(&ok);
    return ok && std::isfinite(real) ? real : 0;
}

// The facility elements are not read: every hospital of the directory offers all four. An id
// beyond 64 bits gives no record but what its report names; as 0 it would clash with the real
// id 0.
std::optional<StoreClass> record(const pugi::xml_node& entry, QString& unfitId)
{
    const EntryElements element(entry);
    const std::optional<qint64> id = wholeNumber(element.id);
    if (!id) {
        unfitId = QStringLiteral("(\"%1\") has the id %2, which does not fit in 64 bits")
                      .arg(text(element.name), QString::fromUtf8(rawText(element.id, numberGlue)));
        return std::nullopt;
    }
    return StoreClass::fromUtf8(*id, storedText(element.name), storedText(element.address),
        storedText(element.website), wholeNumber(element.phone).value_or(0),
        storedText(element.image), realNumber(element.latitude), realNumber(element.longitude),
        true, true, true, true, wholeNumber(element.rating).value_or(0), storedText(element.dept));
}

// Entries go to the parsing threads in batches of this many.
constexpr std::size_t batchSize = 256;
// Parsing threads beside the one that splits the file, the one that stores and the one that
// builds the entries; more would wait for the store.
constexpr int mostParsers = 4;

XmlLoaderParser::DirectoryError invalidXml(const char* description, qsizetype offset)
{
    return XmlLoaderParser::DirectoryError(XmlLoaderParser::DirectoryError::Cause::Invalid,
        QStringLiteral("The hospital directory is not valid XML: %1 at byte %2")
            .arg(QString::fromUtf8(description))
            .arg(offset));
}

XmlLoaderParser::DirectoryError unreadable(const XmlEntrySplitter::Unreadable& error)
{
    return XmlLoaderParser::DirectoryError(error.tooLarge
            ? XmlLoaderParser::DirectoryError::Cause::TooLarge
            : XmlLoaderParser::DirectoryError::Cause::Unreadable,
        QString::fromStdString(error.what()));
}

// The next batch of entry texts, copied out of the file: the entries split before a fault,
// with the fault; nothing at the end of the file.
std::optional<EntryTextBatch> nextTexts(XmlEntrySplitter& splitter)
{
    EntryTextBatch batch;
    try {
        for (QByteArrayView child = splitter.nextChild(); !child.isEmpty();
             child = splitter.nextChild()) {
            batch.entries.push_back({batch.text.size(), child.size(), splitter.offsetOf(child)});
            batch.text.append(child);
            if (batch.entries.size() == batchSize)
                return batch;
        }
    } catch (const XmlEntrySplitter::Malformed& error) {
        batch.failure = std::make_exception_ptr(invalidXml(error.what(), error.offset));
    } catch (const XmlEntrySplitter::Unreadable& error) {
        batch.failure = std::make_exception_ptr(unreadable(error));
    } catch (...) {
        batch.failure = std::current_exception();
    }
    if (batch.entries.empty() && !batch.failure)
        return std::nullopt;
    return batch;
}

// The file read and split a batch at a time, handed to the parsing threads in turn, so that
// batch n goes to thread n modulo their number and the store takes them back in that order.
void splitEntries(XmlEntrySplitter& splitter, std::vector<EntryTextQueue>& texts)
{
    for (std::size_t turn = 0;; ++turn) {
        std::optional<EntryTextBatch> batch = nextTexts(splitter);
        const bool last = !batch || batch->failure;
        if (batch && !texts[turn % texts.size()].push(std::move(*batch)))
            break;
        if (last)
            break;
    }
    for (EntryTextQueue& queue : texts)
        queue.finish();
}

// Each entry is parsed on its own, in place: only one entry's tree exists at a time. pugixml
// keeps an `&` that starts no complete reference as a literal; the dept texts of the directory
// rely on it. One batch of records for each batch of texts, the records before a fault with
// the fault; ends there, or when the storing side stops.
void parseEntries(
    const std::function<std::optional<EntryTextBatch>()>& nextBatch, RecordQueue& records)
{
    pugi::xml_document document;
    while (std::optional<EntryTextBatch> texts = nextBatch()) {
        RecordBatch batch;
        try {
            for (const EntryTextBatch::Entry& child : texts->entries) {
                const pugi::xml_parse_result parsed = document.load_buffer_inplace(
                    texts->text.data() + child.start, size_t(child.size),
                    pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
                if (!parsed) {
                    batch.failure = std::make_exception_ptr(
                        invalidXml(parsed.description(), child.offset + parsed.offset));
                    break;
                }
                const pugi::xml_node entry = document.document_element();
                if (qstrcmp(entry.name(), entryName) != 0)
                    continue;
                std::optional<StoreClass> parsedRecord = record(entry, batch.unfitId);
                if (!parsedRecord)
                    break;
                batch.records.push_back(std::move(*parsedRecord));
            }
        } catch (...) {
            batch.failure = std::current_exception();
        }
        if (!batch.failure && batch.unfitId.isEmpty())
            batch.failure = texts->failure;
        const bool last = batch.failure || !batch.unfitId.isEmpty();
        if (!records.push(std::move(batch)) || last)
            return;
    }
}

// Stores the batches of parsed in turn into db, counting the hospitals, until the directory
// ends or a batch reports a fault after its records. Each batch stored goes on to stored when
// given, else back to its parsing thread.
void storeEntries(DataBase& db, std::vector<RecordQueue>& parsed,
    const std::function<bool()>& stopRequested, RecordQueue* stored)
{
    // The rows stored go to the disk meanwhile, so that the commit's sync has little left.
    const FileWriteBack written(db.filePath());
    int position = 0;
    for (std::size_t turn = 0;; ++turn) {
        RecordQueue& from = parsed[turn % parsed.size()];
        std::optional<RecordBatch> batch = from.pop();
        if (!batch)
            return;
        if (stopRequested && stopRequested())
            throw XmlLoaderParser::Stopped();
        const std::vector<StoreClass>& hospitals = batch->records;
        for (std::size_t first = 0; first < hospitals.size();) {
            // Many rows at once; a repeated id among them, and the rows at the end, one by one,
            // so that the first repeat is the one told.
            if (hospitals.size() - first >= std::size_t(DataBase::rowsPerInsert)
                && db.insertRecords(hospitals.data() + first)) {
                first += DataBase::rowsPerInsert;
                position += DataBase::rowsPerInsert;
                continue;
            }
            const std::size_t end = std::min(hospitals.size(), first + DataBase::rowsPerInsert);
            for (; first < end; ++first) {
                const StoreClass& hospital = hospitals[first];
                ++position;
                try {
                    db.insertTable(1, hospital);
                } catch (const DataBaseError& error) {
                    if (error.cause() != DataBaseError::Cause::Constraint)
                        throw;
                    throw XmlLoaderParser::DirectoryError(
                        XmlLoaderParser::DirectoryError::Cause::RepeatedId,
                        QStringLiteral("Hospital %1 of the directory (id %2) repeats an id: %3")
                            .arg(position)
                            .arg(hospital.getHosId())
                            .arg(QString::fromStdString(error.what())));
                }
            }
        }
        if (!batch->unfitId.isEmpty()) {
            throw XmlLoaderParser::DirectoryError(XmlLoaderParser::DirectoryError::Cause::Invalid,
                QStringLiteral("Hospital %1 of the directory %2")
                    .arg(position + 1)
                    .arg(batch->unfitId));
        }
        if (batch->failure)
            std::rethrow_exception(batch->failure);
        if (stored)
            stored->push(std::move(*batch));
        else
            from.giveBack(std::move(*batch));
    }
}

// The stored records become entries on a thread of their own, beside the inserts; each batch
// then goes back to the thread that parsed it.
void buildEntries(RecordQueue& stored, std::vector<RecordQueue>& parsed, ImportedEntries& imported)
{
    for (std::size_t turn = 0;; ++turn) {
        std::optional<RecordBatch> batch = stored.pop();
        if (!batch)
            return;
        for (const StoreClass& hospital : batch->records)
            imported.add(hospital);
        parsed[turn % parsed.size()].giveBack(std::move(*batch));
    }
}

} // namespace

XmlLoaderParser::DirectoryError XmlLoaderParser::loadFailure(const TextFileLoader& loaded)
{
    using Failure = TextFileLoader::Failure;
    const Failure failure = loaded.failed();
    return DirectoryError(failure == Failure::NotAFile ? DirectoryError::Cause::NotAFile
            : failure == Failure::TooLarge             ? DirectoryError::Cause::TooLarge
                                                       : DirectoryError::Cause::Unreadable,
        loaded.errorString());
}

void XmlLoaderParser::processXML(QByteArray loaded, const std::function<bool()>& stopRequested)
{
    QBuffer text(&loaded);
    text.open(QIODevice::ReadOnly);
    processXML(text, std::numeric_limits<qint64>::max(), stopRequested);
}

void XmlLoaderParser::processXML(QIODevice& directory, qint64 sizeLimit,
    const std::function<bool()>& stopRequested, ImportedEntries* imported, DataBase* into)
{
    std::optional<XmlEntrySplitter> splitter;
    try {
        splitter.emplace(directory, sizeLimit);
    } catch (const XmlEntrySplitter::Malformed& error) {
        throw invalidXml(error.what(), error.offset);
    } catch (const XmlEntrySplitter::Unreadable& error) {
        throw unreadable(error);
    }
    if (splitter->rootName() != rootName) {
        throw DirectoryError(DirectoryError::Cause::Invalid,
            QStringLiteral("The hospital directory has the root element <%1> instead of <%2>")
                .arg(QString::fromUtf8(splitter->rootName().toByteArray()),
                    QString::fromUtf8(rootName)));
    }

    // Reading, parsing and storing overlap: the file is read and split on a thread of its own,
    // which hands the batches of entries in turn to parsing threads, while this one, which holds
    // the connection, takes the records back in the same turns and inserts them in document
    // order. With fewer than three cores one thread reads, splits and parses: more would only
    // take turns with the store. A failure is reported where a plain loop would meet it: after
    // the entries before it are stored. The threads are a pool of their own, so that they start
    // however busy the shared one is. The stored records become entries on one more when
    // imported is given.
    const int cores = QThread::idealThreadCount();
    const bool splitApart = cores > 2;
    const auto parsers = std::size_t(splitApart ? std::clamp(cores - 3, 1, mostParsers) : 1);
    std::vector<EntryTextQueue> texts(splitApart ? parsers : 0);
    std::vector<RecordQueue> records(parsers);
    // Enough stored batches wait for the builder to go on storing while it sorts a run of names.
    RecordQueue stored(NameOrder::runSize / batchSize / 4);
    QThreadPool threads;
    threads.setMaxThreadCount(int(parsers) + 2);
    std::vector<QFuture<void>> running;
    if (splitApart)
        running.push_back(
            QtConcurrent::run(&threads, [&texts, &splitter] { splitEntries(*splitter, texts); }));
    for (std::size_t parser = 0; parser < parsers; ++parser) {
        running.push_back(QtConcurrent::run(&threads, [&, parser] {
            if (splitApart) {
                EntryTextQueue& mine = texts[parser];
                parseEntries([&mine] { return mine.pop(); }, records[parser]);
                // The splitter, waiting to hand over more, ends too.
                mine.stop();
            } else {
                parseEntries([&splitter] { return nextTexts(*splitter); }, records[parser]);
            }
            records[parser].finish();
        }));
    }
    if (imported) {
        running.push_back(QtConcurrent::run(
            &threads, [&stored, &records, imported] { buildEntries(stored, records, *imported); }));
    }
    const auto waitForAll = [&] {
        stored.finish();
        for (QFuture<void>& thread : running)
            thread.waitForFinished();
    };
    try {
        DataBase shared;
        storeEntries(into ? *into : shared, records, stopRequested, imported ? &stored : nullptr);
    } catch (...) {
        for (RecordQueue& queue : records)
            queue.stop();
        waitForAll();
        throw;
    }
    waitForAll();
}
