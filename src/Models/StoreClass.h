#pragma once

#include <QString>
#include <QtGlobal>

// One directory entry as imported, alive only between the import and its insert.
class StoreClass
{
public:
    StoreClass(qint64 id, QString name, QString address, QString website, qint64 phone,
        QString imgUrl, double latitude, double longitude, bool pharamacy, bool ambulance,
        bool beds, bool oprTheater, qint64 rating, QString dept);

    qint64 getHosId() const { return id; }
    const QString& getHosName() const { return name; }
    const QString& getHosAddr() const { return address; }
    const QString& getHosUrl() const { return website; }
    qint64 getHosPh() const { return phone; }
    const QString& getHosImg() const { return imgUrl; }
    double getHosLat() const { return latitude; }
    double getHosLon() const { return longitude; }
    bool getHosPhr() const { return pharamacy; }
    bool getHosAmb() const { return ambulance; }
    bool getHosBeds() const { return beds; }
    bool getHosOpthr() const { return oprTheater; }
    qint64 getHosRating() const { return rating; }
    const QString& getHosDept() const { return dept; }

private:
    qint64 id;
    QString name;
    QString address;
    QString website;
    qint64 phone;
    QString imgUrl;
    double latitude;
    double longitude;
    bool pharamacy;
    bool ambulance;
    bool beds;
    bool oprTheater;
    qint64 rating;
    QString dept;
};
