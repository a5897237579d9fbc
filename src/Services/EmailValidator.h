#pragma once

#include <QString>
#include <optional>

// Our own check of an e-mail address in the everyday form name@domain.tld: Qt has none.
// Quoted names and bracketed IP domains are not accepted; the field counts as required.
class EmailValidator
{
public:
    static inline const QString requiredMessage = QStringLiteral("This field is required.");
    static inline const QString missingAtMessage
        = QStringLiteral("An at sign (@) is missing in your e-mail address.");
    static inline const QString manyAtMessage
        = QStringLiteral("Your e-mail address has more than one at sign (@).");
    static inline const QString missingNameMessage
        = QStringLiteral("The name before the at sign (@) is missing.");
    static inline const QString invalidCharsMessage
        = QStringLiteral("Your e-mail address contains invalid characters.");
    static inline const QString badNameMessage = QStringLiteral(
        "The name before the at sign (@) cannot begin or end with a dot or hold two dots in a row.");
    static inline const QString missingDomainMessage
        = QStringLiteral("The domain after the at sign (@) is missing.");
    static inline const QString dotlessDomainMessage
        = QStringLiteral("The domain in your e-mail address is missing a dot (.).");
    static inline const QString badDomainMessage
        = QStringLiteral("The domain in your e-mail address is incorrectly formatted.");
    static inline const QString tooLongMessage = QStringLiteral("Your e-mail address is too long.");

    // The reason the address is not accepted, or nothing when it is.
    static std::optional<QString> problem(const QString& address);
};
