/*
 * Runs the app under C, English, Hindi and Kannada and compares what its widgets show with tables
 * of expected texts. languages() pairs each language code with its Shown table, and the slots that
 * use it call speak() first and startShell() after, so that the widgets are built with the
 * translation already in place. Other slots need no shell: they check how a language is chosen
 * from the system's list, the option or the environment, and that the translation files keep their
 * placeholders. An installed translation outlives a slot, so cleanup() takes it out again.
 */
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "BuildSettings.h"
#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/Translations.h"
#include "Services/Settings.h"
#include "Services/UserProfileView.h"
#include "Vantel.h"
#include "Views/FavView.h"
#include "Views/ListView.h"
#include "Views/PrefView.h"
#include "Views/SearchView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {
// What a screen shows in one language; "C" installs nothing, as a test run under C does.
struct Shown
{
    // In the order of the tab bar, since theShellSpeaks() indexes it with Vantel::listTab; that
    // entry is also the expected title of the list screen.
    QStringList tabs;
    QString alertTitle;
    QString alertOk;
    // The alert shown at the start when the location sensor is muted.
    QString muted;
    QString mapTitle;
    QString favouritesTitle;
    QString settingsTitle;
    QString searchTitle;
    QString noMatch;
    // In the order of the form's fields, asterisk included.
    QStringList formLabels;
    QString firstNameTooShort;
    QString saved;
    // The complete sentence for a stored search radius of 5.
    QString nothingWithinFiveKm;
};

// Serves both the "C" and the "en" row, so the English translation must give exactly the source
// texts. Initialisers have to follow the order of the fields in Shown. The space at the end of
// firstNameTooShort is part of the compared text.
const Shown english {
    .tabs = {QStringLiteral("Hospitals"), QStringLiteral("Map"), QStringLiteral("Favourites"),
        QStringLiteral("Settings")},
    .alertTitle = QStringLiteral("Alert!"),
    .alertOk = QStringLiteral("Ok"),
    .muted = QStringLiteral("Please enable the GPS in phone settings."),
    .mapTitle = QStringLiteral("Locate Hospital"),
    .favouritesTitle = QStringLiteral("Favourites"),
    .settingsTitle = QStringLiteral("Settings"),
    .searchTitle = QStringLiteral("SearchView"),
    .noMatch = QStringLiteral("No match found"),
    .formLabels
    = {QStringLiteral("*First Name"), QStringLiteral("*Last Name"), QStringLiteral("*Email"),
        QStringLiteral("*Mobile"), QStringLiteral("*Address"), QStringLiteral("*Search Radius")},
    .firstNameTooShort = QStringLiteral("First Name: should be between 2 and 25 "),
    .saved = QStringLiteral("Your data is successfully saved"),
    .nothingWithinFiveKm = QStringLiteral(
        "No hospital lies within 5 km. To look further, raise the search radius in the Settings "
        "tab."),
};

// Texts are compared character by character, so the closing space of firstNameTooShort and the
// Latin digits and "GPS" inside the Hindi sentences have to stay as they are.
const Shown hindi {
    .tabs = {QStringLiteral("अस्पताल"), QStringLiteral("नक्शा"), QStringLiteral("पसंदीदा"),
        QStringLiteral("सेटिंग")},
    .alertTitle = QStringLiteral("ध्यान दें!"),
    .alertOk = QStringLiteral("ठीक है"),
    .muted = QStringLiteral("कृपया फ़ोन की सेटिंग में GPS चालू करें।"),
    .mapTitle = QStringLiteral("अस्पताल ढूँढें"),
    .favouritesTitle = QStringLiteral("पसंदीदा"),
    .settingsTitle = QStringLiteral("सेटिंग"),
    .searchTitle = QStringLiteral("खोज"),
    .noMatch = QStringLiteral("कोई अस्पताल नहीं मिला"),
    .formLabels = {QStringLiteral("*पहला नाम"), QStringLiteral("*उपनाम"), QStringLiteral("*ईमेल"),
        QStringLiteral("*मोबाइल"), QStringLiteral("*पता"), QStringLiteral("*खोज का दायरा")},
    .firstNameTooShort = QStringLiteral("पहला नाम: 2 से 25 अक्षरों के बीच होना चाहिए "),
    .saved = QStringLiteral("आपकी जानकारी सहेज ली गई है"),
    .nothingWithinFiveKm
    = QStringLiteral("5 किमी के अंदर कोई अस्पताल नहीं है। और दूर तक देखने के लिए, सेटिंग टैब में खोज का दायरा "
                     "बढ़ाएँ।"),
};

// Some words here, such as the one for settings, hold an invisible zero-width non-joiner. Retyped
// without it, the text would no longer compare equal.
const Shown kannada {
    .tabs = {QStringLiteral("ಆಸ್ಪತ್ರೆಗಳು"), QStringLiteral("ನಕ್ಷೆ"), QStringLiteral("ಮೆಚ್ಚಿನವು"),
        QStringLiteral("ಸೆಟ್ಟಿಂಗ್‌ಗಳು")},
    .alertTitle = QStringLiteral("ಗಮನಿಸಿ!"),
    .alertOk = QStringLiteral("ಸರಿ"),
    .muted = QStringLiteral(
        "ದಯವಿಟ್ಟು ಫೋನ್ ಸೆಟ್ಟಿಂಗ್‌ಗಳಲ್ಲಿ GPS ಆನ್ ಮಾಡಿ."),
    .mapTitle = QStringLiteral("ಆಸ್ಪತ್ರೆಯನ್ನು ಹುಡುಕಿ"),
    .favouritesTitle = QStringLiteral("ಮೆಚ್ಚಿನವು"),
    .settingsTitle = QStringLiteral("ಸೆಟ್ಟಿಂಗ್‌ಗಳು"),
    .searchTitle = QStringLiteral("ಹುಡುಕಾಟ"),
    .noMatch = QStringLiteral("ಯಾವುದೇ ಆಸ್ಪತ್ರೆ ಸಿಗಲಿಲ್ಲ"),
    .formLabels
    = {QStringLiteral("*ಮೊದಲ ಹೆಸರು"), QStringLiteral("*ಕೊನೆಯ ಹೆಸರು"), QStringLiteral("*ಇಮೇಲ್"),
        QStringLiteral("*ಮೊಬೈಲ್"), QStringLiteral("*ವಿಳಾಸ"), QStringLiteral("*ಹುಡುಕಾಟದ ವ್ಯಾಪ್ತಿ")},
    .firstNameTooShort = QStringLiteral("ಮೊದಲ ಹೆಸರು: 2 ರಿಂದ 25 ಅಕ್ಷರಗಳ ನಡುವೆ ಇರಬೇಕು "),
    .saved = QStringLiteral("ನಿಮ್ಮ ಮಾಹಿತಿಯನ್ನು ಯಶಸ್ವಿಯಾಗಿ ಉಳಿಸಲಾಗಿದೆ"),
    .nothingWithinFiveKm = QStringLiteral(
        "5 ಕಿ.ಮೀ. ಒಳಗೆ ಯಾವುದೇ ಆಸ್ಪತ್ರೆ ಇಲ್ಲ. ಇನ್ನೂ ದೂರ ಹುಡುಕಲು, ಸೆಟ್ಟಿಂಗ್‌ಗಳು ಟ್ಯಾಬ್‌ನಲ್ಲಿ ಹುಡುಕಾಟದ "
        "ವ್ಯಾಪ್ತಿಯನ್ನು ಹೆಚ್ಚಿಸಿ."),
};

// Marks the run without any translation; speak() never hands it to Translations::install().
const QString sourceLanguageOnly = QStringLiteral("C");

// Call this before startShell(), as the slots do. A language that cannot be installed fails the
// test here, but the QVERIFY returns only from this function.
void speak(const QString& language)
{
    if (language == sourceLanguageOnly)
        Translations::uninstall();
    else
        QVERIFY(Translations::install(language));
}

// The %1, %L2 ... of a text, sorted.
QStringList placeholders(const QString& text)
{
    // Takes one digit after the percent sign, with or without the L: "%1 of %L2" gives "%1" and
    // "%L2". A marker used twice is listed twice, so the number of uses counts too.
    static const QRegularExpression marker(QStringLiteral("%L?[0-9]"));
    QStringList found;
    for (const QRegularExpressionMatch& match : marker.globalMatch(text))
        found.append(match.captured());
    // Another language may need the values in another order, so only the set of markers is
    // compared, not their sequence.
    found.sort();
    return found;
}
} // namespace

// Lets QTest carry a Shown in a data column. It has to stand at global scope, after the type and
// before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Shown)

// The app in the language it is asked to speak: what the widgets show, what is stored whatever
// the language, and how numbers are written.
class TestLanguage : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // The shell is not started here, because each slot has to choose its language first.
    void init() { beginCase(); }
    void cleanup()
    {
        // The fixture is taken down while the translation is still installed. QTest runs cleanup()
        // after a failed row as well, so no language leaks into the next one.
        endCase();
        Translations::uninstall();
    }

    void theAppSpeaksEnglishHindiAndKannada()
    {
        QCOMPARE(Translations::available(),
            QStringList({QStringLiteral("en"), QStringLiteral("hi"), QStringLiteral("kn")}));
    }

    // Each list stands in the user's order of preference. With "de-DE", "kn-IN" the first has no
    // translation and is skipped, and the second is cut down to "kn". Region and script parts do
    // not matter, and a list without a match falls back to "en".
    void theSystemsFirstSpokenLanguageIsChosen_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Hindi first") << QStringList {QStringLiteral("hi-IN"),
            QStringLiteral("en-US")} << QStringLiteral("hi");
        QTest::newRow("an unspoken language is passed over") << QStringList {
            QStringLiteral("de-DE"), QStringLiteral("kn-IN")} << QStringLiteral("kn");
        QTest::newRow("English before Hindi")
            << QStringList {QStringLiteral("en-GB"), QStringLiteral("hi")} << QStringLiteral("en");
        QTest::newRow("a bare language code")
            << QStringList {QStringLiteral("kn")} << QStringLiteral("kn");
        QTest::newRow("a written form of Hindi")
            << QStringList {QStringLiteral("hi-Latn-IN")} << QStringLiteral("hi");
        QTest::newRow("nothing spoken gives English")
            << QStringList {QStringLiteral("de-DE"), QStringLiteral("fr")} << QStringLiteral("en");
        QTest::newRow("the C locale gives English")
            << QStringList {QStringLiteral("C")} << QStringLiteral("en");
    }
    void theSystemsFirstSpokenLanguageIsChosen()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, chosen);
        QCOMPARE(Translations::choose(uiLanguages), chosen);
    }

    // The environment is passed in as an object, so the variables of the test process are left
    // alone. It says "kn" throughout: alone it wins, with "--language hi" the option wins.
    void theLanguageOptionWinsAndAnUnspokenOneIsRefused()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("VANTEL_LANGUAGE"), QStringLiteral("kn"));
        const QStringList program {QStringLiteral("vantel")};
        QCOMPARE(Settings::fromArguments(program, environment).language, QStringLiteral("kn"));
        QCOMPARE(Settings::fromArguments(
                     program + QStringList {QStringLiteral("--language"), QStringLiteral("hi")},
                     environment)
                     .language,
            QStringLiteral("hi"));
        // With neither option nor variable the language is empty, not "en"; the setting records
        // that nobody chose.
        QCOMPARE(Settings::fromArguments(program, {}).language, QString());
        // The environment still offers a valid "kn", yet a wrong option must be refused and not
        // quietly replaced by it. This also covers the form with an equals sign.
        try {
            Settings::fromArguments(
                program + QStringList {QStringLiteral("--language=ta")}, environment);
            QFAIL("an unspoken language was taken");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString::fromStdString(error.what()),
                QStringLiteral("--language: no translation for \"ta\"; use en, hi, kn"));
        }
    }

    void theShellSpeaks_data() { languages(); }
    // Starts with a muted sensor to get the location alert and reads its texts. Then it grants a
    // position so that the start can finish, and visits the other tabs for their titles.
    void theShellSpeaks()
    {
        QFETCH(QString, language);
        QFETCH(Shown, shown);
        speak(language);
        startShell({.supported = true, .muted = true, .listed = false});
        QTRY_COMPARE_WITH_TIMEOUT(openAlertMessage(*shell), shown.muted, waitTimeoutMs);
        QCOMPARE(shell->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), shown.alertTitle);
        QCOMPARE(shell->findChild<QPushButton*>(QStringLiteral("alertOk"))->text(), shown.alertOk);
        closeAlert();
        sensor->grant(12.9969291, 77.536892);
        // During the start the shell stays on the list tab, so the tabs are tapped only after
        // Vantel::sts has turned true.
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);

        QStringList tabs;
        for (int i = 0; i < shell->tabBar()->count(); ++i)
            tabs.append(shell->tabBar()->tabText(i));
        QCOMPARE(tabs, shown.tabs);
        QCOMPARE(listView()->title(), shown.tabs.at(Vantel::listTab));
        // The list tab is missing because its title has just been compared.
        const QList<std::pair<int, QString>> titled {{Vantel::mapTab, shown.mapTitle},
            {Vantel::favouritesTab, shown.favouritesTitle},
            {Vantel::settingsTab, shown.settingsTitle}};
        for (const auto& [tab, title] : titled) {
            tapTab(*shell, tab);
            // The map, too, says that location is off.
            closeAlert();
            // Stops the slot before a missing view is dereferenced, and names the title that was
            // expected.
            QVERIFY2(shell->navigator(tab)->activeView(), qPrintable(title));
            QCOMPARE(shell->navigator(tab)->activeView()->title(), title);
        }
    }

    void aMissedSearchSaysSo_data() { languages(); }
    // Two buttons are called "searchButton": the one on the list opens the search screen, the one
    // on that screen starts the search. Looking each up under its own view picks the right one.
    void aMissedSearchSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(Shown, shown);
        speak(language);
        startShell({.sensor = false});
        QTest::mouseClick(
            listView()->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
        auto* search = qobject_cast<SearchView*>(shell->navigator(Vantel::listTab)->activeView());
        QVERIFY(search);
        QCOMPARE(search->title(), shown.searchTitle);
        search->ac1->setText(QStringLiteral("zzz"));
        QTest::mouseClick(
            search->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
        // Polled, because the answer to the search may come after the click has returned.
        QTRY_COMPARE_WITH_TIMEOUT(openAlertMessage(*search), shown.noMatch, waitTimeoutMs);
    }

    // The labels and messages follow the language; the stored keys stay the fixed English ones.
    void theProfileFormSpeaksAndStoresTheFixedKeys_data() { languages(); }
    // Saves twice: "A" is one letter short of the minimum of two and gives the error, "Asha" is
    // accepted. The database is then read directly, past the translated form, to see which keys
    // were written.
    void theProfileFormSpeaksAndStoresTheFixedKeys()
    {
        QFETCH(QString, language);
        QFETCH(Shown, shown);
        speak(language);
        startShell();
        tapTab(*shell, Vantel::settingsTab);
        auto* settings
            = qobject_cast<PrefView*>(shell->navigator(Vantel::settingsTab)->activeView());
        QVERIFY(settings);
        UserProfileView* form = settings->userProfile;
        QStringList labels;
        for (const QLabel* label : form->labels)
            labels.append(label->text());
        QCOMPARE(labels, shown.formLabels);

        form->textInputs.at(0)->setText(QStringLiteral("A"));
        tapSave(form);
        QCOMPARE(form->alertlabel->text(), shown.firstNameTooShort);
        // The first alert has to be closed before the form is used again.
        form->closeAlertWindow();
        form->textInputs.at(0)->setText(QStringLiteral("Asha"));
        tapSave(form);
        QCOMPARE(form->alertlabel->text(), shown.saved);

        QStringList stored;
        for (const QVariantList& row :
            rawRows(data->dbPath(), QStringLiteral("SELECT key, value FROM profile")))
            stored.append(row.value(0).toString() + QLatin1Char('=') + row.value(1).toString());
        // Only the first name was edited; "Smith" is the value that was there before, and it must
        // survive the save.
        QCOMPARE(stored.mid(0, 2),
            QStringList({QStringLiteral("*First Name=Asha"), QStringLiteral("*Last Name=Smith")}));
        // Checked before at(5) below, which needs a sixth entry.
        QCOMPARE(stored.size(), 6);
        QVERIFY2(
            stored.at(5).startsWith(QStringLiteral("*Search Radius=")), qPrintable(stored.at(5)));
    }

    void theRadiusStandsInTheLanguagesSentence_data() { languages(); }
    void theRadiusStandsInTheLanguagesSentence()
    {
        QFETCH(QString, language);
        QFETCH(Shown, shown);
        speak(language);
        // The radius is written to the database before the shell starts, so that the list is built
        // with 5 km from the beginning and comes up empty.
        setUpShippedDatabase();
        setProfileValue(QStringLiteral("*Search Radius"), QStringLiteral("5"));
        startShell({.listed = false});
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QCOMPARE(listView()->findChild<QLabel*>(QStringLiteral("emptyState"))->text(),
            shown.nothingWithinFiveKm);
    }

    // The size limit of the directory file is written as the language's locale writes numbers:
    // Hindi groups the thousands, C does not.
    void aNumberInAMessageIsWrittenByTheLocale_data()
    {
        // The "en" row expects the same ungrouped number as "C", so only Hindi shows a separator
        // here.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << sourceLanguageOnly
                           << QStringLiteral(
                                  "The hospital directory file is larger than 1024 MB, "
                                  "the most Vantel reads, so no hospitals can be listed.");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral(
                                   "The hospital directory file is larger than 1024 MB, "
                                   "the most Vantel reads, so no hospitals can be listed.");
        QTest::newRow("hi") << QStringLiteral("hi")
                            << QStringLiteral(
                                   "अस्पतालों की सूची वाली फ़ाइल 1,024 MB से बड़ी है, जो Vantel के "
                                   "पढ़ने की सीमा है, इसलिए कोई अस्पताल नहीं दिखाया जा सकता।");
    }
    void aNumberInAMessageIsWrittenByTheLocale()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // The expected sentences contain the number 1024, so they fit only a build with that
        // limit.
        if (BuildSettings::directoryLimitMb != 1024)
            QSKIP("the directory limit of this build is not 1024 MB");
        // A file of holes: as large as the limit and a byte, without the disk space.
        const QString huge = QDir(data->path()).filePath(QStringLiteral("huge.xml"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Shifting by 20 turns MB into bytes: 1024 << 20 is 1,073,741,824, and the added byte
        // makes the file just too large.
        QVERIFY(file.resize((BuildSettings::directoryLimitMb << 20) + 1));
        file.close();
        speak(language);
        startShell({.directory = huge, .listed = false});
        QTRY_COMPARE_WITH_TIMEOUT(openAlertMessage(*shell), expected, waitTimeoutMs);
    }

    // Every entry of either file keeps the source text's %1, %L1 ...: a lost one would leave a
    // number or a file name out of the sentence.
    void everyTranslationKeepsItsPlaceholders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Hindi") << QStringLiteral("vantel_hi.ts");
        QTest::newRow("Kannada") << QStringLiteral("vantel_kn.ts");
    }
    // Walks through the XML of one translation file and compares each translation with the source
    // text read just before it.
    void everyTranslationKeepsItsPlaceholders()
    {
        QFETCH(QString, file);
        QFile ts(QDir(QStringLiteral(VANTEL_TRANSLATIONS_DIR)).filePath(file));
        QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
        QXmlStreamReader reader(&ts);
        QString source;
        int messages = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("source")) {
                // Kept until the translation element of the same message arrives, which follows
                // its source in the file.
                source = reader.readElementText();
            } else if (reader.name() == QLatin1String("translation")) {
                const QString translation = reader.readElementText();
                // An entry left without a translation fails here, and the source text tells which
                // one it is.
                QVERIFY2(!translation.isEmpty(), qPrintable(source));
                QCOMPARE(placeholders(translation), placeholders(source));
                ++messages;
            }
        }
        // atEnd() is also true after a parse error, so a broken file would otherwise look like one
        // read to its end.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // A file with no messages would pass the loop without a single comparison; this makes sure
        // that there was something to compare.
        QVERIFY(messages > 100);
    }

private:
    // Shared by four data functions. The column names must match the QFETCH variables language and
    // shown in the slots.
    static void languages()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Shown>("shown");
        QTest::newRow("C") << sourceLanguageOnly << english;
        QTest::newRow("en") << QStringLiteral("en") << english;
        QTest::newRow("hi") << QStringLiteral("hi") << hindi;
        QTest::newRow("kn") << QStringLiteral("kn") << kannada;
    }

    // The button is looked for under the widget that groupreturn() gives, not under the form
    // object itself.
    static void tapSave(UserProfileView* form)
    {
        QTest::mouseClick(
            form->groupreturn()->findChild<TapIcon*>(QStringLiteral("saveButton")), Qt::LeftButton);
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
