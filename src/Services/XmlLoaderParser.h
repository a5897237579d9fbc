#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class DataBase;
class ImportedEntries;
class TextFileLoader;
class QIODevice;

// Imports the hospital directory file into storeList.
class XmlLoaderParser
{
public:
    // A directory file that cannot be read, is not a regular file, is larger than the app
    // reads, is no hospital directory, or repeats an id.
    class DirectoryError : public std::runtime_error
    {
    public:
        enum class Cause { Unreadable, NotAFile, TooLarge, Invalid, RepeatedId };

        DirectoryError(Cause cause, const QString& message)
            : std::runtime_error(message.toStdString())
            , why(cause)
        {
        }
        Cause cause() const { return why; }

    private:
        Cause why;
    };

    // The import ended early because stopRequested asked it to.
    class Stopped : public std::runtime_error
    {
    public:
        Stopped()
            : std::runtime_error("the import was stopped")
        {
        }
    };

    // What a load of the directory file that failed is, as a DirectoryError.
    static DirectoryError loadFailure(const TextFileLoader& loaded);

    // Parses the file text and inserts every hospital entry, in document order, storing each
    // entry as soon as it is read: a broken file can fail after the first inserts. Throws
    // DirectoryError, or DataBaseError when the database fails for another reason than a
    // repeated id; the caller's transaction then leaves nothing behind. stopRequested, when
    // given, is asked between batches of entries; once it says so, Stopped is thrown.
    void processXML(QByteArray loaded, const std::function<bool()>& stopRequested = {});
    // The same, reading the text from directory (open for reading) a piece at a time while it
    // is parsed, so that a large file is never held whole; more than sizeLimit bytes are a
    // DirectoryError of the cause TooLarge. Each stored record goes to imported, when given.
    // The records go into the file of into when given, else through the shared connection.
    void processXML(QIODevice& directory, qint64 sizeLimit,
        const std::function<bool()>& stopRequested = {}, ImportedEntries* imported = nullptr,
        DataBase* into = nullptr);
};
