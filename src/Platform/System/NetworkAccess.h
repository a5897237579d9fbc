#pragma once

#include <QByteArray>

class QNetworkAccessManager;

// The one network manager of the whole app, shared by every download, so that a pending fetch
// costs a request and not a thread and sockets of its own; and the User-Agent that the app
// gives every request.
class NetworkAccess
{
public:
    // Made on first use, on the UI thread; it lives as long as the application object.
    static QNetworkAccessManager& manager();

    static void setUserAgent(const QByteArray& userAgent);
    // What the app set; before that the application's name and version, never a library's.
    static QByteArray userAgent();
};
