#include "Services/XmlLoaderParser.h"

#include "Models/StoreClass.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/XmlEntrySplitter.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <optional>
#include <pugixml.hpp>

namespace {

const char* const rootName = "maintag";
const char* const entryName = "hospital";

// Text fields join the pieces around a skipped comment with a blank, numbers keep their digits
// together.
const char* const textGlue = " ";
const char* const numberGlue = "";

// The element's text: its text pieces, each trimmed by the parser, joined across the comments
// and processing instructions the parser skipped between them. A single piece is not copied:
// the document outlives every use.
QByteArray rawText(const pugi::xml_node& entry, const char* element, const char* glue)
{
    const char* first = "";
    QByteArray joined;
    int pieces = 0;
    for (const pugi::xml_node& child : entry.child(element).children()) {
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

QString text(const pugi::xml_node& entry, const char* element)
{
    return QString::fromUtf8(rawText(entry, element, textGlue));
}

// Decimal, so "0801" is 801 and not octal; a fraction is cut off; no number at all gives 0;
// no value for a number beyond 64 bits.
std::optional<qint64> wholeNumber(const pugi::xml_node& entry, const char* element)
{
    const QByteArray digits = rawText(entry, element, numberGlue);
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

double realNumber(const pugi::xml_node& entry, const char* element)
{
    bool ok = false;
    const double real = rawText(entry, element, numberGlue).toDouble(&ok);
    return ok && std::isfinite(real) ? real : 0;
}

// The facility elements are not read: every hospital of the directory offers all four.
StoreClass record(const pugi::xml_node& entry, int position)
{
    const std::optional<qint64> id = wholeNumber(entry, "id");
    // As 0 it would clash with the real id 0.
    if (!id) {
        throw XmlLoaderParser::DirectoryError(XmlLoaderParser::DirectoryError::Cause::Invalid,
            QStringLiteral("Hospital %1 of the directory (\"%2\") has the id %3, which does not "
                           "fit in 64 bits")
                .arg(position)
                .arg(text(entry, "name"), QString::fromUtf8(rawText(entry, "id", numberGlue))));
    }
    return StoreClass(*id, text(entry, "name"), text(entry, "address"), text(entry, "website"),
        wholeNumber(entry, "phone").value_or(0), text(entry, "image"),
        realNumber(entry, "latitude"), realNumber(entry, "longitude"), true, true, true, true,
        wholeNumber(entry, "rating").value_or(0), text(entry, "dept"));
}

} // namespace

void XmlLoaderParser::processXML(QByteArray loaded)
{
    // Each entry is parsed on its own, in place: the text is held once and only one entry's
    // tree exists at a time. pugixml keeps an `&` that starts no complete reference as a
    // literal; the dept texts of the directory rely on it.
    char* const text = loaded.data();
    const auto invalid = [](const char* description, qsizetype offset) {
        return DirectoryError(DirectoryError::Cause::Invalid,
            QStringLiteral("The hospital directory is not valid XML: %1 at byte %2")
                .arg(QString::fromUtf8(description))
                .arg(offset));
    };
    try {
        XmlEntrySplitter splitter(loaded);
        if (splitter.rootName() != rootName) {
            throw DirectoryError(DirectoryError::Cause::Invalid,
                QStringLiteral("The hospital directory has the root element <%1> instead of <%2>")
                    .arg(QString::fromUtf8(splitter.rootName().toByteArray()),
                        QString::fromUtf8(rootName)));
        }

        DataBase db;
        int position = 0;
        pugi::xml_document document;
        for (QByteArrayView child = splitter.nextChild(); !child.isEmpty();
             child = splitter.nextChild()) {
            const qsizetype offset = child.data() - text;
            const pugi::xml_parse_result parsed
                = document.load_buffer_inplace(text + offset, size_t(child.size()),
                    pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
            if (!parsed)
                throw invalid(parsed.description(), offset + parsed.offset);
            const pugi::xml_node entry = document.document_element();
            if (qstrcmp(entry.name(), entryName) != 0)
                continue;
            ++position;
            const StoreClass hospital = record(entry, position);
            try {
                db.insertTable(1, hospital);
            } catch (const DataBaseError& error) {
                if (error.cause() != DataBaseError::Cause::Constraint)
                    throw;
                throw DirectoryError(DirectoryError::Cause::RepeatedId,
                    QStringLiteral("Hospital %1 of the directory (id %2) repeats an id: %3")
                        .arg(position)
                        .arg(hospital.getHosId())
                        .arg(QString::fromStdString(error.what())));
            }
        }
    } catch (const XmlEntrySplitter::Malformed& error) {
        throw invalid(error.what(), error.offset);
    }
}
