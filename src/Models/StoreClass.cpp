/*
 * Builds a directory entry from QString or UTF-8 texts and hands the stored bytes back by field.
 * The QString constructor converts each text and delegates to fromUtf8(), so both ways in end in
 * the same assignments.
 */
#include "Models/StoreClass.h"

#include <utility>

StoreClass::StoreClass(qint64 id, const QString& name, const QString& address,
    const QString& website, qint64 phone, const QString& imgUrl, double latitude, double longitude,
    bool pharamacy, bool ambulance, bool beds, bool oprTheater, qint64 rating, const QString& dept)
    : StoreClass(
        fromUtf8(id, name.toUtf8(), address.toUtf8(), website.toUtf8(), phone, imgUrl.toUtf8(),
            latitude, longitude, pharamacy, ambulance, beds, oprTheater, rating, dept.toUtf8()))
{
}

// The texts come by value and are moved in, so temporaries, such as the constructor passes, cost
// no second copy. Nothing is checked here.
StoreClass StoreClass::fromUtf8(qint64 id, QByteArray name, QByteArray address, QByteArray website,
    qint64 phone, QByteArray imgUrl, double latitude, double longitude, bool pharamacy,
    bool ambulance, bool beds, bool oprTheater, qint64 rating, QByteArray dept)
{
    StoreClass record;
    record.id = id;
    record.name = std::move(name);
    record.address = std::move(address);
    record.website = std::move(website);
    record.phone = phone;
    record.imgUrl = std::move(imgUrl);
    record.latitude = latitude;
    record.longitude = longitude;
    record.pharamacy = pharamacy;
    record.ambulance = ambulance;
    record.beds = beds;
    record.oprTheater = oprTheater;
    record.rating = rating;
    record.dept = std::move(dept);
    return record;
}

const QByteArray& StoreClass::utf8(Text text) const
{
    switch (text) {
    case Text::name:
        return name;
    case Text::address:
        return address;
    case Text::website:
        return website;
    case Text::imgUrl:
        return imgUrl;
    // Shares the return below, so that a path with no match in the switch still returns a member.
    // The reference lasts no longer than the entry.
    case Text::dept:
        break;
    }
    return dept;
}
