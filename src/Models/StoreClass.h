#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One directory entry as imported, alive only between the import and its insert. Its texts are
// kept as the UTF-8 that is stored, half the bytes of a QString's, and so need no conversion on
// their way into the database.
class StoreClass
{
public:
    enum class Text { name, address, website, imgUrl, dept };

    StoreClass(qint64 id, const QString& name, const QString& address, const QString& website,
        qint64 phone, const QString& imgUrl, double latitude, double longitude, bool pharamacy,
        bool ambulance, bool beds, bool oprTheater, qint64 rating, const QString& dept);
    // The same from texts already in UTF-8 as a QString would give them back (valid, with no
    // leading byte order mark), as the import reads them.
    static StoreClass fromUtf8(qint64 id, QByteArray name, QByteArray address, QByteArray website,
        qint64 phone, QByteArray imgUrl, double latitude, double longitude, bool pharamacy,
        bool ambulance, bool beds, bool oprTheater, qint64 rating, QByteArray dept);

    qint64 getHosId() const { return id; }
    QString getHosName() const { return QString::fromUtf8(name); }
    QString getHosAddr() const { return QString::fromUtf8(address); }
    QString getHosUrl() const { return QString::fromUtf8(website); }
    qint64 getHosPh() const { return phone; }
    QString getHosImg() const { return QString::fromUtf8(imgUrl); }
    double getHosLat() const { return latitude; }
    double getHosLon() const { return longitude; }
    bool getHosPhr() const { return pharamacy; }
    bool getHosAmb() const { return ambulance; }
    bool getHosBeds() const { return beds; }
    bool getHosOpthr() const { return oprTheater; }
    qint64 getHosRating() const { return rating; }
    QString getHosDept() const { return QString::fromUtf8(dept); }
    // A text as it is stored.
    const QByteArray& utf8(Text text) const;

private:
    StoreClass() = default;

    qint64 id = 0;
    QByteArray name;
    QByteArray address;
    QByteArray website;
    qint64 phone = 0;
    QByteArray imgUrl;
    double latitude = 0;
    double longitude = 0;
    bool pharamacy = false;
    bool ambulance = false;
    bool beds = false;
    bool oprTheater = false;
    qint64 rating = 0;
    QByteArray dept;
};
