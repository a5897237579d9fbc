#include "Platform/System/LinkOpener.h"

#include "Platform/System/LogCategories.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
LinkOpener::SystemOpener systemOpener;

const QString noPhoneMessage
    = QStringLiteral("There is no application for phone calls on this device.");
const QString noMessagesMessage
    = QStringLiteral("There is no application for messages on this device.");
const QString noMailMessage = QStringLiteral("There is no application for e-mail on this device.");
const QString noWebMessage = QStringLiteral("There is no application for the web on this device.");
const QString noHandlerMessage
    = QStringLiteral("There is no application on this device that opens this link.");
} // namespace

LinkOpener* LinkOpener::instance()
{
    static LinkOpener opener;
    return &opener;
}

bool LinkOpener::open(const QString& link)
{
    // Taken as already encoded, so the handler receives the exact text.
    const QUrl url = QUrl::fromEncoded(link.toUtf8());
    const bool opened = systemOpener ? systemOpener(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        // The scheme alone: a booking link holds the user's name.
        qCDebug(lcSystem).noquote() << "no application took a" << url.scheme() << "link";
        Q_EMIT instance()->unopened(link);
    }
    return opened;
}

QString LinkOpener::missingHandlerMessage(const QString& link)
{
    const QString scheme = QUrl::fromEncoded(link.toUtf8()).scheme().toLower();
    if (scheme == QLatin1String("tel"))
        return noPhoneMessage;
    if (scheme == QLatin1String("sms"))
        return noMessagesMessage;
    if (scheme == QLatin1String("mailto"))
        return noMailMessage;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return noWebMessage;
    return noHandlerMessage;
}

void LinkOpener::setSystemOpener(SystemOpener opener)
{
    systemOpener = std::move(opener);
}
