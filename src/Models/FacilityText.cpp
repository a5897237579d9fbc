#include "Models/FacilityText.h"

#include <QHash>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>

namespace {
// Every distinct text seen in this run, by number; directories are read on worker threads. A
// deque never moves what it holds, so a text stays where readers were given it. The first few
// texts (a directory's "yes" and "no") are also found without taking the lock.
struct KnownTexts
{
    static constexpr quint32 quick = 16;

    std::array<QString, quick> first;
    std::atomic<quint32> firstCount = 1;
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
    const quint32 quickCount = all.firstCount.load(std::memory_order_acquire);
    for (quint32 index = 1; index < quickCount; ++index) {
        if (all.first[index] == text) {
            number = index;
            return;
        }
    }
    const std::lock_guard<std::mutex> hold(all.lock);
    const auto found = all.numbers.constFind(text);
    if (found != all.numbers.cend()) {
        number = *found;
        return;
    }
    number = quint32(all.texts.size());
    all.texts.push_back(text);
    all.numbers.insert(text, number);
    if (number < KnownTexts::quick) {
        all.first[number] = text;
        all.firstCount.store(number + 1, std::memory_order_release);
    }
}

FacilityText::operator const QString&() const
{
    KnownTexts& all = known();
    if (number < KnownTexts::quick)
        return all.first[number];
    const std::lock_guard<std::mutex> hold(all.lock);
    return all.texts[number];
}

FacilityText::operator QVariant() const
{
    return QVariant(static_cast<const QString&>(*this));
}
