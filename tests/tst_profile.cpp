/*
 * Drives the settings form by clicking and typing in its widgets, then compares the alert it shows
 * and the rows it leaves in the profile table. A case may first put its own rows in with
 * storeProfile; it must then start the shell through one of the opening helpers before form(), tap
 * and the text readers have a view to work on. What was saved is read back from the database file
 * and not from the form, so a form that shows one thing and stores another is caught. Rows are
 * compared as ordered lists, the six fixed keys first and free fields from index 6 on.
 */
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Services/EmailValidator.h"
#include "Services/ProfileChecker.h"
#include "Services/UserProfileView.h"
#include "Vantel.h"
#include "Views/ListView.h"
#include "Views/PrefView.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

namespace {
// The column order matters: rowsOf takes the key from position 0 and the value from position 1.
// There is no ORDER BY, so the list comparisons rest on SQLite returning the rows in the order
// they were inserted.
const QString profileQuery = QStringLiteral("SELECT key, value FROM profile");

// The position in this list is the field number used throughout: 0 is the first name, 3 the
// mobile, 5 the radius, and textInputs is indexed the same way. The star is part of the stored
// key.
const QStringList fixedKeys = {
    QStringLiteral("*First Name"),
    QStringLiteral("*Last Name"),
    QStringLiteral("*Email"),
    QStringLiteral("*Mobile"),
    QStringLiteral("*Address"),
    QStringLiteral("*Search Radius"),
};

// A NULL column turns into an empty string here, so the comparisons cannot tell a missing value
// from an empty one.
QList<ProfileRow> rowsOf(const QList<QVariantList>& raw)
{
    QList<ProfileRow> rows;
    for (const QVariantList& row : raw)
        rows.append(ProfileRow {.key = row.value(0).toString(), .value = row.value(1).toString()});
    return rows;
}

// Gives a list and not a bare row, so that it can be appended with + to the result of withValues.
QList<ProfileRow> one(const QString& key, const QString& value)
{
    return {ProfileRow {.key = key, .value = value}};
}

// Pairs values with fixedKeys by position, so it needs at least six of them: at() asserts on a
// shorter list, and a seventh value would be ignored.
QList<ProfileRow> withValues(const QStringList& values)
{
    QList<ProfileRow> rows;
    for (qsizetype i = 0; i < fixedKeys.size(); ++i)
        rows.append(ProfileRow {.key = fixedKeys.at(i), .value = values.at(i)});
    return rows;
}

// Each of these passes the check of its own field, so a case that spoils one field sees the
// message of that field alone.
const QStringList storedValues = {
    QStringLiteral("Anna"),
    QStringLiteral("Rao"),
    QStringLiteral("anna.rao@example.org"),
    QStringLiteral("9876543210"),
    QStringLiteral("12 Lake Road, Jayanagar"),
    QStringLiteral("150"),
};
} // namespace

namespace QTest {
// QCOMPARE prints a differing row through this. QTest releases the text with delete[], so it must
// be a copy made by qstrdup and not a pointer into the temporary string. Both values go into one
// arg call, so a "%2" inside a key stays as it is.
template<> char* toString(const ProfileRow& row)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2)").arg(row.key, row.value)));
}
} // namespace QTest

// QObject has to be the first base, as moc requires. The shell, sensor and data members used below
// are inherited from ShellFixture.
class TestProfile : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every row of a data-driven case too, so no row starts from what
    // another one stored.
    void init()
    {
        beginCase();
        setUpShippedDatabase();
    }
    void cleanup() { endCase(); }

    void showsTheStoredProfileNotTheSamples()
    {
        storeProfile(withValues(storedValues) + one("Blood group", "O+"));
        openSettings();
        QCOMPARE(view()->title(), QStringLiteral("Settings"));
        QCOMPARE(labelTexts(), fixedKeys + QStringList {"Blood group"});
        QCOMPARE(inputTexts(), storedValues + QStringList {"O+"});
        for (int i = 0; i < 6; ++i)
            QCOMPARE(form()->textInputs.at(i)->placeholderText(), QString());
        // The blank at the end belongs to the expected text. Only the free field carries this
        // hint; the six fixed ones have none.
        QCOMPARE(
            form()->textInputs.at(6)->placeholderText(), QStringLiteral("Shouldn't be empty "));

        // Save without edits keeps what was stored.
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), QStringLiteral("Your data is successfully saved"));
        // The free row must survive the save as well, behind the fixed ones and in its old place.
        QCOMPARE(stored(), withValues(storedValues) + one("Blood group", "O+"));
    }

    void storedValuesAreShownAfterASave()
    {
        // No storeProfile here: the case starts from the rows of the shipped database. The
        // comparison with exactly six rows after the save also relies on that database holding no
        // free field.
        openSettings();
        const QStringList values = {
            "Meera", "Iyer", "meera@clinic.example", "+919812345678", "Flat 4, (Rose) Court", "35"};
        for (int i = 0; i < 6; ++i)
            enter(form()->textInputs.at(i), values.at(i));
        tap(QStringLiteral("saveButton"));
        QVERIFY(form()->alertWindow->isOpen());
        QCOMPARE(form()->alertWindow->title(), QStringLiteral("Alert Message"));
        QCOMPARE(alertText(), QStringLiteral("Your data is successfully saved"));
        // The form keeps what was typed.
        QCOMPARE(inputTexts(), values);
        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        QVERIFY(!form()->alertWindow->isOpen());
        QCOMPARE(stored(), withValues(values));

        // Leaving the tab and coming back checks the values on the form as it is shown again, not
        // merely as they were typed.
        tapTab(*shell, Vantel::listTab);
        tapTab(*shell, Vantel::settingsTab);
        QCOMPARE(inputTexts(), values);
    }

    // Each row gives a field number, the text typed there and the alert expected. The message is
    // also the verdict: a row that expects savedMessage expects its text to be stored, any other
    // row expects the table unchanged.
    void saveChecksEachFixedField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString saved = UserProfileView::savedMessage();

        // One letter and 26 are refused for their length while 25 pass. "Jo3" has an accepted
        // length, so it reaches the check of the characters.
        QTest::newRow("first name of one letter") << 0 << "J" << ProfileChecker::firstNameLength();
        QTest::newRow("first name of 25 letters") << 0 << QString(25, u'a') << saved;
        QTest::newRow("first name of 26 letters")
            << 0 << QString(26, u'a') << ProfileChecker::firstNameLength();
        QTest::newRow("first name of three with a digit")
            << 0 << "Jo3" << ProfileChecker::firstNameChars();
        QTest::newRow("first name with an accented letter")
            << 0 << QStringLiteral("Jos\u00e9") << ProfileChecker::firstNameChars();
        // Blanks count towards the length and are allowed characters, so three blanks are saved as
        // a first name, and two as a last name further down.
        QTest::newRow("first name of only blanks") << 0 << "   " << saved;
        QTest::newRow("first name of two words") << 0 << "Mary Ann" << saved;
        QTest::newRow("last name of one letter") << 1 << "S" << ProfileChecker::lastNameLength();
        QTest::newRow("last name of 25 letters") << 1 << QString(25, u'Z') << saved;
        QTest::newRow("last name of 26 letters")
            << 1 << QString(26, u'b') << ProfileChecker::lastNameLength();
        QTest::newRow("last name with a digit") << 1 << "Sm1th" << ProfileChecker::lastNameChars();
        QTest::newRow("last name of only blanks") << 1 << "  " << saved;

        // An e-mail alert is made of two parts, this prefix and the validator's own text, so each
        // refused address also shows which of the validator's rules spoke.
        const QString email = ProfileChecker::emailPrefix();
        QTest::newRow("valid e-mail") << 2 << "meera@clinic.example" << saved;
        QTest::newRow("e-mail without an at sign")
            << 2 << "meera.clinic.example" << email + EmailValidator::missingAtMessage();
        QTest::newRow("e-mail with two at signs")
            << 2 << "meera@home@clinic.example" << email + EmailValidator::manyAtMessage();
        QTest::newRow("e-mail with a blank")
            << 2 << "meera iyer@clinic.example" << email + EmailValidator::invalidCharsMessage();
        QTest::newRow("e-mail with a dotless domain")
            << 2 << "meera@clinic" << email + EmailValidator::dotlessDomainMessage();
        QTest::newRow("e-mail with a badly formed domain")
            << 2 << "meera@clinic..example" << email + EmailValidator::badDomainMessage();
        QTest::newRow("e-mail without a name")
            << 2 << "@clinic.example" << email + EmailValidator::missingNameMessage();

        // Accepted are ten digits, alone or after 91 or +91; a plus without the 91 is refused. Ten
        // zeros are refused alone and after +91, but accepted after 91, and these rows hold that
        // difference fast.
        const QString mobile = ProfileChecker::mobileInvalid();
        QTest::newRow("ten digits") << 3 << "9876543210" << saved;
        QTest::newRow("91 and ten digits") << 3 << "919876543210" << saved;
        QTest::newRow("+91 and ten digits") << 3 << "+919876543210" << saved;
        QTest::newRow("a plus and ten digits") << 3 << "+9876543210" << mobile;
        QTest::newRow("eleven digits") << 3 << "98765432101" << mobile;
        QTest::newRow("91 and ten zeros") << 3 << "910000000000" << saved;
        QTest::newRow("+91 and ten zeros") << 3 << "+910000000000" << mobile;
        QTest::newRow("ten zeros") << 3 << "0000000000" << mobile;
        QTest::newRow("digits with a blank") << 3 << "98765 43210" << mobile;
        QTest::newRow("nine digits") << 3 << "987654321" << mobile;

        // "12 Lake R" has nine characters with its blanks and "12 Lake Rd" has ten, so ten is the
        // smallest length accepted. The row of 300 shows that no upper limit applies up to there.
        QTest::newRow("address of nine valid characters")
            << 4 << "12 Lake R" << ProfileChecker::addressLength();
        QTest::newRow("address of ten characters") << 4 << "12 Lake Rd" << saved;
        QTest::newRow("address with a colon")
            << 4 << "Flat 4: Rose Court" << ProfileChecker::addressChars();
        QTest::newRow("address with a semicolon")
            << 4 << "Flat 4; Rose Court" << ProfileChecker::addressChars();
        QTest::newRow("address of 300 characters") << 4 << QString(300, u'x') << saved;
        // One row for each mark, so a failure names the mark at fault. The whole text is 14
        // characters long, which leaves the mark as the only thing that could be refused.
        for (const QChar mark : QStringLiteral("].#&',()[/-"))
            QTest::addRow("address with the mark %c", mark.toLatin1())
                << 4 << QStringLiteral("12 Lake Road %1").arg(mark) << saved;

        // A radius is a whole number from 1 to 999 written in plain digits: a leading zero, a
        // sign, a blank or a fraction is refused even where the number itself would be in range,
        // as in "012".
        const QString radius = ProfileChecker::radiusInvalid();
        QTest::newRow("radius 1") << 5 << "1" << saved;
        QTest::newRow("radius 999") << 5 << "999" << saved;
        QTest::newRow("radius 0") << 5 << "0" << radius;
        QTest::newRow("radius 012") << 5 << "012" << radius;
        QTest::newRow("radius 1000") << 5 << "1000" << radius;
        QTest::newRow("radius -5") << 5 << "-5" << radius;
        QTest::newRow("radius 5 and a blank") << 5 << "5 " << radius;
        QTest::newRow("radius with a fraction") << 5 << "12.5" << radius;
    }
    void saveChecksEachFixedField()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        storeProfile(withValues(storedValues));
        openSettingsNow();
        enter(form()->textInputs.at(field), text);
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), message);

        // The text is expected exactly as typed: "+919876543210" keeps its prefix in the table.
        // After a refusal such as "987654321" the old 9876543210 must still be there, and the
        // other five rows too.
        QStringList expected = storedValues;
        if (message == UserProfileView::savedMessage())
            expected[field] = text;
        QCOMPARE(stored(), withValues(expected));
    }

    // A paste or an input method can leave a final line break, which `$` lets through.
    void finalLineBreakIsRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("first name ending in a line break") << 0 << "Anna\n"
                                                           << ProfileChecker::firstNameChars();
        QTest::newRow("mobile ending in a line break") << 3 << "9876543210\n"
                                                       << ProfileChecker::mobileInvalid();
        QTest::newRow("address ending in a line break") << 4 << "12 Lake Road, Jayanagar\n"
                                                        << ProfileChecker::addressChars();
        QTest::newRow("search radius ending in a line break") << 5 << "150\n"
                                                              << ProfileChecker::radiusInvalid();
        QTest::newRow("last name ending in a carriage return")
            << 1 << "Rao\r" << ProfileChecker::lastNameChars();
        // This character and the full-width one in the next row are digits in Unicode but not
        // among 0 to 9, so a check that takes any Unicode digit would let them through.
        QTest::newRow("search radius with an Arabic-Indic digit")
            << 5 << QStringLiteral("1\u0665") << ProfileChecker::radiusInvalid();
        // Nine ASCII digits and a full-width zero make ten characters, so the length is right and
        // only the kind of digit can be refused.
        QTest::newRow("mobile with a full-width digit")
            << 3 << QStringLiteral("987654321\uff10") << ProfileChecker::mobileInvalid();
    }
    void finalLineBreakIsRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        storeProfile(withValues(storedValues));
        openSettingsNow();
        QLineEdit* edit = form()->textInputs.at(field);
        edit->setFocus();
        // With everything selected, the committed text replaces the old value instead of being
        // inserted into it.
        edit->selectAll();
        // Delivered whole, as an input method commits a pasted text.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        // Makes sure the line break really arrived in the field. Had the field dropped it, the
        // check on saving would see an ordinary valid text.
        QCOMPARE(edit->text(), text);
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), message);
        QCOMPARE(stored(), withValues(storedValues));
    }

    // Each check runs only when those before it passed: the first wrong field speaks.
    void firstWrongFieldIsNamed_data()
    {
        // Each row spoils two fields and expects the message of the one with the lower number.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        QStringList mailAndMobile = storedValues;
        mailAndMobile[2] = QStringLiteral("anna.example.org");
        mailAndMobile[3] = QStringLiteral("12345");
        QTest::newRow("e-mail and mobile both wrong")
            << mailAndMobile << ProfileChecker::emailPrefix() + EmailValidator::missingAtMessage();
        QStringList mobileAndRadius = storedValues;
        mobileAndRadius[3] = QStringLiteral("12345");
        mobileAndRadius[5] = QStringLiteral("0");
        QTest::newRow("mobile and radius both wrong")
            << mobileAndRadius << ProfileChecker::mobileInvalid();
        // "Lake: Rd 12" is 11 characters long, so the colon is all that is wrong with it. Field 1
        // comes before field 4, so the last name is the one reported.
        QStringList namesAndAddress = storedValues;
        namesAndAddress[1] = QStringLiteral("R4o");
        namesAndAddress[4] = QStringLiteral("Lake: Rd 12");
        QTest::newRow("last name and address both wrong")
            << namesAndAddress << ProfileChecker::lastNameChars();
    }
    void firstWrongFieldIsNamed()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        storeProfile(withValues(storedValues));
        openSettingsNow();
        for (int i = 0; i < 6; ++i)
            enter(form()->textInputs.at(i), values.at(i));
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), message);
        QCOMPARE(stored(), withValues(storedValues));
    }

    // A broken index of -1 means that no other field is spoiled. In the later rows the broken
    // field stands before the empty one and would fail its own check, yet the message about empty
    // fields is expected: all fields are looked at for emptiness before any is checked.
    void emptyFieldRuleWins_data()
    {
        QTest::addColumn<int>("emptied");
        QTest::addColumn<int>("broken");
        QTest::addColumn<QString>("brokenText");
        QTest::newRow("first name empty") << 0 << -1 << QString();
        QTest::newRow("e-mail empty") << 2 << -1 << QString();
        QTest::newRow("radius empty") << 5 << -1 << QString();
        QTest::newRow("radius empty after a one-letter first name") << 5 << 0 << "J";
        QTest::newRow("address empty after a bad mobile") << 4 << 3 << "12345";
        QTest::newRow("last name empty after a bad e-mail") << 1 << 2 << "nobody";
    }
    void emptyFieldRuleWins()
    {
        QFETCH(int, emptied);
        QFETCH(int, broken);
        QFETCH(QString, brokenText);
        storeProfile(withValues(storedValues));
        openSettingsNow();
        if (broken >= 0)
            enter(form()->textInputs.at(broken), brokenText);
        enter(form()->textInputs.at(emptied), QString());
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), QStringLiteral("All the fields should be filled"));
        QCOMPARE(stored(), withValues(storedValues));

        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        QVERIFY(!form()->alertWindow->isOpen());
        // Read from the label itself, because alertText() gives an empty string for any closed
        // alert and would prove nothing about the text having been cleared.
        QCOMPARE(form()->alertlabel->text(), QString());
    }

    // A field is added only by moreOk with both texts non-empty. A single blank is enough, as
    // nothing is trimmed.
    void moreAddsAFieldOnlyWithNameAndValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("added");
        QTest::newRow("name and value") << "Blood group"
                                        << "O+"
                                        << "moreOk" << true;
        QTest::newRow("name without a value") << "Blood group"
                                              << ""
                                              << "moreOk" << false;
        QTest::newRow("value without a name") << ""
                                              << "O+"
                                              << "moreOk" << false;
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "moreOk" << false;
        QTest::newRow("blanks count as content") << " "
                                                 << " "
                                                 << "moreOk" << true;
        QTest::newRow("cancelled") << "Blood group"
                                   << "O+"
                                   << "moreCancel" << false;
    }
    void moreAddsAFieldOnlyWithNameAndValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, button);
        QFETCH(bool, added);
        openSettings();
        const QList<ProfileRow> before = stored();
        tap(QStringLiteral("moreButton"));
        QVERIFY(form()->morePopup->isOpen());
        QCOMPARE(form()->morePopup->title(), QStringLiteral("Add more fields"));
        QCOMPARE(form()->MORE_textinput1->text(), QString());
        QCOMPARE(form()->MORE_textinput2->text(), QString());
        enter(form()->MORE_textinput1, name);
        enter(form()->MORE_textinput2, value);
        tapIn(form()->morePopup, button);
        QVERIFY(!form()->morePopup->isOpen());
        QVERIFY(!form()->alertWindow->isOpen());

        // The pop-up's OK stores the row by itself, without the form's save button, so the table
        // is compared right after the tap. A refused entry closes the pop-up without an alert and
        // changes nothing.
        const QList<ProfileRow> extra = added ? one(name, value) : QList<ProfileRow> {};
        QCOMPARE(stored(), before + extra);
        QCOMPARE(form()->labels.size(), 6 + extra.size());
        if (added) {
            QCOMPARE(form()->labels.last()->text(), name);
            QCOMPARE(form()->textInputs.last()->text(), value);
            // A field just added has no hint, unlike a free field read from the table when the
            // form opens.
            QCOMPARE(form()->textInputs.last()->placeholderText(), QString());
        }

        // The pop-up opens empty again.
        tap(QStringLiteral("moreButton"));
        // In the cancelled row both texts were typed and then dropped, so this also catches a
        // pop-up that empties itself only on OK.
        QCOMPARE(form()->MORE_textinput1->text(), QString());
        QCOMPARE(form()->MORE_textinput2->text(), QString());
    }

    void twoFreeFieldsOfTheSameNameAreBothKept()
    {
        openSettings();
        addField(QStringLiteral("Allergy"), QStringLiteral("Pollen"));
        addField(QStringLiteral("Allergy"), QStringLiteral("Dust"));
        const QList<ProfileRow> both = {{"Allergy", "Pollen"}, {"Allergy", "Dust"}};
        // Skips the six fixed rows, so the free ones are compared whatever the shipped values are.
        QCOMPARE(stored().mid(6), both);
        // The save writes the rows anew. If it went by key, one "Allergy" would overwrite the
        // other; eight rows must remain, six fixed and two free.
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::savedMessage());
        QCOMPARE(stored().size(), 8);
        QCOMPARE(stored().mid(6), both);

        tapTab(*shell, Vantel::listTab);
        tapTab(*shell, Vantel::settingsTab);
        QCOMPARE(labelTexts().mid(6), QStringList({"Allergy", "Allergy"}));
        QCOMPARE(inputTexts().mid(6), QStringList({"Pollen", "Dust"}));
    }

    void freeFieldAddedWithoutSaveIsStoredAndShownNextTime()
    {
        openSettings();
        const QList<ProfileRow> before = stored();
        enter(form()->textInputs.at(0), QStringLiteral("Unsaved"));
        addField(QStringLiteral("Insurer"), QStringLiteral("Star Health"));
        // Adding a free field must store that row alone: "Unsaved", still standing in the first
        // field, must not reach the table with it.
        QCOMPARE(stored(), before + one("Insurer", "Star Health"));

        tapTab(*shell, Vantel::listTab);
        tapTab(*shell, Vantel::settingsTab);
        QCOMPARE(labelTexts().last(), QStringLiteral("Insurer"));
        QCOMPARE(inputTexts().last(), QStringLiteral("Star Health"));
        // The edit that was not saved is gone.
        QCOMPARE(inputTexts().first(), before.first().value);
    }

    void freeFieldsGoThroughNoCheckAndShowTheirKeyAsItStands()
    {
        // A QLabel left to guess would take this text for rich text and show a bold word. Its
        // text() returns the markup either way, so the text format has to be checked as well.
        const QString markup = QStringLiteral("<b>Allergy</b>");
        storeProfile(withValues(storedValues) + one(markup, ""));
        openSettings();
        QLineEdit* free = form()->textInputs.at(6);
        QCOMPARE(free->text(), QString());
        QCOMPARE(free->placeholderText(), QStringLiteral("Shouldn't be empty "));
        QCOMPARE(form()->labels.at(6)->text(), markup);
        QCOMPARE(form()->labels.at(6)->textFormat(), Qt::PlainText);

        // The value is empty, yet the save succeeds: the rule that all fields be filled covers the
        // six fixed fields only.
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::savedMessage());
        QCOMPARE(stored(), withValues(storedValues) + one(markup, ""));
    }

    // Only the first row of a fixed key fills its field; a later namesake is a free field.
    void freeFieldNamedLikeAFixedOneKeepsItsOwnLine()
    {
        const QList<ProfileRow> rows = withValues(storedValues) + one("*Email", "other@example.org")
            + one("*First Name", "Zed");
        storeProfile(rows);
        openSettings();
        const QStringList freeKeys = {"*Email", "*First Name"};
        const QStringList freeValues = {"other@example.org", "Zed"};
        QCOMPARE(labelTexts(), fixedKeys + freeKeys);
        QCOMPARE(inputTexts(), storedValues + freeValues);
        // The hint shows that the second "*Email" is treated as a free field, although its key is
        // a fixed one.
        QCOMPARE(
            form()->textInputs.at(6)->placeholderText(), QStringLiteral("Shouldn't be empty "));

        // Each line has to be saved with its own value. Looking values up by key would give both
        // "*Email" rows the same address.
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::savedMessage());
        QCOMPARE(stored(), rows);
    }

    void cancelSelectsTheListTabAndStoresNothing()
    {
        openSettings();
        const QList<ProfileRow> before = stored();
        // Both edits are valid, so if cancel saved by mistake the table would differ from before.
        enter(form()->textInputs.at(0), QStringLiteral("Changed"));
        enter(form()->textInputs.at(5), QStringLiteral("5"));
        tap(QStringLiteral("cancelButton"));
        // The shell's index and the tab bar's are checked separately, so that one cannot move
        // without the other.
        QCOMPARE(shell->selectedIndex(), Vantel::listTab);
        QCOMPARE(shell->tabBar()->currentIndex(), Vantel::listTab);
        QVERIFY(qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView()));
        QCOMPARE(stored(), before);
    }

    void failedSaveLeavesTheStoredProfileAsItWas()
    {
        // The address is the fifth row written. RAISE(ABORT) undoes only the insert that fired the
        // trigger, so the delete and the first four inserts stay in force unless the save rolls
        // back its whole transaction.
        storeProfile(withValues(storedValues) + one("Blood group", "O+"));
        // The fifth insert of the save is refused, after the delete and four inserts.
        rawRows(data->dbPath(),
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON profile "
                           "WHEN NEW.value = '7 Refused Street' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QList<ProfileRow> before = stored();
        openSettings();
        enter(form()->textInputs.at(0), QStringLiteral("Meera"));
        enter(form()->textInputs.at(4), QStringLiteral("7 Refused Street"));
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::saveFailedMessage());
        QCOMPARE(stored(), before);
        QCOMPARE(inputTexts().first(), QStringLiteral("Meera"));

        // The connection is usable afterwards: a good save goes through.
        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        // The trigger is still in place, but its condition does not match this address. A
        // transaction left open by the failed save would show up here.
        enter(form()->textInputs.at(4), QStringLiteral("8 Open Street"));
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::savedMessage());
        QCOMPARE(stored().at(0).value, QStringLiteral("Meera"));
        QCOMPARE(stored().at(4).value, QStringLiteral("8 Open Street"));
        QCOMPARE(stored().size(), 7);
    }

    void savedRadiusTakesEffectAtTheNextStart()
    {
        openSettings();
        enter(form()->textInputs.at(5), QStringLiteral("10"));
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::savedMessage());
        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        tapTab(*shell, Vantel::listTab);
        // The new radius is in the table by now, yet the list still has the five hospitals of the
        // running session.
        QCOMPARE(ListView::listArray.size(), 5);

        // Imitates a restart within one process. Values such as disRadius and listArray belong to
        // their classes and outlive the shell, so without the reset the second start could show
        // what the first one left behind.
        shell.reset();
        sensor.reset();
        resetClassWideState();
        startListed();
        QCOMPARE(DistanceCalculator::disRadius, 10);
        // With a radius of 10 instead of the shipped one, a single hospital of the five remains.
        QCOMPARE(ListView::listArray.size(), 1);
        QCOMPARE(ListView::listArray.first().name(), QStringLiteral("Lotus Grove Hospital"));
    }

    void popUpTakesEveryTapWhileOpen()
    {
        openSettings();
        tap(QStringLiteral("moreButton"));
        QVERIFY(form()->morePopup->isOpen());
        tap(QStringLiteral("saveButton"));
        QVERIFY(!form()->alertWindow->isOpen());
        // The tab has to be tapped here: setSelectedIndex would pass the tab lock and change the
        // tab in spite of the pop-up.
        tapTab(*shell, Vantel::listTab);
        QCOMPARE(shell->selectedIndex(), Vantel::settingsTab);
        QVERIFY(form()->morePopup->isOpen());
        tapIn(form()->morePopup, QStringLiteral("moreCancel"));
        QVERIFY(!form()->morePopup->isOpen());
    }

    void focusedFieldIsScrolledIntoView()
    {
        // Ten notes behind the six fixed fields make 16 lines, too many for a window 420 high. The
        // size must be set before openSettings, which hands it to the shell.
        QList<ProfileRow> rows = withValues(storedValues);
        for (int i = 1; i <= 10; ++i)
            rows.append({QStringLiteral("Note %1").arg(i), QStringLiteral("text %1").arg(i)});
        storeProfile(rows);
        shellSize = QSize(480, 420);
        openSettings();
        QLineEdit* last = form()->textInputs.last();
        auto* viewport = form()->groupreturn()->findChild<QScrollArea*>()->viewport();
        // Brings the field's corner into the viewport's coordinates and asks for the whole field
        // to lie inside, so one that is cut off at the edge does not count as shown.
        const auto shown = [&] {
            const QRect where(last->mapTo(viewport, QPoint(0, 0)), last->size());
            return viewport->rect().contains(where);
        };
        // Without this the case would prove nothing, as a last field visible from the start needs
        // no scrolling.
        QVERIFY(!shown());
        last->setFocus(Qt::TabFocusReason);
        // Retried for a while, since the scrolling may come only after the event loop has run.
        QTRY_VERIFY(shown());
        QLineEdit* first = form()->textInputs.first();
        first->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(
            viewport->rect().contains(QRect(first->mapTo(viewport, QPoint(0, 0)), first->size())));
    }

    void unreadableProfileStoresNothingAndSaysSo()
    {
        // Before the list's start-up has opened the database, nothing can be read.
        DataBase::resetForTests();
        startShell({.size = QSize(), .listed = false});
        shell->setSelectedIndex(Vantel::settingsTab);
        QTRY_COMPARE(alertText(), UserProfileView::readFailedMessage());
        // With no fields on the form, a save would have nothing to put in place of the rows it
        // deletes. So both save and more must be refused with the same message.
        QVERIFY(form()->textInputs.isEmpty());
        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        tap(QStringLiteral("saveButton"));
        QCOMPARE(alertText(), UserProfileView::readFailedMessage());
        tapIn(form()->alertWindow, QStringLiteral("formAlertOk"));
        tap(QStringLiteral("moreButton"));
        QVERIFY(!form()->morePopup->isOpen());
        QCOMPARE(alertText(), UserProfileView::readFailedMessage());
    }

private:
    // Straight to the settings tab, as soon as the database is open (selecting a tab in code
    // passes the tab lock).
    void openSettingsNow()
    {
        startShell({.size = shellSize, .active = true, .listed = false});
        shell->setSelectedIndex(Vantel::settingsTab);
        QVERIFY(view());
    }
    void startListed() { startShell({.size = shellSize, .active = true}); }
    void openSettings()
    {
        startListed();
        tapTab(*shell, Vantel::settingsTab);
        QVERIFY(view());
    }
    // Gives null while the settings tab shows no PrefView, which is why the opening helpers verify
    // it before anything else uses form().
    PrefView* view() const
    {
        return qobject_cast<PrefView*>(shell->navigator(Vantel::settingsTab)->activeView());
    }
    // Looked up afresh on each call, so it follows the tab's current view. A field pointer taken
    // from it should not be kept across a change of tab.
    UserProfileView* form() const
    {
        PrefView* settings = view();
        Q_ASSERT(settings);
        return settings->userProfile;
    }
    // The name is the icon's object name, searched below the form's own group. A failed QVERIFY2
    // leaves only this helper, and the calling case runs on to its next check.
    void tap(const QString& button)
    {
        auto* icon = form()->groupreturn()->findChild<TapIcon*>(button);
        QVERIFY2(icon, qPrintable(button));
        QTest::mouseClick(icon, Qt::LeftButton);
    }
    void tapIn(QWidget* popup, const QString& button)
    {
        auto* icon = popup->findChild<TapIcon*>(button);
        QVERIFY2(icon, qPrintable(button));
        QTest::mouseClick(icon, Qt::LeftButton);
    }
    // Clears the field and types the text key by key, so an empty text just empties it. The
    // comparison at the end catches characters the field did not take, which would otherwise make
    // a case test another text than it names.
    static void enter(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            // Below 0x80 a character is the same in Latin-1, so it can be sent as a plain key; the
            // accented letter of "José" takes the other way.
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
                continue;
            }
            // Typed as a text event, as an input method delivers it.
            for (const auto action : {QTest::Press, QTest::Release})
                QTest::sendKeyEvent(action, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QCOMPARE(edit->text(), text);
    }
    // Needs a name and a value that are both non-empty: otherwise the pop-up closes just the same
    // and no field is added.
    void addField(const QString& name, const QString& value)
    {
        tap(QStringLiteral("moreButton"));
        enter(form()->MORE_textinput1, name);
        enter(form()->MORE_textinput2, value);
        tapIn(form()->morePopup, QStringLiteral("moreOk"));
        QVERIFY(!form()->morePopup->isOpen());
    }
    // A closed alert gives an empty string, so comparing with a message also proves that the alert
    // is open.
    QString alertText() const
    {
        return form()->alertWindow->isOpen() ? form()->alertlabel->text() : QString();
    }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (const QLabel* label : form()->labels)
            texts.append(label->text());
        return texts;
    }
    QStringList inputTexts() const
    {
        QStringList texts;
        for (const QLineEdit* edit : form()->textInputs)
            texts.append(edit->text());
        return texts;
    }
    QList<ProfileRow> stored() const { return rowsOf(rawRows(data->dbPath(), profileQuery)); }
    // Replaces the whole profile, in the order given. It is called before the shell starts, so
    // that the form finds these rows when it opens.
    static void storeProfile(const QList<ProfileRow>& rows)
    {
        DataBase db;
        db.delete_data();
        for (const ProfileRow& row : rows)
            db.insertProfileTable(row.key, row.value);
    }

    // One test object serves all the cases, so a size set in one case stays for those after it.
    QSize shellSize {1024, 768};
};

// The widgets need the QApplication that this macro creates. As the class with Q_OBJECT stands in
// a source file, its moc output has to be included below it.
QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
