#pragma once

#include <QString>

// The texts of every link handed to the system.
class Links
{
public:
    // Shortest decimal that reads back as the same double, plain notation; "NaN" when unset.
    static QString numberText(double value);

    static QString sms();
    static QString mail();
    // "tel:" with the given number, or bare "tel:" for an empty dialler.
    static QString telephone(const QString& number = {});
    static QString contactTelephone();
    // Without a known start (either coordinate NaN) the link names only the destination.
    static QString directions(
        double fromLatitude, double fromLongitude, double toLatitude, double toLongitude);
    // "http://" and the host, or an empty text when host is not a bare host name: the
    // directory's text may not choose a scheme, a user, a port or a path.
    static QString website(const QString& host);
    // Each parameter value is percent-encoded so that no name can add or cut parameters.
    static QString booking(
        const QString& dept, const QString& hospitalName, const QString& userName);
};
