#include "Services/Links.h"

#include "BuildSettings.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <charconv>
#include <cmath>

namespace {
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// "key=value" with both sides encoded; the separating "=" stays.
QString encodedPair(const QString& pair)
{
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0)
        return encoded(pair);
    return encoded(pair.left(equals)) + QLatin1Char('=') + encoded(pair.mid(equals + 1));
}
} // namespace

QString Links::numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");
    // Plain notation of the smallest denormal needs a little over 320 characters.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Links::sms()
{
    return QStringLiteral("sms:");
}

QString Links::mail()
{
    return QStringLiteral("mailto:");
}

QString Links::telephone(const QString& number)
{
    return QStringLiteral("tel:") + number;
}

QString Links::contactTelephone()
{
    return telephone(QString::fromUtf8(BuildSettings::contactNumber));
}

QString Links::directions(
    double fromLatitude, double fromLongitude, double toLatitude, double toLongitude)
{
    const QString service = QString::fromUtf8(BuildSettings::directionsUrl);
    const QString destination = numberText(toLatitude) + QLatin1Char(',') + numberText(toLongitude);
    // Before the first fix "saddr=NaN,NaN" would give the directions page nothing to route
    // from; without saddr it starts from the device's own position.
    if (std::isnan(fromLatitude) || std::isnan(fromLongitude))
        return service + QStringLiteral("/maps?daddr=") + destination;
    return service + QStringLiteral("/maps?saddr=") + numberText(fromLatitude) + QLatin1Char(',')
        + numberText(fromLongitude) + QStringLiteral("&daddr=") + destination;
}

QString Links::website(const QString& host)
{
    // Dot-separated labels of letters, digits and inner hyphens, as DNS takes them; a name in
    // another script is checked in its ASCII form.
    static const QRegularExpression hostName(QStringLiteral(
        R"(^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    if (ace.isEmpty() || !hostName.match(ace).hasMatch())
        return {};
    return QStringLiteral("http://") + host;
}

QString Links::booking(const QString& dept, const QString& hospitalName, const QString& userName)
{
    // dept is itself the opening "Type=...&Doctor=..." part of the query.
    QStringList deptPairs;
    for (const QString& pair : dept.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        deptPairs.append(encodedPair(pair));
    return QString::fromUtf8(BuildSettings::bookingUrl) + QStringLiteral("/default.aspx?")
        + deptPairs.join(QLatin1Char('&')) + QStringLiteral("&HospitalName=")
        + encoded(hospitalName) + QStringLiteral("&UserName=") + encoded(userName);
}
