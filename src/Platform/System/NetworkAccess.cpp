/*
 * Creates the shared network manager on first request and supplies the User-Agent text.
 */
#include "Platform/System/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {
QPointer<QNetworkAccessManager> shared;
QByteArray givenUserAgent;
} // namespace

QNetworkAccessManager& NetworkAccess::manager()
{
    // The application owns the manager; once it has deleted it, the QPointer reads null and no
    // dangling reference is handed out.
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return *shared;
}

void NetworkAccess::setUserAgent(const QByteArray& userAgent)
{
    givenUserAgent = userAgent;
}

QByteArray NetworkAccess::userAgent()
{
    if (!givenUserAgent.isEmpty())
        return givenUserAgent;
    return (QCoreApplication::applicationName() + QLatin1Char('/')
        + QCoreApplication::applicationVersion())
        .toUtf8();
}
