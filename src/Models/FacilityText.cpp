#include "Models/FacilityText.h"

#include <QHash>
#include <deque>
#include <mutex>

namespace {
// Every distinct text seen in this run, by number; directories are read on worker threads. A
// deque never moves what it holds, so a text stays where readers were given it.
struct KnownTexts
{
    std::mutex lock;
    QHash<QString, quint32> numbers;
    std::deque<QString> texts {QString()};
};

KnownTexts& known()
{
    static KnownTexts texts;
    return texts;
}
} // namespace

FacilityText::FacilityText(const QString& text)
{
    if (text.isEmpty())
        return;
    KnownTexts& all = known();
    const std::lock_guard<std::mutex> hold(all.lock);
    const auto found = all.numbers.constFind(text);
    if (found != all.numbers.cend()) {
        number = *found;
        return;
    }
    number = quint32(all.texts.size());
    all.texts.push_back(text);
    all.numbers.insert(text, number);
}

FacilityText::operator const QString&() const
{
    KnownTexts& all = known();
    const std::lock_guard<std::mutex> hold(all.lock);
    return all.texts[number];
}

FacilityText::operator QVariant() const
{
    return QVariant(static_cast<const QString&>(*this));
}
