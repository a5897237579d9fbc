#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The checks Save runs on the six fixed fields, in their order.
class ProfileChecker
{
public:
    static inline const QString firstNameLength
        = QStringLiteral("First Name: should be between 2 and 25 ");
    static inline const QString firstNameChars
        = QStringLiteral("First Name: contains invalid chars  ");
    static inline const QString lastNameLength
        = QStringLiteral("Last Name: should be between 2 and 25 ");
    static inline const QString lastNameChars
        = QStringLiteral("Last Name: contains invalid chars  ");
    static inline const QString emailPrefix = QStringLiteral("Email :");
    static inline const QString mobileInvalid = QStringLiteral("Mobile :Invalid Mobile Number ");
    static inline const QString addressLength
        = QStringLiteral("Address: should have atleast 10 characters ");
    static inline const QString addressChars = QStringLiteral("Address: contains invalid chars  ");
    static inline const QString radiusInvalid
        = QStringLiteral("Search Radius :Your entry is invalid .It should be between 1 and 999 ");

    // values: first name, last name, e-mail, mobile, address, search radius. The message of
    // the first check that fails, or nothing when all pass.
    static std::optional<QString> firstFailure(const QStringList& values);
};
