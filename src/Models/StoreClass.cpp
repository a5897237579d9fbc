#include "Models/StoreClass.h"

#include <utility>

StoreClass::StoreClass(qint64 id, QString name, QString address, QString website, qint64 phone,
    QString imgUrl, double latitude, double longitude, bool pharamacy, bool ambulance, bool beds,
    bool oprTheater, qint64 rating, QString dept)
    : id(id)
    , name(std::move(name))
    , address(std::move(address))
    , website(std::move(website))
    , phone(phone)
    , imgUrl(std::move(imgUrl))
    , latitude(latitude)
    , longitude(longitude)
    , pharamacy(pharamacy)
    , ambulance(ambulance)
    , beds(beds)
    , oprTheater(oprTheater)
    , rating(rating)
    , dept(std::move(dept))
{
}
