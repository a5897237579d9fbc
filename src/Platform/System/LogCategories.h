#pragma once

#include <QLoggingCategory>

// One category per area, so that QT_LOGGING_RULES can pick what the next engineer needs, for
// example "vantel.feed.debug=true". The lines a user reads (a refusal, a damaged file kept) are
// warnings and print unless switched off.
Q_DECLARE_LOGGING_CATEGORY(lcDb) // vantel.db: the database, the import and the reads
Q_DECLARE_LOGGING_CATEGORY(lcStart) // vantel.start: the start-up sequence
Q_DECLARE_LOGGING_CATEGORY(lcFeed) // vantel.feed: the offers feed
Q_DECLARE_LOGGING_CATEGORY(lcMap) // vantel.map: tiles, markers and their groups
Q_DECLARE_LOGGING_CATEGORY(lcSystem) // vantel.system: settings, links, files, signals
