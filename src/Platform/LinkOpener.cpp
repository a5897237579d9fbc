#include "Platform/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

void LinkOpener::open(const QString& link)
{
    // Taken as already encoded, so the handler receives the exact text.
    QDesktopServices::openUrl(QUrl::fromEncoded(link.toUtf8()));
}
