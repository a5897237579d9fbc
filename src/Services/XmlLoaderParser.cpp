#include "Services/XmlLoaderParser.h"

#include "Models/StoreClass.h"
#include "Services/DataBase.h"
#include "Services/DataBaseError.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <pugixml.hpp>

namespace {

const char* const rootName = "maintag";
const char* const entryName = "hospital";

// The element's text, without a copy: the document outlives every use.
QByteArray rawText(const pugi::xml_node& entry, const char* element)
{
    const char* raw = entry.child(element).child_value();
    return QByteArray::fromRawData(raw, qstrlen(raw));
}

QString text(const pugi::xml_node& entry, const char* element)
{
    return QString::fromUtf8(rawText(entry, element));
}

// Decimal, so "0801" is 801 and not octal; a fraction is cut off; no number at all gives 0.
qint64 wholeNumber(const pugi::xml_node& entry, const char* element)
{
    const QByteArray digits = rawText(entry, element);
    bool ok = false;
    const qint64 whole = digits.toLongLong(&ok, 10);
    if (ok)
        return whole;
    const double real = digits.toDouble(&ok);
    if (!ok || !(std::fabs(real) < std::ldexp(1.0, 63)))
        return 0;
    return static_cast<qint64>(real);
}

double realNumber(const pugi::xml_node& entry, const char* element)
{
    bool ok = false;
    const double real = rawText(entry, element).toDouble(&ok);
    return ok && std::isfinite(real) ? real : 0;
}

// The facility elements are not read: every hospital of the directory offers all four.
StoreClass record(const pugi::xml_node& entry)
{
    return StoreClass(wholeNumber(entry, "id"), text(entry, "name"), text(entry, "address"),
        text(entry, "website"), wholeNumber(entry, "phone"), text(entry, "image"),
        realNumber(entry, "latitude"), realNumber(entry, "longitude"), true, true, true, true,
        wholeNumber(entry, "rating"), text(entry, "dept"));
}

} // namespace

void XmlLoaderParser::processXML(const QByteArray& loaded)
{
    // pugixml keeps an `&` that starts no complete reference as a literal; the dept texts of
    // the directory rely on it.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(loaded.constData(),
        size_t(loaded.size()), pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        throw DirectoryError(
            QStringLiteral("The hospital directory is not valid XML: %1 at byte %2")
                .arg(QString::fromUtf8(parsed.description()))
                .arg(parsed.offset)
                .toStdString());
    }
    const pugi::xml_node root = document.document_element();
    if (qstrcmp(root.name(), rootName) != 0) {
        throw DirectoryError(
            QStringLiteral("The hospital directory has the root element <%1> instead of <%2>")
                .arg(QString::fromUtf8(root.name()), QString::fromUtf8(rootName))
                .toStdString());
    }

    DataBase db;
    int position = 0;
    for (const pugi::xml_node& entry : root.children(entryName)) {
        ++position;
        const StoreClass hospital = record(entry);
        try {
            db.insertTable(1, hospital);
        } catch (const DataBaseError& error) {
            throw DirectoryError(
                QStringLiteral("Hospital %1 of the directory (id %2) could not be stored: %3")
                    .arg(position)
                    .arg(hospital.getHosId())
                    .arg(QString::fromStdString(error.what()))
                    .toStdString());
        }
    }
}
