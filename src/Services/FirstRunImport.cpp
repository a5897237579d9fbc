/*
 * Parses the directory on the calling thread, then leaves sorting and measuring to a worker while
 * the calling thread commits. The parse has ended before the worker starts, so the collected
 * entries pass from one thread to the other without a lock.
 */
#include "Services/FirstRunImport.h"

#include "Services/DataBase.h"
#include "Services/DataBaseError.h"
#include "Services/ImportedEntries.h"
#include "Services/XmlLoaderParser.h"

#include <QtConcurrent>

QFuture<std::shared_ptr<ListedDirectory>> FirstRunImport::importAndCommit(XmlLoaderParser& parser,
    DataBase& db, QIODevice& directory, qint64 sizeLimit,
    const std::function<bool()>& stopRequested)
{
    const auto imported = std::make_shared<ImportedEntries>();
    const bool built = db.namesOrderAsBytes();
    // When names do not order as bytes the parser gets no collector, and the future then gives
    // neither entries nor a pass.
    parser.processXML(directory, sizeLimit, stopRequested, built ? imported.get() : nullptr, &db);
    // The list screen's first pass measures with the radius this set-up stored.
    std::optional<DistanceCalculator::Centre> centre;
    try {
        centre = PreparedPass::startCentre(db.usrRadius());
    } catch (const DataBaseError&) {
        // The list screen reads it again, and tells.
    }
    // The captures are copies, so the worker can finish even when the commit throws and the future
    // is dropped. db is not among them: it stays with the calling thread.
    QFuture<std::shared_ptr<ListedDirectory>> sorted = QtConcurrent::run([imported, built, centre] {
        auto listed = std::make_shared<ListedDirectory>();
        listed->entries = built ? imported->byName() : std::nullopt;
        if (listed->entries && centre)
            listed->pass = PreparedPass::of(*listed->entries, *centre);
        return listed;
    });
    db.finishFirstRun();
    return sorted;
}
