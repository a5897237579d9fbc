#pragma once

#include <QString>

// Hands a link to the system's handler for its scheme; never waits for a result.
class LinkOpener
{
public:
    static void open(const QString& link);
};
