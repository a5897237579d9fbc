/*
 * Defines the logging categories; with QtInfoMsg as threshold, debug messages stay off unless
 * logging rules enable them.
 */
#include "Platform/System/LogCategories.h"

Q_LOGGING_CATEGORY(lcDb, "vantel.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStart, "vantel.start", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFeed, "vantel.feed", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMap, "vantel.map", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSystem, "vantel.system", QtInfoMsg)
