#include "Services/XmlLoaderParser.h"

#include "Models/StoreClass.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/EntryTextQueue.h"
#include "Services/ImportedEntries.h"
#include "Services/RecordQueue.h"
#include "Services/XmlEntrySplitter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

// The facility elements are not read: every hospital of the directory offers all four.
StoreClass record(const pugi::xml_node& entry, int position)
{
    const EntryElements element(entry);
    const std::optional<qint64> id = wholeNumber(element.id);
    // As 0 it would clash with the real id 0.
    if (!id) {
        throw XmlLoaderParser::DirectoryError(XmlLoaderParser::DirectoryError::Cause::Invalid,
            QStringLiteral("Hospital %1 of the directory (\"%2\") has the id %3, which does not "
                           "fit in 64 bits")
                .arg(position)
                .arg(text(element.name), QString::fromUtf8(rawText(element.id, numberGlue))));
    }
    return StoreClass::fromUtf8(*id, storedText(element.name), storedText(element.address),
        storedText(element.website), wholeNumber(element.phone).value_or(0),
        storedText(element.image), realNumber(element.latitude), realNumber(element.longitude),
        true, true, true, true, wholeNumber(element.rating).value_or(0), storedText(element.dept));
}

// Records go to the storing thread in batches of this many.
constexpr std::size_t batchSize = 256;

XmlLoaderParser::DirectoryError invalidXml(const char* description, qsizetype offset)
{
    return XmlLoaderParser::DirectoryError(XmlLoaderParser::DirectoryError::Cause::Invalid,
        QStringLiteral("The hospital directory is not valid XML: %1 at byte %2")
            .arg(QString::fromUtf8(description))
            .arg(offset));
}

// The entries' texts, copied out of the file a batch at a time, so that the file's reading and
// splitting run beside their parsing. The entries split before a fault are handed over before
// it, so that a fault the parser finds in them is the one reported.
void splitEntries(XmlEntrySplitter& splitter, EntryTextQueue& texts)
{
    EntryTextBatch batch;
    const auto next = [&splitter, &texts, &batch] {
        try {
            return splitter.nextChild();
        } catch (...) {
            if (!batch.entries.empty())
                texts.push(std::move(batch));
            throw;
        }
    };
    for (QByteArrayView child = next(); !child.isEmpty(); child = next()) {
        batch.entries.push_back({batch.text.size(), child.size(), splitter.offsetOf(child)});
        batch.text.append(child);
        if (batch.entries.size() == batchSize) {
            if (!texts.push(std::move(batch)))
                return;
            batch = {};
        }
    }
    if (!batch.entries.empty())
        texts.push(std::move(batch));
}

// One entry's text, in a buffer the parser may write, and where it starts in the file.
struct EntryText
{
    char* text;
    qsizetype size;
    qsizetype offset;
};
using NextEntry = std::function<std::optional<EntryText>()>;

// The entries as the splitter finds them, each copied out, on the parsing thread itself.
NextEntry entriesOf(XmlEntrySplitter& splitter)
{
    return [&splitter, piece = QByteArray()]() mutable -> std::optional<EntryText> {
        const QByteArrayView child = splitter.nextChild();
        if (child.isEmpty())
            return std::nullopt;
        piece.resize(child.size());
        std::memcpy(piece.data(), child.data(), std::size_t(child.size()));
        return EntryText {piece.data(), piece.size(), splitter.offsetOf(child)};
    };
}

// The entries another thread split, batch by batch; a failure of the reading is met after the
// entries before it.
NextEntry entriesOf(EntryTextQueue& texts)
{
    return [&texts, batch = std::optional<EntryTextBatch>(),
               index = std::size_t(0)]() mutable -> std::optional<EntryText> {
        while (!batch || index == batch->entries.size()) {
            batch = texts.pop();
            index = 0;
            if (!batch) {
                if (const std::exception_ptr failure = texts.failure())
                    std::rethrow_exception(failure);
                return std::nullopt;
            }
        }
        const EntryTextBatch::Entry& entry = batch->entries[index++];
        return EntryText {batch->text.data() + entry.start, entry.size, entry.offset};
    };
}

// Each entry is parsed on its own, in place: only one entry's tree exists at a time. pugixml
// keeps an `&` that starts no complete reference as a literal; the dept texts of the directory
// rely on it. Ends early when the storing side stops.
void parseEntries(const NextEntry& next, RecordQueue& queue)
{
    int position = 0;
    pugi::xml_document document;
    RecordQueue::Batch batch;
    while (const std::optional<EntryText> child = next()) {
        const pugi::xml_parse_result parsed
            = document.load_buffer_inplace(child->text, size_t(child->size),
                pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
        if (!parsed)
            throw invalidXml(parsed.description(), child->offset + parsed.offset);
        const pugi::xml_node entry = document.document_element();
        if (qstrcmp(entry.name(), entryName) != 0)
            continue;
        ++position;
        batch.emplace_back(position, record(entry, position));
        if (batch.size() == batchSize) {
            if (!queue.push(std::move(batch)))
                return;
            batch = {};
        }
    }
    if (!batch.empty())
        queue.push(std::move(batch));
}

XmlLoaderParser::DirectoryError unreadable(const XmlEntrySplitter::Unreadable& error)
{
    return XmlLoaderParser::DirectoryError(error.tooLarge
            ? XmlLoaderParser::DirectoryError::Cause::TooLarge
            : XmlLoaderParser::DirectoryError::Cause::Unreadable,
        QString::fromStdString(error.what()));
}

// Each batch stored goes on to stored when given, else back to the parsing thread.
void storeEntries(
    RecordQueue& queue, const std::function<bool()>& stopRequested, RecordQueue* stored)
{
    DataBase db;
    while (std::optional<RecordQueue::Batch> batch = queue.pop()) {
        if (stopRequested && stopRequested())
            throw XmlLoaderParser::Stopped();
        for (const auto& [position, hospital] : *batch) {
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
        if (stored)
            stored->push(std::move(*batch));
        else
            queue.giveBack(std::move(*batch));
    }
}

// The stored records become entries on a thread of their own, beside the inserts; each batch
// then goes back to the parsing thread.
void buildEntries(RecordQueue& stored, RecordQueue& parsed, ImportedEntries& imported)
{
    while (std::optional<RecordQueue::Batch> batch = stored.pop()) {
        for (const auto& [position, hospital] : *batch)
            imported.add(hospital);
        parsed.giveBack(std::move(*batch));
    }
}

} // namespace

void XmlLoaderParser::processXML(QByteArray loaded, const std::function<bool()>& stopRequested)
{
    QBuffer text(&loaded);
    text.open(QIODevice::ReadOnly);
    processXML(text, std::numeric_limits<qint64>::max(), stopRequested);
}

void XmlLoaderParser::processXML(QIODevice& directory, qint64 sizeLimit,
    const std::function<bool()>& stopRequested, ImportedEntries* imported)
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

    // Reading, parsing and storing overlap: the file is read and split on a thread of its own
    // and parsed on another, while this one, which holds the connection, inserts the entries in
    // document order. With fewer than three cores one thread reads, splits and parses: a third
    // would only take turns with the store. A failure is reported where a plain loop would
    // meet it: after the entries before it are stored. The threads are a pool of their own, so
    // that they start however busy the shared one is. The stored records become entries on a
    // third when imported is given.
    const bool splitApart = QThread::idealThreadCount() > 2;
    EntryTextQueue texts;
    RecordQueue queue;
    RecordQueue stored;
    QThreadPool threads;
    threads.setMaxThreadCount(3);
    QFuture<void> split;
    if (splitApart) {
        split = QtConcurrent::run(&threads, [&texts, &splitter] {
            try {
                splitEntries(*splitter, texts);
                texts.finish();
            } catch (const XmlEntrySplitter::Malformed& error) {
                texts.finish(std::make_exception_ptr(invalidXml(error.what(), error.offset)));
            } catch (const XmlEntrySplitter::Unreadable& error) {
                texts.finish(std::make_exception_ptr(unreadable(error)));
            } catch (...) {
                texts.finish(std::current_exception());
            }
        });
    }
    QFuture<void> built;
    if (imported) {
        built = QtConcurrent::run(
            &threads, [&stored, &queue, imported] { buildEntries(stored, queue, *imported); });
    }
    QFuture<void> parsed = QtConcurrent::run(&threads, [&texts, &queue, &splitter, splitApart] {
        try {
            parseEntries(splitApart ? entriesOf(texts) : entriesOf(*splitter), queue);
            queue.finish();
        } catch (const XmlEntrySplitter::Malformed& error) {
            queue.finish(std::make_exception_ptr(invalidXml(error.what(), error.offset)));
        } catch (const XmlEntrySplitter::Unreadable& error) {
            queue.finish(std::make_exception_ptr(unreadable(error)));
        } catch (...) {
            queue.finish(std::current_exception());
        }
        // The splitter, waiting to hand over more, ends too.
        texts.stop();
    });
    try {
        storeEntries(queue, stopRequested, imported ? &stored : nullptr);
    } catch (...) {
        queue.stop();
        stored.finish();
        parsed.waitForFinished();
        split.waitForFinished();
        built.waitForFinished();
        throw;
    }
    stored.finish();
    parsed.waitForFinished();
    split.waitForFinished();
    built.waitForFinished();
    if (const std::exception_ptr failure = queue.failure())
        std::rethrow_exception(failure);
}
