#pragma once

#include "Models/EntryTexts.h"
#include "Models/FacilityText.h"

#include <QMetaType>
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>
#include <utility>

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

    QString name() const { return texts.text(EntryTexts::name); }
    QString address() const { return texts.text(EntryTexts::address); }
    QString website() const { return texts.text(EntryTexts::website); }
    QString imgUrl() const { return texts.text(EntryTexts::imgUrl); }
    QString dept() const { return texts.text(EntryTexts::dept); }
    // The texts as stored, valid while the entry lives.
    QByteArrayView utf8(EntryTexts::Field field) const { return texts.utf8(field); }
    void setName(const QString& text) { texts.set(EntryTexts::name, text); }
    void setAddress(const QString& text) { texts.set(EntryTexts::address, text); }
    void setWebsite(const QString& text) { texts.set(EntryTexts::website, text); }
    void setImgUrl(const QString& text) { texts.set(EntryTexts::imgUrl, text); }
    void setDept(const QString& text) { texts.set(EntryTexts::dept, text); }
    // All five at once, as a read's EntryTextWriter wrote them.
    void setTexts(EntryTexts written) { texts = std::move(written); }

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
    EntryTexts texts;
};

// Only numbers, facility numbers and a pointer to shared texts: lists of entries grow by moving
// bytes, not entry by entry.
Q_DECLARE_TYPEINFO(HospitalEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(HospitalEntry)
