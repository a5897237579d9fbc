/*
 * Builds single hospital rows and checks which icons, images and texts they show, where these lie,
 * and what taps on them do. A test makes an entry with hospital(), passes it to
 * ListItem::setHospital, and reads the result back through the helper functions, which look for
 * painted parts and for child widgets alike. The row takes its display mode from the static
 * ListItem::detailScrnSts while setHospital runs, so tests set the mode before that call: 1 for
 * the list, 2 for details. Taps are checked through static flags, captured links and the
 * favourites stored in the database.
 */
#include "BuildSettings.h"
#include "LinkCapture.h"
#include "TestSupport.h"

#include "Platform/Controls/PictureCache.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowPart.h"
#include "Platform/Shell/Density.h"
#include "Services/DataBase.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

namespace {
// The texts and picture follow from the arguments: id 2 with the name "Birch" gives the address
// "Birch Road 1" and the picture "Assets/hosp_2.jpg". Tests rely on these derived values, so a
// change here changes what they must expect.
HospitalEntry hospital(qint64 id, const QString& name, qint64 rating)
{
    HospitalEntry entry;
    entry.id = id;
    entry.setName(name);
    entry.setAddress(name + QStringLiteral(" Road 1"));
    entry.setImgUrl(QStringLiteral("Assets/hosp_%1.jpg").arg(id));
    // linkIconsOpenTheirLinks expects these two numbers digit for digit in the route link, as
    // "daddr=12.9529,77.6988".
    entry.latitude = 12.9529;
    entry.longitude = 77.6988;
    entry.pharmacy = entry.ambulance = entry.beds = entry.opt = QStringLiteral("yes");
    entry.rating = rating;
    entry.setDept(QStringLiteral("Type=Cardiology|Oncology&Doctor=Dr. Rao|Dr. Iyer"));
    // The phone link expected further down is built from BuildSettings::contactNumber and not from
    // this number.
    entry.phone = 8041234567;
    return entry;
}

// The facility badges the row paints, then its tappable icons, in the order they were made.
QList<const RowPart*> badges(const ListItem& row)
{
    QList<const RowPart*> found;
    for (const RowPart* part : row.parts()) {
        // Badges are told from the other painted parts by the end of their name alone:
        // "ambulanceIcon" is taken, "storeImage" and "ratingImage" are not. A new badge needs the
        // same ending to be counted.
        if (part->name().endsWith(QLatin1String("Icon")))
            found.append(part);
    }
    return found;
}

// Finds icons by type, so an icon counts whatever its name is. An old icon that is still a child
// of the row, for instance one waiting for deleteLater, would be found as well, and the tests that
// reuse a row would then count too many.
QList<TapIcon*> tapIcons(const ListItem& row)
{
    return row.findChildren<TapIcon*>();
}

// Joins two separate lists, badges first and tappable icons after them. The order therefore says
// nothing about how a badge lies relative to a tappable icon on the screen; the geometry tests
// check the positions.
QStringList iconNames(const ListItem& row)
{
    QStringList names;
    for (const RowPart* badge : badges(row))
        names.append(badge->name());
    for (const TapIcon* icon : tapIcons(row))
        names.append(icon->objectName());
    return names;
}

// Looks among the child widgets first and among the painted parts second. An unknown name gives a
// null string, which compares equal to an empty image path, so a comparison with an empty path
// cannot tell a missing icon from one without an image.
QString iconImage(const ListItem& row, const QString& name)
{
    if (const auto* icon = row.findChild<TapIcon*>(name))
        return icon->image();
    const RowPart* badge = row.part(name);
    return badge ? badge->image() : QString();
}

// The part is used without a check for null, so the row needs a hospital first. A rating without a
// star image must still leave the part in place, with an empty image path.
QString ratingImage(const ListItem& row)
{
    return row.part(QStringLiteral("ratingImage"))->image();
}

// The pixels the row shows in area, as the user sees them.
QImage shownPixels(ListItem& row, const QRect& area)
{
    // Images are equal only if their formats are equal too, so both sides of a comparison are
    // brought to RGB32, which also leaves out transparency.
    return row.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// Takes the name of a painted badge as well as that of a tappable icon, since
// iconTapsSetOnlyTheirFlags passes both kinds.
void tap(ListItem& row, const QString& icon)
{
    clickInRow(&row, icon);
}
} // namespace

// Qt Test runs init and cleanup around each test, and once more for each row of a test that has a
// matching _data slot. A test therefore starts with its own data directory and need not undo what
// it stored there.
class TestListItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The data directory comes first, so that the database is set up in the fresh one and not
        // in whatever place was used before. The fixed density makes sizes and image choices
        // independent of the screen the tests run on.
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
        Density::setOverride(160);
    }
    // Runs after a failed test as well, so an override set by one test does not reach the next
    // one.
    void cleanup()
    {
        Density::setOverride(std::nullopt);
        data.reset();
    }

    // The cases sit on the borders between image sets: 199 is still low, 200 is already medium and
    // 300 is already high. Each lower border belongs to the higher set.
    void densityChoosesIcons_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("199 dpi takes the low images") << 199.0 << ":/Assets/phone.png"
                                                      << ":/Assets/cal.png"
                                                      << ":/Assets/arrowfinal.png";
        QTest::newRow("exactly 200 dpi takes the medium images") << 200.0 << ":/Assets/phone3.png"
                                                                 << ":/Assets/cal1.png"
                                                                 << ":/Assets/arrowfinal2.png";
        QTest::newRow("exactly 300 dpi takes the high images") << 300.0 << ":/Assets/phone1.png"
                                                               << ":/Assets/cal2.png"
                                                               << ":/Assets/arrowfinal3.png";
    }
    void densityChoosesIcons()
    {
        QFETCH(double, dpi);
        QFETCH(QString, phone);
        QFETCH(QString, booking);
        QFETCH(QString, arrow);
        // Must come before setHospital, which picks the images for the density in force at that
        // moment.
        Density::setOverride(dpi);
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        QCOMPARE(iconImage(row, QStringLiteral("phoneIcon")), phone);
        QCOMPARE(iconImage(row, QStringLiteral("calIcon")), booking);
        QCOMPARE(iconImage(row, QStringLiteral("arrowIcon")), arrow);
        // These two images are the same in each of the three density cases, unlike the three
        // above.
        QCOMPARE(iconImage(row, QStringLiteral("smsIcon")), QStringLiteral(":/Assets/sms.png"));
        QCOMPARE(iconImage(row, QStringLiteral("routeIcon")), QStringLiteral(":/Assets/dir1.png"));
    }

    void listModeShowsSevenIconsInOrder()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        // The first two names are painted badges and the other five are tappable icons, each group
        // in the order it was made.
        QCOMPARE(iconNames(row),
            (QStringList {"ambulanceIcon", "outpatientIcon", "smsIcon", "phoneIcon", "routeIcon",
                "calIcon", "arrowIcon"}));
        QCOMPARE(
            iconImage(row, QStringLiteral("ambulanceIcon")), QStringLiteral(":/Assets/amb.png"));
        QCOMPARE(
            iconImage(row, QStringLiteral("outpatientIcon")), QStringLiteral(":/Assets/opd.png"));
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
        QVERIFY(row.storeAddress->isHidden());
    }

    // The three densities share one set of expected images. Detail mode keeps cal.png even at 320
    // dpi, where list mode would take cal2.png.
    void detailModeShowsAddressDirectionsBookingAndStar_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::newRow("low density") << 120.0;
        QTest::newRow("medium density") << 250.0;
        QTest::newRow("high density") << 320.0;
    }
    void detailModeShowsAddressDirectionsBookingAndStar()
    {
        QFETCH(double, dpi);
        Density::setOverride(dpi);
        ListItem::detailScrnSts = 2;
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        // The star is found although its name does not end in "Icon", because tappable icons are
        // collected by type. The facility badges and the sms, phone and arrow icons are absent in
        // this mode.
        QCOMPARE(iconNames(row), (QStringList {"routeIcon", "calIcon", "favouriteImg"}));
        QCOMPARE(
            iconImage(row, QStringLiteral("routeIcon")), QStringLiteral(":/Assets/dir1 det.png"));
        QCOMPARE(iconImage(row, QStringLiteral("calIcon")), QStringLiteral(":/Assets/cal.png"));
        QCOMPARE(row.storeAddress->text(), QStringLiteral("Alder Road 1"));
        QVERIFY(!row.storeAddress->isHidden());
    }

    // The mode is changed after the row is constructed and changed back after setHospital. The row
    // still has a star and no arrow, so the mode counts at the moment of setHospital, neither
    // earlier nor later.
    void modeIsTakenWhenTheRowBuilds()
    {
        ListItem row;
        ListItem::detailScrnSts = 2;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        ListItem::detailScrnSts = 1;
        QVERIFY(row.favouriteImg);
        QVERIFY(!row.findChild<TapIcon*>(QStringLiteral("arrowIcon")));
    }

    // Ratings 1 to 5 have an image named after the number. The values 0, 6 and -1 lie just outside
    // that range or below zero and must give an empty path, not a name such as star6.png.
    void ratingChoosesStarImage_data()
    {
        QTest::addColumn<qint64>("rating");
        QTest::addColumn<QString>("image");
        QTest::newRow("rating 0 has no image") << qint64(0) << QString();
        QTest::newRow("rating 1") << qint64(1) << ":/Assets/star1.png";
        QTest::newRow("rating 3") << qint64(3) << ":/Assets/star3.png";
        QTest::newRow("rating 5") << qint64(5) << ":/Assets/star5.png";
        QTest::newRow("rating 6 has no image") << qint64(6) << QString();
        QTest::newRow("negative rating has no image") << qint64(-1) << QString();
    }
    void ratingChoosesStarImage()
    {
        QFETCH(qint64, rating);
        QFETCH(QString, image);
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), rating));
        QCOMPARE(ratingImage(row), image);
        // A rating without an image must not keep the rest of the row from being built, so the
        // name and the seven icons are checked for each rating.
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
        QCOMPARE(iconNames(row).size(), 7);
    }

    void secondHospitalReplacesTheFirst()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        // The second entry has rating 0 so that a star image left over from the first one,
        // star4.png, would be noticed.
        row.setHospital(hospital(2, QStringLiteral("Birch"), 0));
        QCOMPARE(row.storeName->text(), QStringLiteral("Birch"));
        QCOMPARE(ratingImage(row), QString());
        // Looking a part up by name would not reveal a second one with the same name, so the parts
        // are counted. Two would mean that the first hospital's parts were kept.
        int names = 0;
        for (const RowPart* part : row.parts())
            names += part->name() == QLatin1String("storeName") ? 1 : 0;
        QCOMPARE(names, 1);
        // The part keeps the path as the entry gave it, even though there is no such picture and
        // the neutral one is shown in its place.
        QCOMPARE(
            row.part(QStringLiteral("storeImage"))->image(), QStringLiteral("Assets/hosp_2.jpg"));
        QCOMPARE(iconNames(row).size(), 7);
    }

    // Sends one row from list mode to detail mode and back, with a new density on the way. The
    // three hospitals need different ids, because a row ignores an entry with the id it already
    // shows.
    void nextHospitalIsBuiltInTheModeAndDensityOfItsTime()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        ListItem::detailScrnSts = 2;
        row.setHospital(hospital(2, QStringLiteral("Birch"), 3));
        QCOMPARE(iconNames(row), (QStringList {"routeIcon", "calIcon", "favouriteImg"}));
        QCOMPARE(row.storeAddress->text(), QStringLiteral("Birch Road 1"));
        ListItem::detailScrnSts = 1;
        // 320 is at or above the border of 300, so the phone icon must now be phone1.png although
        // the row was first built at 160.
        Density::setOverride(320);
        row.setHospital(hospital(3, QStringLiteral("Cedar"), 2));
        QCOMPARE(iconNames(row).size(), 7);
        QCOMPARE(
            iconImage(row, QStringLiteral("phoneIcon")), QStringLiteral(":/Assets/phone1.png"));
        QVERIFY(row.storeAddress->isHidden());
        QCOMPARE(row.storeName->text(), QStringLiteral("Cedar"));
        QCOMPARE(ratingImage(row), QStringLiteral(":/Assets/star2.png"));
    }

    // A row compares entries by id only. The second entry has id 1 again, so neither its new name
    // nor its rating of 2 may appear.
    void sameIdOrAbsentHospitalIsIgnored()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        row.setHospital(hospital(1, QStringLiteral("Renamed"), 2));
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
        QCOMPARE(ratingImage(row), QStringLiteral(":/Assets/star4.png"));
        // An absent hospital and an empty variant leave the row as it was; they do not clear it.
        row.setHospital(std::nullopt);
        row.setRowData(QVariant());
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
    }

    void shippedPictureIsShown()
    {
        ListItem row;
        // Id 0 leads to Assets/hosp_0.jpg, which is among the shipped pictures, while hosp_2.jpg
        // is not.
        row.setHospital(hospital(0, QStringLiteral("Alder"), 4));
        QVERIFY(!row.part(QStringLiteral("storeImage"))->pixmap().isNull());
    }

    void picturesAndRatingArePaintedWhereTheRowSaysTheyAre()
    {
        ListItem row;
        // The width is set before the row is shown, so the areas read below belong to the final
        // layout.
        row.resize(800, row.height());
        row.setHospital(hospital(0, QStringLiteral("Alder"), 4));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const QList<std::pair<QString, QString>> pictures {
            {QStringLiteral("storeImage"), QStringLiteral(":/Assets/hosp_0.jpg")},
            {QStringLiteral("ratingImage"), QStringLiteral(":/Assets/star4.png")}};
        for (const auto& [name, path] : pictures) {
            const QRect area = shownArea(row, name);
            // An empty area would make both images empty and the comparison meaningless, so it is
            // ruled out first.
            QVERIFY2(!area.isEmpty(), qPrintable(name));
            // The picture stretched to its box over the row's background.
            QImage expected(area.size(), QImage::Format_RGB32);
            // The background has to be filled in first, because it shows through wherever a
            // picture is transparent.
            expected.fill(row.palette().color(row.backgroundRole()));
            QPainter painter(&expected);
            // The comparison is exact to the pixel, so the scaling here has to match the row's:
            // stretched without regard to proportions, with smooth filtering. A change to the
            // row's scaling must be repeated here.
            painter.drawImage(0, 0,
                QImage(path).scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            painter.end();
            QCOMPARE(shownPixels(row, area), expected);
        }
    }

    // Three different failures must end in the same picture: a path without a file, an empty path,
    // and a file that exists but holds no image.
    void aMissingPictureShowsTheNeutralHospital_data()
    {
        QTest::addColumn<QString>("imgUrl");
        QTest::newRow("no such file") << "Assets/hosp_2.jpg";
        QTest::newRow("no picture named") << "";
        QTest::newRow("not a picture") << "Assets/data.xml";
    }
    void aMissingPictureShowsTheNeutralHospital()
    {
        QFETCH(QString, imgUrl);
        // Builds a new row for each path. The entries share id 7, so a reused row would ignore the
        // second and third of them and go on showing the first picture.
        const auto shownPicture = [](const QString& path) {
            ListItem row;
            row.resize(800, row.height());
            HospitalEntry entry = hospital(7, QStringLiteral("Alder"), 4);
            entry.setImgUrl(path);
            row.setHospital(entry);
            row.show();
            return shownPixels(row, row.part(QStringLiteral("storeImage"))->geometry());
        };
        // The neutral picture is loaded by its own path to serve as the reference.
        const QImage neutral = shownPicture(QStringLiteral("Assets/hosp_none.png"));
        QCOMPARE(shownPicture(imgUrl), neutral);
        // A real picture must look different from the neutral one. Without this check the test
        // would also pass if the row painted no picture at all.
        QVERIFY(shownPicture(QStringLiteral("Assets/hosp_0.jpg")) != neutral);
    }

    // Tapping the two badges must change nothing, and tapping the arrow must set detailNavImg
    // only. The flags are static, so they are shared by all rows.
    void iconTapsSetOnlyTheirFlags()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        LinkCapture capture;
        for (const char* name : {"ambulanceIcon", "outpatientIcon"}) {
            tap(row, QString::fromLatin1(name));
            QVERIFY(!ListItem::detailNavImg);
            QVERIFY(!ListItem::calImg);
        }
        QVERIFY(capture.links.isEmpty());
        tap(row, QStringLiteral("arrowIcon"));
        QVERIFY(ListItem::detailNavImg);
        QVERIFY(!ListItem::calImg);
        QVERIFY(capture.links.isEmpty());
    }

    void removingARowClearsTheArrowFlag()
    {
        // The row is held by a pointer so that it can be destroyed in the middle of the test,
        // while the flag set by its arrow is still up.
        auto row = std::make_unique<ListItem>();
        row->setHospital(hospital(1, QStringLiteral("Alder"), 4));
        tap(*row, QStringLiteral("arrowIcon"));
        QVERIFY(ListItem::detailNavImg);
        row.reset();
        QVERIFY(!ListItem::detailNavImg);
    }

    void linkIconsOpenTheirLinks()
    {
        LinkCapture capture;
        ListItem first;
        first.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        // The second row shows that the phone link does not depend on the hospital: both rows must
        // dial the same number.
        ListItem second;
        second.setHospital(hospital(2, QStringLiteral("Birch"), 4));
        tap(first, QStringLiteral("smsIcon"));
        tap(first, QStringLiteral("phoneIcon"));
        tap(second, QStringLiteral("phoneIcon"));
        tap(first, QStringLiteral("routeIcon"));
        // The position is set after the row was built and after its first route tap, so the link
        // has to read it at the time of the tap. The first link has only a destination; the second
        // also starts with "saddr=13,-77.5".
        ListView::curLat = 13;
        ListView::curLon = -77.5;
        tap(first, QStringLiteral("routeIcon"));
        const QString phone
            = QStringLiteral("tel:") + QString::fromLatin1(BuildSettings::contactNumber);
        QCOMPARE(capture.links,
            (QStringList {"sms:", phone, phone,
                QString::fromLatin1(BuildSettings::directionsUrl) + "/maps?daddr=12.9529,77.6988",
                QString::fromLatin1(BuildSettings::directionsUrl)
                    + "/maps?saddr=13,-77.5&daddr=12.9529,77.6988"}));
    }

    // The user name is the first name, one blank and the last name, so "Ann" with an empty last
    // name gives "Ann " with the blank kept. Without a first name the last name alone is not
    // enough to open the booking.
    void bookingNeedsAFirstName_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("userName");
        QTest::newRow("first and last name") << "Joe"
                                             << "Smith" << true << "Joe Smith";
        QTest::newRow("empty last name leaves a trailing blank") << "Ann"
                                                                 << "" << true << "Ann ";
        QTest::newRow("no first name opens nothing") << ""
                                                     << "Smith" << false << "";
    }
    void bookingNeedsAFirstName()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(bool, opens);
        QFETCH(QString, userName);
        setProfileValue(QStringLiteral("*First Name"), firstName);
        setProfileValue(QStringLiteral("*Last Name"), lastName);
        LinkCapture capture;
        // Booking must work alike in both modes, so a successful case opens two links, one for
        // each mode.
        for (int mode : {1, 2}) {
            ListItem::detailScrnSts = mode;
            ListItem row;
            row.setHospital(hospital(1, QStringLiteral("Alder & Sons"), 4));
            // Starts from the opposite of the expected value, so the check below passes only if
            // the tap really wrote the flag.
            ListItem::nameStatus = !opens;
            tap(row, QStringLiteral("calIcon"));
            QVERIFY(ListItem::calImg);
            QCOMPARE(ListItem::nameStatus, opens);
            // The flag is static and would otherwise still be set in the second round, hiding a
            // tap that failed to set it. It goes up even when no link is opened.
            ListItem::calImg = false;
        }
        QCOMPARE(capture.links.size(), opens ? 2 : 0);
        if (opens) {
            QCOMPARE(DataBase::name.value(), userName);
            // The name is percent-encoded in the link: "Joe Smith" ends it as "Joe%20Smith" and
            // "Ann " as "Ann%20".
            QVERIFY(capture.links.first().endsWith(QStringLiteral("&UserName=")
                + QString::fromLatin1(QUrl::toPercentEncoding(userName))));
        }
    }

    // Follows the star through both directions and checks the stored favourites after each tap, so
    // that the image and the database cannot drift apart.
    void starTogglesByItsImage()
    {
        ListItem::detailScrnSts = 2;
        DataBase db;
        // An empty result gives a default entry here instead of an invalid access, and the
        // comparisons below would then fail.
        const HospitalEntry stored = db.mapselect(3).value(0);
        ListItem row;
        row.setHospital(stored);
        QCOMPARE(row.favouriteImg->image(), ListItem::favOffImage);
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QCOMPARE(row.favouriteImg->image(), ListItem::favOnImage);
        QVERIFY(db.favStatus(3));
        QCOMPARE(db.selectTable(QStringLiteral("SELECT * FROM favList")).value(0), stored);
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QCOMPARE(row.favouriteImg->image(), ListItem::favOffImage);
        QVERIFY(!db.favStatus(3));

        // A row built while the hospital is already a favourite must start with the star on, so
        // the first image comes from the database and not from earlier taps. The 2 passed to
        // insertTable selects the favourites table.
        ListItem favouriteRow;
        db.insertTable(2, stored);
        favouriteRow.setHospital(stored);
        QCOMPARE(favouriteRow.favouriteImg->image(), ListItem::favOnImage);
    }

    void refusedFavouriteKeepsTheStar()
    {
        ListItem::detailScrnSts = 2;
        DataBase db;
        const HospitalEntry stored = db.mapselect(3).value(0);
        ListItem row;
        row.setHospital(stored);
        // The favourite is stored behind the row's back, after its star was drawn as off. The tap
        // then tries to add the same hospital again, which must neither turn the star on nor leave
        // a second entry.
        db.insertTable(2, stored);
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QCOMPARE(row.favouriteImg->image(), ListItem::favOffImage);
        QCOMPARE(db.selectTable(QStringLiteral("SELECT * FROM favList")).size(), 1);
    }

    // An empty "shown" column means that the text must be cut short with an ellipsis; otherwise
    // the column holds the exact text expected. The markup case makes sure that tags are displayed
    // as typed and not interpreted.
    void longTextsElide_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QString longName = QStringLiteral(
            "Sri Venkateshwara Multi Speciality Hospital and Research Centre of Greater Bengaluru");
        QTest::newRow("a long name in list mode") << 1 << longName << QString();
        QTest::newRow("markup in a name stays literal")
            << 1 << QStringLiteral("<b>Alder</b>") << QStringLiteral("<b>Alder</b>");
    }
    void longTextsElide()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ListItem::detailScrnSts = mode;
        ListItem row;
        HospitalEntry entry = hospital(1, name, 3);
        entry.setAddress(
            name + QStringLiteral(", Outer Ring Road, Marathahalli, Bengaluru 560037"));
        row.setHospital(entry);
        row.resize(600, row.height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        const QRect bounds = row.rect();
        // In list mode the height is fixed, so a long name has to be shortened and may not make
        // the row taller.
        QCOMPARE(row.height(), Density::px(ListItem::rowHeightUnits));
        QVERIFY(row.storeAddress->isHidden());
        for (const RowPart* text : {row.storeName}) {
            const QString seen = text->shownText();
            if (shown.isEmpty()) {
                // The text seen has to end in the ellipsis character, U+2026. With that one
                // character chopped off, the rest must be the beginning of the full name, so
                // nothing is dropped from the middle.
                QVERIFY2(seen.endsWith(QChar(0x2026)), qPrintable(seen));
                QVERIFY(text->text().startsWith(seen.chopped(1)));
                QVERIFY(QFontMetrics(text->font()).horizontalAdvance(seen) <= text->width());
            } else {
                QCOMPARE(seen, shown);
            }
            QVERIFY(bounds.contains(text->geometry()));
        }
        for (const QString& icon : iconNames(row))
            QVERIFY2(bounds.contains(shownArea(row, icon)), qPrintable(icon));
    }

    // The cases vary the name and the row width. "whole" tells whether the name must be shown
    // completely; where it is false, the third line has to end in an ellipsis.
    void detailModeWrapsNameAndAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("nameLines");
        QTest::addColumn<bool>("whole");
        const QString longName
            = QStringLiteral("Sri Venkateshwara Multi-Speciality Hospital and Research Centre");
        QTest::newRow("a short name on one line")
            << QStringLiteral("Alder Hospital") << 600 << 1 << true;
        QTest::newRow("a long name on a wide row") << longName << 1200 << 1 << true;
        QTest::newRow("a long name wraps whole on a narrow row") << longName << 360 << 3 << true;
        QTest::newRow("a name too long for three lines ends in an ellipsis")
            << longName + QStringLiteral(" of Greater Bengaluru and the Southern Districts") << 360
            << 3 << false;
    }
    void detailModeWrapsNameAndAddress()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, nameLines);
        QFETCH(bool, whole);
        ListItem::detailScrnSts = 2;
        ListItem row;
        HospitalEntry entry = hospital(1, name, 3);
        entry.setAddress(QStringLiteral("12 Outer Ring Road, Marathahalli, Bengaluru 560 037"));
        row.setHospital(entry);
        // In detail mode the height depends on how the texts wrap. The hospital must be set before
        // heightForWidth is asked, and the answer holds for that width only.
        QVERIFY(row.hasHeightForWidth());
        row.resize(width, row.heightForWidth(width));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        // The part returns its wrapped lines in one string with line breaks between them, so
        // splitting it gives the number of lines.
        const QStringList shownName = row.storeName->shownText().split(QLatin1Char('\n'));
        QCOMPARE(shownName.size(), nameLines);
        const QStringList shownAddress = row.storeAddress->shownText().split(QLatin1Char('\n'));
        QVERIFY(shownAddress.size() <= ListItem::detailLines);
        // Lines break at blanks or after hyphens: whole means every other character is there.
        const auto letters
            = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // Wrapping may swallow the blank at a break, so both sides are compared without white
        // space. The address must be complete in each case, also when the name is cut.
        QCOMPARE(letters(shownAddress.join(QString())), letters(entry.address()));
        if (whole)
            QCOMPARE(letters(shownName.join(QString())), letters(name));
        else
            QVERIFY2(shownName.last().endsWith(QChar(0x2026)), qPrintable(shownName.last()));

        // Each line fits the part's width, the lines its height, the parts and icons the row.
        for (const RowPart* text : {row.storeName, row.storeAddress}) {
            const QFontMetrics metrics(text->font());
            const QStringList lines = text->shownText().split(QLatin1Char('\n'));
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= text->width(), qPrintable(line));
            // The first line needs the font's height and each further one a line spacing. With a
            // height of 15 and a spacing of 18, three lines need 15 + 2 * 18 = 51 pixels.
            QVERIFY(
                metrics.height() + (lines.size() - 1) * metrics.lineSpacing() <= text->height());
            QVERIFY(row.rect().contains(text->geometry()));
        }
        // Name, address and icons are stacked from top to bottom without touching, however many
        // lines the name takes.
        QVERIFY(row.storeName->geometry().bottom() < row.storeAddress->geometry().top());
        for (const QString& icon : iconNames(row)) {
            QVERIFY2(row.rect().contains(shownArea(row, icon)), qPrintable(icon));
            QVERIFY(shownArea(row, icon).top() > row.storeAddress->geometry().bottom());
        }
    }

    // The density and the width vary separately, since a higher density makes the icons need more
    // pixels while the row may stay just as wide.
    void iconsFitAndStayApart_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("width");
        QTest::newRow("160 dpi, 600 pixels wide") << 160.0 << 600;
        QTest::newRow("160 dpi, 1024 pixels wide") << 160.0 << 1024;
        QTest::newRow("240 dpi, 1024 pixels wide") << 240.0 << 1024;
        QTest::newRow("320 dpi, 1280 pixels wide") << 320.0 << 1280;
        QTest::newRow("480 dpi, 1280 pixels wide") << 480.0 << 1280;
        QTest::newRow("160 dpi, the smallest window") << 160.0 << 320;
        QTest::newRow("160 dpi, a phone 360 pixels wide") << 160.0 << 360;
        QTest::newRow("320 dpi, a phone 720 pixels wide") << 320.0 << 720;
        QTest::newRow("160 dpi, just wide enough for the full look") << 160.0 << 406;
    }
    void iconsFitAndStayApart()
    {
        QFETCH(double, dpi);
        QFETCH(int, width);
        Density::setOverride(dpi);
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Banyan Ridge Hospital"), 3));
        // The list's scroll bar takes its share of the width.
        row.resize(width - Density::px(6), row.height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        const auto placed = [&row](const QString& name) { return shownArea(row, name); };
        const QStringList shown = iconNames(row);
        QCOMPARE(shown.size(), 7);
        for (const QString& icon : shown) {
            const QRect area = placed(icon);
            QVERIFY2(row.rect().contains(area), qPrintable(icon));
            // Tappable icons need at least 48 density units each way to be easy to hit. Badges
            // cannot be tapped and must stay narrower, which leaves room for the name.
            if (row.findChild<TapIcon*>(icon)) {
                QVERIFY(area.width() >= Density::px(48));
                QVERIFY(area.height() >= Density::px(48));
            } else {
                QVERIFY(area.width() < Density::px(48));
            }
            for (const QString& other : shown) {
                // An area always intersects itself, so the icon is not compared with itself.
                if (other != icon)
                    QVERIFY2(
                        !area.intersects(placed(other)), qPrintable(icon + " overlaps " + other));
            }
            QVERIFY2(!area.intersects(row.storeName->geometry()), qPrintable(icon));
        }
        const QRect booking = placed(QStringLiteral("calIcon"));
        const QRect arrow = placed(QStringLiteral("arrowIcon"));
        QVERIFY(arrow.left() > booking.right());
        // An empty name area would pass the overlap check above, so it is ruled out here.
        QVERIFY(row.storeName->width() > 0);
    }

    void facilityBadgesAreNoButtons()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        for (const char* name : {"ambulanceIcon", "outpatientIcon"}) {
            const RowPart* badge = row.part(QString::fromLatin1(name));
            QVERIFY(badge);
            QVERIFY(!badge->pixmap().isNull());
            const QRect area = badge->geometry();
            // A badge is painted by the row itself, so there must be no child widget at its centre
            // that could take the press.
            QVERIFY(!row.childAt(area.center()));
            const QImage idle = shownPixels(row, area);
            QVERIFY(idle != QImage(area.size(), QImage::Format_RGB32));
            // The picture is taken while the button is still held, because that is when a button
            // would look pressed. The release comes afterwards, so the next badge starts from an
            // idle row.
            QTest::mousePress(&row, Qt::LeftButton, {}, area.center());
            QCOMPARE(shownPixels(row, area), idle);
            QTest::mouseRelease(&row, Qt::LeftButton, {}, area.center());
        }
    }

    void everyIconSaysWhatItDoes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("list mode") << 1;
        QTest::newRow("detail mode") << 2;
    }
    void everyIconSaysWhatItDoes()
    {
        QFETCH(int, mode);
        ListItem::detailScrnSts = mode;
        ListItem row;
        // Uses a hospital from the database, because the star is tapped below and favourites are
        // stored there.
        row.setHospital(DataBase().mapselect(3).value(0));
        for (const TapIcon* icon : tapIcons(row)) {
            QVERIFY2(!icon->accessibleName().isEmpty(), qPrintable(icon->objectName()));
            QVERIFY2(!icon->toolTip().isEmpty(), qPrintable(icon->objectName()));
        }
        for (const RowPart* badge : badges(row))
            QVERIFY2(!badge->toolTip().isEmpty(), qPrintable(badge->name()));
        QCOMPARE(row.accessibleName(), row.storeName->text());
        // The star exists in detail mode only, so the list case is finished here.
        if (mode == 1)
            return;
        // The star tells what the next tap does.
        const QString before = row.favouriteImg->toolTip();
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QVERIFY(row.favouriteImg->toolTip() != before);
        // The second tap takes the favourite back, so the hint has to return to its first wording.
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QCOMPARE(row.favouriteImg->toolTip(), before);
    }

private:
    // Held by a pointer so that init and cleanup can make and remove the directory for each test,
    // not once for the whole class.
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestListItem)
#include "tst_listitem.moc"
