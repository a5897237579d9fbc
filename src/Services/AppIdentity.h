#pragma once

#include <QByteArray>

// How Vantel names itself to the servers it asks: the feed and the tile servers alike.
class AppIdentity
{
public:
    // "Vantel/<version> (+<project url>)", as public tile servers ask for.
    static QByteArray userAgent();
};
