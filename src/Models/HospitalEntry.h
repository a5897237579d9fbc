#pragma once

#include "Models/FacilityText.h"

#include <QMetaType>
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>

// One row of storeList or favList as read back; the form in which screens pass a hospital on.
// Fields and accessors are named after the columns; the texts are read through member functions.
class HospitalEntry
{
public:
    // Every column, for building an entry with designated initializers.
    struct Fields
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
    };

    HospitalEntry() = default;
    explicit HospitalEntry(const Fields& fields);

    QString name() const { return nameText; }
    QString address() const { return addressText; }
    QString website() const { return websiteText; }
    QString imgUrl() const { return imgUrlText; }
    QString dept() const { return deptText; }
    void setName(const QString& text) { nameText = text; }
    void setAddress(const QString& text) { addressText = text; }
    void setWebsite(const QString& text) { websiteText = text; }
    void setImgUrl(const QString& text) { imgUrlText = text; }
    void setDept(const QString& text) { deptText = text; }

    qint64 id = 0;
    qint64 phone = 0;
    double latitude = 0;
    double longitude = 0;
    FacilityText pharmacy;
    FacilityText ambulance;
    FacilityText beds;
    FacilityText opt;
    qint64 rating = 0;

    friend bool operator==(const HospitalEntry&, const HospitalEntry&) = default;

private:
    QString nameText;
    QString addressText;
    QString websiteText;
    QString imgUrlText;
    QString deptText;
};

// Only QStrings, numbers and facility numbers: lists of entries grow by moving bytes, not entry by
// entry.
Q_DECLARE_TYPEINFO(HospitalEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(HospitalEntry)
