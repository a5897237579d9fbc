/*
 * Passes links to the desktop's URL handler, or to a replacement if one is set, and turns a
 * refusal into a signal. The static open reports through the shared instance, so listeners connect
 * to that one object; they can then ask missingHandlerMessage for text that fits the link's
 * scheme.
 */
#include "Platform/System/LinkOpener.h"

#include "Platform/System/LogCategories.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
// Shared by the whole process; while empty, open uses QDesktopServices.
LinkOpener::SystemOpener systemOpener;

// These texts are just marked for translation here; tr looks them up at each call, so they follow
// the translator installed at that time.
const char* const noPhoneMessage
    = QT_TRANSLATE_NOOP("LinkOpener", "There is no application for phone calls on this device.");
const char* const noMessagesMessage
    = QT_TRANSLATE_NOOP("LinkOpener", "There is no application for messages on this device.");
const char* const noMailMessage
    = QT_TRANSLATE_NOOP("LinkOpener", "There is no application for e-mail on this device.");
const char* const noWebMessage
    = QT_TRANSLATE_NOOP("LinkOpener", "There is no application for the web on this device.");
const char* const noHandlerMessage = QT_TRANSLATE_NOOP(
    "LinkOpener", "There is no application on this device that opens this link.");
} // namespace

LinkOpener* LinkOpener::instance()
{
    // Created on first use and kept until the process ends.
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
    // Only the scheme decides: "sms:123" gives the messages text, while "geo:1,2" or a link
    // without a scheme falls through to the general one.
    const QString scheme = QUrl::fromEncoded(link.toUtf8()).scheme().toLower();
    if (scheme == QLatin1String("tel"))
        return tr(noPhoneMessage);
    if (scheme == QLatin1String("sms"))
        return tr(noMessagesMessage);
    if (scheme == QLatin1String("mailto"))
        return tr(noMailMessage);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return tr(noWebMessage);
    return tr(noHandlerMessage);
}

void LinkOpener::setSystemOpener(SystemOpener opener)
{
    systemOpener = std::move(opener);
}
