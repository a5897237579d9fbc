/*
 * Works out the feed address and finds the access token, with the environment taking precedence
 * over the built-in address and over the token file. Nothing is kept between calls, so a changed
 * variable or file counts from the next call on.
 */
#include "Services/FeedSettings.h"

#include "BuildSettings.h"
#include "Platform/System/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char* const endpointVariable = "VANTEL_FEED_URL";
const char* const tokenVariable = "VANTEL_FEED_TOKEN";
// A token is 43 characters; anything far longer is not a token file.
constexpr qint64 maxTokenFileBytes = 4096;

// Blank text counts as not set, so a token variable holding only spaces falls through to the file.
// Trimming also drops the line break that editors leave at a file's end.
std::optional<QString> nonEmpty(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
} // namespace

QString FeedSettings::endpoint()
{
    const QString given = qEnvironmentVariable(endpointVariable).trimmed();
    const QString chosen = given.isEmpty() ? QString::fromUtf8(BuildSettings::feedUrl) : given;
    // The address goes on with "/", so a trailing one would double it.
    QString address = chosen;
    // A loop, since there may be several: "host//" becomes "host".
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString FeedSettings::pageId()
{
    return QString::fromUtf8(BuildSettings::feedPageId);
}

QString FeedSettings::feedAddress()
{
    return endpoint() + QLatin1Char('/') + pageId() + QStringLiteral("/feed");
}

std::optional<QString> FeedSettings::accessToken()
{
    if (const auto given = nonEmpty(qEnvironmentVariable(tokenVariable)))
        return given;

    const QString path = tokenFilePath();
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // Checked before the file is opened, so the contents of a refused file are not read. The
    // warning names the path and nothing of what the file holds.
    if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        qCWarning(lcFeed,
            "vantel: not using the feed token in %s: others can read that file "
            "(make it readable by you alone: chmod 600)",
            qPrintable(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The limit bounds the memory a mistaken file can take. A failed read gives an empty array,
    // which ends as no token.
    return nonEmpty(QString::fromUtf8(file.read(maxTokenFileBytes)));
}

QString FeedSettings::tokenFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vantel/feed-token"));
}
