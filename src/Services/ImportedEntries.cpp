#include "Services/ImportedEntries.h"

#include "Models/StoreClass.h"
#include "Services/DataBase.h"

#include <utility>
#include <vector>

namespace {
// A REAL column keeps a whole number as an integer, which reads back as a zero without the sign
// of a negative one.
double asRead(double stored)
{
    return stored == 0 ? 0.0 : stored;
}
} // namespace

ImportedEntries::ImportedEntries()
    : names([this](quint32 place) { return entries.at(place).utf8(EntryTexts::name); })
    , offered(QString::fromUtf8(DataBase::facilityOffered))
    , missing(QString::fromUtf8(DataBase::facilityMissing))
{
}

void ImportedEntries::add(const StoreClass& record)
{
    using Text = StoreClass::Text;
    HospitalEntry& entry = entries.emplace_back();
    entry.id = record.getHosId();
    entry.phone = record.getHosPh();
    entry.latitude = asRead(record.getHosLat());
    entry.longitude = asRead(record.getHosLon());
    entry.pharmacy = record.getHosPhr() ? offered : missing;
    entry.ambulance = record.getHosAmb() ? offered : missing;
    entry.beds = record.getHosBeds() ? offered : missing;
    entry.opt = record.getHosOpthr() ? offered : missing;
    entry.rating = record.getHosRating();
    entry.setTexts(writer.add({record.utf8(Text::name), record.utf8(Text::address),
        record.utf8(Text::website), record.utf8(Text::imgUrl), record.utf8(Text::dept)}));
    names.add(entry.utf8(EntryTexts::name));
}

std::optional<QList<HospitalEntry>> ImportedEntries::byName()
{
    const std::optional<std::vector<quint32>> order = names.sorted();
    QList<HospitalEntry> listed = std::exchange(entries, {});
    if (!order)
        return std::nullopt;
    // Moved in place, one cycle of the order at a time: a second list of a large directory
    // would not fit beside the first.
    HospitalEntry* const room = listed.data();
    std::vector<bool> placed(order->size());
    for (std::size_t start = 0; start < order->size(); ++start) {
        if (placed[start])
            continue;
        HospitalEntry first = std::move(room[start]);
        for (std::size_t place = start;;) {
            placed[place] = true;
            const std::size_t from = (*order)[place];
            if (from == start) {
                room[place] = std::move(first);
                break;
            }
            room[place] = std::move(room[from]);
            place = from;
        }
    }
    return listed;
}
