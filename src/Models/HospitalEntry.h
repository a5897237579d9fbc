#pragma once

#include "Models/FacilityText.h"

#include <QMetaType>
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>

// One row of storeList or favList as read back; the form in which screens pass a hospital on.
// Fields are named after the columns.
struct HospitalEntry
{
    qint64 id = 0;
    QString name;
    QString address;
    QString website;
    qint64 phone = 0;
    QString imgUrl;
    double latitude = 0;
    double longitude = 0;
    FacilityText pharmacy;
    FacilityText ambulance;
    FacilityText beds;
    FacilityText opt;
    qint64 rating = 0;
    QString dept;

    friend bool operator==(const HospitalEntry&, const HospitalEntry&) = default;
};

// Only QStrings, numbers and facility numbers: lists of entries grow by moving bytes, not entry by
// entry.
Q_DECLARE_TYPEINFO(HospitalEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(HospitalEntry)
