#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

// The checks Save runs on the six fixed fields, in their order.
class ProfileChecker
{
    Q_DECLARE_TR_FUNCTIONS(ProfileChecker)

public:
    static QString firstNameLength() { return tr("First Name: should be between 2 and 25 "); }
    static QString firstNameChars() { return tr("First Name: contains invalid chars  "); }
    static QString lastNameLength() { return tr("Last Name: should be between 2 and 25 "); }
    static QString lastNameChars() { return tr("Last Name: contains invalid chars  "); }
    static QString emailPrefix() { return tr("Email :"); }
    static QString mobileInvalid() { return tr("Mobile :Invalid Mobile Number "); }
    static QString addressLength() { return tr("Address: should have atleast 10 characters "); }
    static QString addressChars() { return tr("Address: contains invalid chars  "); }
    static QString radiusInvalid()
    {
        return tr("Search Radius :Your entry is invalid .It should be between 1 and 999 ");
    }

    // values: first name, last name, e-mail, mobile, address, search radius. The message of
    // the first check that fails, or nothing when all pass.
    static std::optional<QString> firstFailure(const QStringList& values);
};
