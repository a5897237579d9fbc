/*
 * Checks that EmailValidator::problem returns nothing for a good address and the one fitting
 * message for a bad one. Two data functions hold the addresses, and the test paired with each runs
 * once per row. Many bad addresses differ from a good one in a single detail, and where one has
 * several faults its row also fixes which message wins.
 */
#include "Services/EmailValidator.h"

#include <QTest>

class TestEmailValidator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsEverydayAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("name and domain") << "joe.smith@example.com";
        QTest::newRow("plus tag and digits") << "joe+offers2@mail.example.co.in";
        QTest::newRow("hyphen inside a domain label") << "a@my-clinic.example";
        QTest::newRow("capitals") << "Joe.Smith@Example.COM";
        // The underscore is allowed before the at sign, while a row of the other test refuses it
        // in the domain, so the two parts have separate character sets.
        QTest::newRow("marks allowed in the name") << "o'neil_#1!{x}~@example.org";
        // The longest name accepted; the other test refuses one of 65 characters, so the limit
        // sits exactly between them.
        QTest::newRow("name of 64 characters") << QString(64, u'a') + QStringLiteral("@ex.com");
    }
    void acceptsEverydayAddresses()
    {
        QFETCH(QString, address);
        QCOMPARE(EmailValidator::problem(address), std::nullopt);
    }

    // Messages come from the validator's own functions, so a change of wording there does not
    // break these rows, but a change in which fault is reported does.
    void namesEachWayAnAddressIsWrong_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << EmailValidator::requiredMessage();
        QTest::newRow("no at sign")
            << "joe.smith.example.com" << EmailValidator::missingAtMessage();
        QTest::newRow("two at signs") << "joe@smith@example.com" << EmailValidator::manyAtMessage();
        QTest::newRow("nothing before the at sign")
            << "@example.com" << EmailValidator::missingNameMessage();
        QTest::newRow("blank in the name")
            << "joe smith@example.com" << EmailValidator::invalidCharsMessage();
        // The address is judged as given: a blank at the end is a fault and is not trimmed away.
        QTest::newRow("trailing blank")
            << "joe@example.com " << EmailValidator::invalidCharsMessage();
        // This domain also lacks a dot, so the row requires that bad characters be reported ahead
        // of the missing dot.
        QTest::newRow("comma in the domain")
            << "joe@example,com" << EmailValidator::invalidCharsMessage();
        QTest::newRow("underscore in the domain")
            << "joe@my_clinic.com" << EmailValidator::invalidCharsMessage();
        QTest::newRow("letter outside ASCII")
            << QStringLiteral("jos\u00e9@example.com") << EmailValidator::invalidCharsMessage();
        QTest::newRow("name ending in a dot")
            << "joe.@example.com" << EmailValidator::badNameMessage();
        QTest::newRow("name starting with a dot")
            << ".joe@example.com" << EmailValidator::badNameMessage();
        QTest::newRow("two dots in the name")
            << "joe..smith@example.com" << EmailValidator::badNameMessage();
        QTest::newRow("nothing after the at sign")
            << "joe@" << EmailValidator::missingDomainMessage();
        QTest::newRow("domain without a dot")
            << "joe@localhost" << EmailValidator::dotlessDomainMessage();
        QTest::newRow("two dots in the domain")
            << "joe@example..com" << EmailValidator::badDomainMessage();
        QTest::newRow("domain ending in a dot")
            << "joe@example.com." << EmailValidator::badDomainMessage();
        QTest::newRow("domain starting with a dot")
            << "joe@.example.com" << EmailValidator::badDomainMessage();
        QTest::newRow("label starting with a hyphen")
            << "joe@-example.com" << EmailValidator::badDomainMessage();
        QTest::newRow("label ending in a hyphen")
            << "joe@example-.com" << EmailValidator::badDomainMessage();
        QTest::newRow("top-level label ending in a hyphen")
            << "joe@example.co-" << EmailValidator::badDomainMessage();
        // In many regular expression dialects a closing $ also matches before a final line break,
        // so a pattern ending that way would accept this address.
        QTest::newRow("final line break") << "joe@example.com\n"
                                          << EmailValidator::invalidCharsMessage();
        QTest::newRow("one-letter top-level domain")
            << "joe@example.c" << EmailValidator::badDomainMessage();
        QTest::newRow("digits in the top-level domain")
            << "joe@example.c0m" << EmailValidator::badDomainMessage();
        // The whole address has only 72 characters, so the label's own length is the fault, and it
        // counts as a bad domain, not as an address that is too long.
        QTest::newRow("domain label of 64 characters") << QStringLiteral("joe@") + QString(64, u'a')
                + QStringLiteral(".com") << EmailValidator::badDomainMessage();
        QTest::newRow("name of 65 characters") << QString(65, u'a') + QStringLiteral("@example.com")
                                               << EmailValidator::tooLongMessage();
        // 3 + 1 for the name and at sign, 4 * 61 for the labels, 3 dots between them and 4 for the
        // ending make 255. Each label is shorter than the refused 64, which leaves the total as
        // the only fault.
        QTest::newRow("address of 255 characters") << QStringLiteral("joe@") + QString(61, u'a')
                + QStringLiteral(".") + QString(61, u'b') + QStringLiteral(".") + QString(61, u'c')
                + QStringLiteral(".") + QString(61, u'd')
                + QStringLiteral(".com") << EmailValidator::tooLongMessage();
    }
    void namesEachWayAnAddressIsWrong()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        // Wrapping the message in an optional makes an accepted address, which yields an empty
        // optional, fail the comparison too.
        QCOMPARE(EmailValidator::problem(address), std::optional<QString>(message));
    }
};

QTEST_APPLESS_MAIN(TestEmailValidator)
#include "tst_emailvalidator.moc"
