#pragma once

#include <QString>
#include <QStringList>

// What a name box offers for a text: the names of a list in plain character order that begin
// with the text, ignoring case, in that order. Pure functions of their arguments, so that a large
// list is filtered on a worker thread as a small one is on the UI thread.
class NameFilter
{
public:
    // names in plain character order; as given when they are in it already.
    static QStringList sorted(QStringList names);
    // The names of sorted that begin with text, ignoring case. narrowFrom, when given, is what
    // this filter gave for a text that text begins with (ignoring case), and is narrowed instead.
    static QStringList filtered(
        const QStringList& sorted, const QStringList* narrowFrom, const QString& text);
};
