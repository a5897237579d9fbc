/*
 * Checks six profile values in a fixed order and gives the message of the first that fails, or
 * nothing when all pass. The helpers give either a message or a plain yes or no, for which
 * firstFailure picks the message. Their patterns are static, built at first use and then kept.
 */
#include "Services/ProfileChecker.h"

#include "Services/EmailValidator.h"

#include <QRegularExpression>

namespace {
constexpr qsizetype minName = 2;
constexpr qsizetype maxName = 25;
constexpr qsizetype minAddress = 10;

// The whole text, to its very end: `$` would also match before a final line break.
QRegularExpression whole(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool matches(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

std::optional<QString> checkName(
    const QString& text, const QString& lengthMessage, const QString& charsMessage)
{
    static const QRegularExpression letters = whole(QStringLiteral("[A-Za-z ]*"));
    // The length goes first because the pattern also matches an empty text; an empty name
    // therefore gets the length message.
    if (text.size() < minName || text.size() > maxName)
        return lengthMessage;
    if (!matches(letters, text))
        return charsMessage;
    return std::nullopt;
}

bool isMobile(const QString& text)
{
    // Ten digits, or ten after 91 or +91, so eleven digits in a row fail. Spaces and hyphens are
    // not taken either.
    static const QRegularExpression mobile = whole(QStringLiteral("(\\+91|91)?[0-9]{10}"));
    return matches(mobile, text) && text != QStringLiteral("+910000000000")
        && text != QStringLiteral("0000000000");
}

std::optional<QString> checkAddress(const QString& text)
{
    // The square brackets are escaped and the hyphen stands last, where it means itself; between
    // two characters it would form a range. Line breaks are not in the set, so an address of
    // several lines fails.
    static const QRegularExpression allowed = whole(QStringLiteral("[A-Za-z0-9 \\].#&',()\\[/-]*"));
    if (text.size() < minAddress)
        return ProfileChecker::addressLength();
    if (!matches(allowed, text))
        return ProfileChecker::addressChars();
    return std::nullopt;
}

bool isRadius(const QString& text)
{
    // Whole numbers from 1 to 999 without a leading zero: "0", "050" and "1000" fail.
    static const QRegularExpression radius = whole(QStringLiteral("[1-9][0-9]{0,2}"));
    return matches(radius, text);
}
} // namespace

std::optional<QString> ProfileChecker::firstFailure(const QStringList& values)
{
    // The values come by position: first name, last name, email, mobile, address, radius. A
    // release build usually drops this assertion, so callers must keep to the count themselves.
    Q_ASSERT(values.size() == 6);
    if (auto failed = checkName(values.at(0), firstNameLength(), firstNameChars()))
        return failed;
    if (auto failed = checkName(values.at(1), lastNameLength(), lastNameChars()))
        return failed;
    if (auto failed = EmailValidator::problem(values.at(2)))
        return emailPrefix() + *failed;
    if (!isMobile(values.at(3)))
        return mobileInvalid();
    if (auto failed = checkAddress(values.at(4)))
        return failed;
    if (!isRadius(values.at(5)))
        return radiusInvalid();
    return std::nullopt;
}
