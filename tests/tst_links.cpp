/*
 * Checks the links the app builds for calls, messages, mail, directions, booking and hospital
 * websites, and what reaches the system when they are opened. Links makes the text,
 * LinkOpener::open() sends it on, and handlers registered with QDesktopServices put the resulting
 * URL into one shared catcher, where it is compared in its encoded form. Most checks are table
 * driven: a function ending in _data fills the rows, and Qt Test runs its partner once per row.
 * The URL handlers stay registered for the whole run, while the catcher's list, the opener and the
 * class-wide state are reset around each row.
 */
#include "BuildSettings.h"
#include "Platform/System/LinkOpener.h"
#include "Services/DataBase.h"
#include "Services/Links.h"
#include "TestSupport.h"
#include "Views/ListView.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <limits>

namespace {
// Stands in for the system's handlers and keeps every URL handed to them.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // One entry per delivery, so its size also shows a link that was delivered twice or not at
    // all.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this by the name given as text in initTestCase(), so a rename here
    // still compiles but stops the delivery. It has to stay a slot that takes a QUrl.
    void take(const QUrl& url) { urls.append(url); }
};

// Used both to register and to remove the handlers. A test that opens a link with a scheme not
// listed here would hand it to the real desktop instead of the catcher.
const QStringList schemes = {QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("tel"),
    QStringLiteral("https"), QStringLiteral("http")};

// Expected links start from the same build setting the app is configured with, so the tables hold
// for whatever base address a build uses and fix only what follows it.
QString directionsUrl()
{
    return QString::fromUtf8(BuildSettings::directionsUrl);
}

QString bookingUrl()
{
    return QString::fromUtf8(BuildSettings::bookingUrl);
}

// Already a piece of a query: its & and = separate parameters and must survive in the booking
// link, while its blanks and bars are percent-encoded. The hospital and user names are plain
// values, in which & and = must be encoded too.
const QString shippedDept
    = QStringLiteral("Type=Cardiology|Neurology&Doctor=Dr. A. Rao|Dr. M. Iyer");
} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void linkReachesItsHandlerExactly_data();
    void linkReachesItsHandlerExactly();
    void directionsStartOnlyFromAKnownPosition_data();
    void directionsStartOnlyFromAKnownPosition();
    void missingHandlerIsNamed_data();
    void missingHandlerIsNamed();
    void refusedLinkIsReported();
    void numberText_data();
    void numberText();
    void numberTextReadsBackTheSameValue();
    void bookingKeepsEveryValueWhole_data();
    void bookingKeepsEveryValueWhole();
    void bookingUserNameEndsInABlankWithoutLastName();
    void websiteOpensOnlyABareHost_data();
    void websiteOpensOnlyABareHost();

private:
    QUrl openAndCatch(const QString& link);

    // QDesktopServices refers to this object without owning it, so it is a member that lives as
    // long as the test object, and cleanupTestCase() takes the handlers away before it goes.
    LinkCatcher catcher;
};

void TestLinks::initTestCase()
{
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "take");
}

void TestLinks::cleanupTestCase()
{
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestLinks::init()
{
    resetClassWideState();
    catcher.urls.clear();
}

void TestLinks::cleanup()
{
    // An empty function brings the default opener back. It is done here because a failed check
    // leaves the test function at once, and the opener set in refusedLinkIsReported() refers to a
    // local list that is gone by then.
    LinkOpener::setSystemOpener({});
    resetClassWideState();
}

// Empties the list first, so links opened earlier in the same test do not count. The handler is
// called directly, so the list can be read as soon as open() returns. None or several deliveries
// both give an empty URL; callers look at catcher.urls.size() to tell them apart.
QUrl TestLinks::openAndCatch(const QString& link)
{
    catcher.urls.clear();
    LinkOpener::open(link);
    if (catcher.urls.size() != 1)
        return {};
    return catcher.urls.first();
}

void TestLinks::linkReachesItsHandlerExactly_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row SMS icon opens an empty SMS composer") << Links::sms() << "sms:";
    QTest::newRow("row phone icon dials the contact number")
        << Links::contactTelephone() << QStringLiteral("tel:") + BuildSettings::contactNumber;
    // Coordinates are latitude before longitude, and 13 must not turn into 13.0. The comma between
    // them stays unencoded.
    QTest::newRow("directions run from the position to the hospital") << Links::directions(13, 77.5,
        12.9529, 77.6988) << directionsUrl() + "/maps?saddr=13,77.5&daddr=12.9529,77.6988";
    QTest::newRow("directions write negative and whole coordinates plainly") << Links::directions(
        -33.8688, 151, -0.5, -70) << directionsUrl() + "/maps?saddr=-33.8688,151&daddr=-0.5,-70";
    // In the values a blank becomes %20 and a bar %7C, so "Dr. A. Rao|Dr. M. Iyer" arrives as
    // Dr.%20A.%20Rao%7CDr.%20M.%20Iyer.
    QTest::newRow("booking carries departments, doctors, hospital and user") << Links::booking(
        shippedDept, QStringLiteral("Sagar Hospital"), QStringLiteral("Joe Smith"))
                                                                             << bookingUrl()
            + "/default.aspx?Type=Cardiology%7CNeurology&Doctor=Dr.%20A.%20Rao%7CDr.%20M.%20Iyer"
              "&HospitalName=Sagar%20Hospital&UserName=Joe%20Smith";
    QTest::newRow("detail SMS picture opens an empty SMS composer") << Links::sms() << "sms:";
    QTest::newRow("detail mail picture opens an empty mail composer") << Links::mail() << "mailto:";
    QTest::newRow("detail phone picture opens an empty dialler") << Links::telephone() << "tel:";
}

void TestLinks::linkReachesItsHandlerExactly()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);

    // The built text is compared before it is opened, so a failure here points to Links and a
    // later one to the way through LinkOpener and QUrl. Encoding twice on that way would show as
    // %2520 in place of %20.
    QCOMPARE(link, expected);
    const QUrl caught = openAndCatch(link);
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(QString::fromUtf8(caught.toEncoded()), expected);
    QCOMPARE(caught.toString(QUrl::FullyEncoded), expected);
}

void TestLinks::directionsStartOnlyFromAKnownPosition_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("query");

    // The two values are read while the table is built, before init() runs for the row, so they
    // are what the preceding cleanup() left behind.
    QTest::newRow("before the first fix the start is left to the device")
        << ListView::curLat << ListView::curLon << "daddr=12.9529,77.6988";
    // One NaN is enough to drop the start: 13 with NaN gives only daddr, not half a position.
    QTest::newRow("a position without a longitude is no start")
        << 13.0 << qQNaN() << "daddr=12.9529,77.6988";
    QTest::newRow("after the first fix the route starts there")
        << 13.0027142 << 77.5 << "saddr=13.0027142,77.5&daddr=12.9529,77.6988";
    // Zero is a real coordinate, so the unset state has to be recognised by NaN and not by a test
    // for zero.
    QTest::newRow("a start at zero is a known start")
        << 0.0 << 0.0 << "saddr=0,0&daddr=12.9529,77.6988";
}

void TestLinks::directionsStartOnlyFromAKnownPosition()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, query);

    const QString link = Links::directions(latitude, longitude, 12.9529, 77.6988);
    QCOMPARE(link, directionsUrl() + "/maps?" + query);
    QCOMPARE(QString::fromUtf8(openAndCatch(link).toEncoded()), link);
}

void TestLinks::missingHandlerIsNamed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("message");

    QTest::newRow("a call") << Links::contactTelephone()
                            << "There is no application for phone calls on this device.";
    QTest::newRow("a message") << Links::sms()
                               << "There is no application for messages on this device.";
    QTest::newRow("a mail") << Links::mail()
                            << "There is no application for e-mail on this device.";
    QTest::newRow("a web page") << Links::directions(13, 77.5, 12.9529, 77.6988)
                                << "There is no application for the web on this device.";
    QTest::newRow("a plain web page") << "http://example.com/"
                                      << "There is no application for the web on this device.";
    // Schemes are matched without regard to case, so TEL: gets the same message as tel:.
    QTest::newRow("a scheme written in capitals") << "TEL:"
                                                  << "There is no application for phone calls on "
                                                     "this device.";
    // A scheme without a wording of its own falls back to the general message.
    QTest::newRow("any other link") << "geo:12.9,77.6"
                                    << "There is no application on this device that opens this "
                                       "link.";
}

// Only asks for the text; nothing is opened, so the geo: row needs no handler.
void TestLinks::missingHandlerIsNamed()
{
    QFETCH(QString, link);
    QFETCH(QString, message);
    QCOMPARE(LinkOpener::missingHandlerMessage(link), message);
}

void TestLinks::refusedLinkIsReported()
{
    QList<QUrl> offered;
    // Returning false plays a system that has no application for the link.
    LinkOpener::setSystemOpener([&offered](const QUrl& url) {
        offered.append(url);
        return false;
    });
    // The spy records only signals sent after it is made, so it must exist before the link is
    // opened.
    QSignalSpy reported(LinkOpener::instance(), &LinkOpener::unopened);
    QVERIFY(!LinkOpener::open(Links::sms()));
    QCOMPARE(offered.size(), 1);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().first().toString(), QStringLiteral("sms:"));

    // With the default opener back, the same link reaches the catcher. The spy's count stays at 1,
    // because a link that opens sends no unopened signal.
    LinkOpener::setSystemOpener({});
    QVERIFY(LinkOpener::open(Links::sms()));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(reported.size(), 1);
}

void TestLinks::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a whole value has no decimal point") << 13.0 << "13";
    QTest::newRow("a short fraction stays as written") << 12.9529 << "12.9529";
    QTest::newRow("seven decimals stay as written") << 13.0027142 << "13.0027142";
    QTest::newRow("a negative fraction has a leading minus") << -0.5 << "-0.5";
    QTest::newRow("a negative whole value has a leading minus") << -70.0 << "-70";
    QTest::newRow("half a degree east") << 77.5 << "77.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero is plain zero") << -0.0 << "0";
    // The sum of 0.1 and 0.2 is not the double nearest to 0.3, so shortening it to 0.3 would name
    // another value; it takes 17 significant digits.
    QTest::newRow("a sum with binary noise keeps every digit it needs")
        << 0.1 + 0.2 << "0.30000000000000004";
    // Plain digits are required at any size: 1e21 is a 1 with 21 zeros, and 1e-7 below has six
    // zeros after the point.
    QTest::newRow("a large value is not written in exponent form")
        << 1e21 << "1000000000000000000000";
    QTest::newRow("a tiny value is not written in exponent form") << 1e-7 << "0.0000001";
    QTest::newRow("an unset position is NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
}

void TestLinks::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(Links::numberText(value), expected);
}

void TestLinks::numberTextReadsBackTheSameValue()
{
    // Besides ordinary coordinates, the smallest and largest positive doubles, about 4.9e-324 and
    // 1.8e308, whose plain notation runs to more than 300 characters.
    const double values[] = {12.971599, 77.594563, 12.9969291, -179.99999999999997, 1.0 / 3,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (double value : values) {
        const QString text = Links::numberText(value);
        QVERIFY2(!text.contains(QLatin1Char('e')), qPrintable(text));
        QCOMPARE(text.toDouble(), value);
    }
}

// Most names hold a character that has a meaning in a URL. Left bare, the # in "Clinic #2" would
// end the query there, and "Tom & Jerry&Doctor=Evil" would bring in a second Doctor.
void TestLinks::bookingKeepsEveryValueWhole_data()
{
    QTest::addColumn<QString>("hospitalName");
    QTest::addColumn<QString>("userName");

    QTest::newRow("a hospital name with an ampersand stays one value")
        << QStringLiteral("Mary & Joseph Hospital") << QStringLiteral("Joe Smith");
    QTest::newRow("a hospital name with an equals sign stays one value")
        << QStringLiteral("Ward=Care") << QStringLiteral("Joe Smith");
    QTest::newRow("a hospital name with a number sign is not cut off")
        << QStringLiteral("Clinic #2") << QStringLiteral("Joe Smith");
    QTest::newRow("a hospital name with a question mark stays one value")
        << QStringLiteral("Why Not? Clinic") << QStringLiteral("Joe Smith");
    QTest::newRow("a user name with an ampersand adds no parameter")
        << QStringLiteral("Sagar Hospital") << QStringLiteral("Tom & Jerry&Doctor=Evil");
    QTest::newRow("a user name with a number sign is not cut off")
        << QStringLiteral("Sagar Hospital") << QStringLiteral("Joe #1 Smith");
    QTest::newRow("a plus sign stays a plus sign")
        << QStringLiteral("Care+ Hospital") << QStringLiteral("Joe Smith");
    QTest::newRow("a percent sign stays a percent sign")
        << QStringLiteral("100% Care") << QStringLiteral("Joe Smith");
    QTest::newRow("letters beyond ASCII arrive unchanged")
        << QStringLiteral("Clinique Générale") << QStringLiteral("Zoë Müller");
}

void TestLinks::bookingKeepsEveryValueWhole()
{
    QFETCH(QString, hospitalName);
    QFETCH(QString, userName);

    const QUrl url = openAndCatch(Links::booking(shippedDept, hospitalName, userName));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(url.path(), QStringLiteral("/default.aspx"));
    // A bare # would have moved the rest of the link into the fragment.
    QVERIFY(!url.hasFragment());

    // The query is split at & and = first and decoded afterwards, so an encoded & inside a name
    // cannot split it. Comparing the whole list also fixes the order of the parameters and fails
    // on an additional one.
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("Type"), QStringLiteral("Cardiology|Neurology")},
        {QStringLiteral("Doctor"), QStringLiteral("Dr. A. Rao|Dr. M. Iyer")},
        {QStringLiteral("HospitalName"), hospitalName},
        {QStringLiteral("UserName"), userName},
    };
    QCOMPARE(items, expected);
}

void TestLinks::bookingUserNameEndsInABlankWithoutLastName()
{
    // The order matters: the fresh data directory comes before the database set up in it, the
    // profile values follow, and usrName() then fills DataBase::name from them. The directory
    // object is declared first, so it outlives db.
    FreshDataDir dataDir;
    setUpShippedDatabase();
    setProfileValue(QStringLiteral("*First Name"), QStringLiteral("Joe"));
    setProfileValue(QStringLiteral("*Last Name"), QString());
    DataBase db;
    QVERIFY(db.usrName());
    QVERIFY(DataBase::name.has_value());

    // First name, blank and last name are joined even when the last name is empty, so the value is
    // "Joe " and its blank must arrive as %20 at the end of the link.
    const QString link
        = Links::booking(shippedDept, QStringLiteral("Sagar Hospital"), *DataBase::name);
    QVERIFY2(link.endsWith(QStringLiteral("&UserName=Joe%20")), qPrintable(link));
    const QUrl url = openAndCatch(link);
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("UserName"), QUrl::FullyDecoded),
        QStringLiteral("Joe "));
}

void TestLinks::websiteOpensOnlyABareHost_data()
{
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a shipped host name") << "www.lotusgrove-hospital.example"
                                         << "http://www.lotusgrove-hospital.example";
    QTest::newRow("a single label") << "intranet"
                                    << "http://intranet";
    QTest::newRow("no text") << ""
                             << "";
    QTest::newRow("a scheme of its own") << "javascript:alert(1)"
                                         << "";
    QTest::newRow("a path") << "www.example.org/../admin"
                            << "";
    QTest::newRow("a user before the host") << "someone@www.example.org"
                                            << "";
    QTest::newRow("a port") << "www.example.org:8080"
                            << "";
    QTest::newRow("a blank") << "www.example org"
                             << "";
    QTest::newRow("a hyphen ending a label") << "www.example-.org"
                                             << "";
    QTest::newRow("an empty label") << "www..example.org"
                                    << "";
}

void TestLinks::websiteOpensOnlyABareHost()
{
    QFETCH(QString, website);
    QFETCH(QString, expected);
    QCOMPARE(Links::website(website), expected);
    // Refused rows end with the comparison above, as there is no link to open. For the others the
    // host must come through unchanged, without a slash added at its end.
    if (!expected.isEmpty())
        QCOMPARE(QString::fromUtf8(openAndCatch(Links::website(website)).toEncoded()), expected);
}

// Both Q_OBJECT classes are defined in this source, so the moc output has to be included after
// them, or their meta-object code would be absent at link time.
QTEST_MAIN(TestLinks)
#include "tst_links.moc"
