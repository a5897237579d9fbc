#include "Platform/Controls/NameFilter.h"

#include <algorithm>

namespace {
// The names of a sorted list that may begin with text, ignoring case: those whose first
// character folds as the text's first does. Each such character's names stand together, in
// the order of the characters.
QStringList startingAlike(const QStringList& sorted, const QString& text)
{
    const char16_t folded = text.front().toCaseFolded().unicode();
    QStringList found;
    for (char32_t c = 0; c <= 0xffff; ++c) {
        const QChar character {char16_t(c)};
        if (character.isSurrogate() || character.toCaseFolded().unicode() != folded)
            continue;
        const auto before = [](const QString& name, QChar first) {
            return name.isEmpty() || name.front() < first;
        };
        auto at = std::lower_bound(sorted.cbegin(), sorted.cend(), character, before);
        for (; at != sorted.cend() && at->front() == character; ++at) {
            if (at->startsWith(text, Qt::CaseInsensitive))
                found.append(*at);
        }
    }
    return found;
}
} // namespace

QStringList NameFilter::sorted(QStringList names)
{
    // Lists mostly come in name order already, and then sorting them is one look.
    if (!std::is_sorted(names.cbegin(), names.cend()))
        std::sort(names.begin(), names.end());
    return names;
}

QStringList NameFilter::filtered(
    const QStringList& sorted, const QStringList* narrowFrom, const QString& text)
{
    if (text.isEmpty())
        return sorted;
    if (!narrowFrom && !text.front().isSurrogate())
        return startingAlike(sorted, text);
    // Filtered from names in order, the names kept are in order too.
    QStringList shown;
    for (const QString& name : narrowFrom ? *narrowFrom : sorted) {
        if (name.startsWith(text, Qt::CaseInsensitive))
            shown.append(name);
    }
    return shown;
}
