#pragma once

#include <QByteArray>
#include <stdexcept>

// Imports the hospital directory file into storeList.
class XmlLoaderParser
{
public:
    // A directory file that cannot be parsed, or whose entries the database refuses.
    class DirectoryError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Parses the whole file text and inserts every hospital entry, in document order.
    // Throws DirectoryError; the caller's transaction then leaves nothing behind.
    void processXML(const QByteArray& loaded);
};
