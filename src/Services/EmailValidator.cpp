/*
 * Checks an address in a fixed order and returns the message for the first rule it breaks. The
 * order matters: exactly one at sign must be certain before the text is split, and the character
 * tests let the later steps assume plain ASCII. Lengths come last, so a malformed address is told
 * its form before its size.
 */
#include "Services/EmailValidator.h"

#include <QStringList>

namespace {
constexpr qsizetype maxAddress = 254;
constexpr qsizetype maxName = 64;
constexpr qsizetype maxLabel = 63;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isNameChar(QChar c)
{
    return isAsciiLetterOrDigit(c) || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(c);
}

bool isDomainChar(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == u'.' || c == u'-';
}

bool allOf(QStringView text, bool (*test)(QChar))
{
    for (QChar c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

bool isWellFormedName(QStringView name)
{
    return !name.startsWith(u'.') && !name.endsWith(u'.') && !name.contains(u"..");
}

// Labels of letters, digits and inner hyphens; a top-level label of two letters or more.
bool isWellFormedDomain(QStringView domain)
{
    // An empty part is kept by split, so "b." gives "b" and "" and is refused, as is "b..com".
    const QList<QStringView> labels = domain.split(u'.');
    for (QStringView label : labels) {
        if (label.isEmpty() || label.size() > maxLabel || label.startsWith(u'-')
            || label.endsWith(u'-'))
            return false;
    }
    const QStringView top = labels.last();
    if (top.size() < 2)
        return false;
    for (QChar c : top) {
        // isDomainChar has already limited the text to ASCII, so this refuses digits and hyphens:
        // "b.c1" fails, and so does a top label in the "xn--" form.
        if (!c.isLetter())
            return false;
    }
    return true;
}
} // namespace

std::optional<QString> EmailValidator::problem(const QString& address)
{
    if (address.isEmpty())
        return requiredMessage();
    const qsizetype ats = address.count(u'@');
    if (ats == 0)
        return missingAtMessage();
    if (ats > 1)
        return manyAtMessage();

    const qsizetype at = address.indexOf(u'@');
    const QStringView name = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    if (name.isEmpty())
        return missingNameMessage();
    // An empty domain passes allOf and is reported further down as missing.
    if (!allOf(name, isNameChar) || !allOf(domain, isDomainChar))
        return invalidCharsMessage();
    if (!isWellFormedName(name))
        return badNameMessage();
    if (domain.isEmpty())
        return missingDomainMessage();
    if (!domain.contains(u'.'))
        return dotlessDomainMessage();
    if (!isWellFormedDomain(domain))
        return badDomainMessage();
    if (name.size() > maxName || address.size() > maxAddress)
        return tooLongMessage();
    return std::nullopt;
}
