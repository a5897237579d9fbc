#pragma once

#include "Models/HospitalEntry.h"
#include "Services/PreparedPass.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class DataBase;
class QIODevice;
class XmlLoaderParser;

// Every hospital in name order, or nothing when they were not read or built, and the start's
// pass prepared of them.
struct ListedDirectory
{
    std::optional<QList<HospitalEntry>> entries;
    std::optional<PreparedPass> pass;
};

// The directory import of a first run whose transaction is open on db, by parser, and its
// commit. The
// list that the import builds is sorted, and the start's pass worked out, on a worker while the
// commit runs; the future gives them once both are done. Throws what the import and the commit
// throw, and the caller then abandons the first run.
class FirstRunImport
{
public:
    static QFuture<std::shared_ptr<ListedDirectory>> importAndCommit(XmlLoaderParser& parser,
        DataBase& db, QIODevice& directory, qint64 sizeLimit,
        const std::function<bool()>& stopRequested);
};
