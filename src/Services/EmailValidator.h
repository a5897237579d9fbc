#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

// Our own check of an e-mail address in the everyday form name@domain.tld: Qt has none.
// Quoted names and bracketed IP domains are not accepted; the field counts as required.
class EmailValidator
{
    Q_DECLARE_TR_FUNCTIONS(EmailValidator)

public:
    static QString requiredMessage() { return tr("This field is required."); }
    static QString missingAtMessage()
    {
        return tr("An at sign (@) is missing in your e-mail address.");
    }
    static QString manyAtMessage()
    {
        return tr("Your e-mail address has more than one at sign (@).");
    }
    static QString missingNameMessage()
    {
        return tr("The name before the at sign (@) is missing.");
    }
    static QString invalidCharsMessage()
    {
        return tr("Your e-mail address contains invalid characters.");
    }
    static QString badNameMessage()
    {
        return tr(
            "The name before the at sign (@) cannot begin or end with a dot or hold two dots in a row.");
    }
    static QString missingDomainMessage()
    {
        return tr("The domain after the at sign (@) is missing.");
    }
    static QString dotlessDomainMessage()
    {
        return tr("The domain in your e-mail address is missing a dot (.).");
    }
    static QString badDomainMessage()
    {
        return tr("The domain in your e-mail address is incorrectly formatted.");
    }
    static QString tooLongMessage() { return tr("Your e-mail address is too long."); }

    // The reason the address is not accepted, or nothing when it is.
    static std::optional<QString> problem(const QString& address);
};
