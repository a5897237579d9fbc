/*
 * Registers itself with QDesktopServices for a fixed set of URL schemes while it lives, so that
 * opening such a link records its encoded text instead of launching anything.
 */
#include "LinkCapture.h"

#include <QDesktopServices>

namespace {
const QStringList schemes {QStringLiteral("sms"), QStringLiteral("tel"), QStringLiteral("mailto"),
    QStringLiteral("http"), QStringLiteral("https")};
}

LinkCapture::LinkCapture()
{
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

LinkCapture::~LinkCapture()
{
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void LinkCapture::open(const QUrl& url)
{
    links.append(QString::fromUtf8(url.toEncoded()));
}
