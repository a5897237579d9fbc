#include "BuildSettings.h"
#include "LinkCapture.h"
#include "TestSupport.h"

#include "Platform/Density.h"
#include "Platform/TapIcon.h"
#include "Services/DataBase.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"

#include <QLabel>
#include <QTest>

namespace {
HospitalEntry hospital(qint64 id, const QString& name, qint64 rating)
{
    HospitalEntry entry;
    entry.id = id;
    entry.name = name;
    entry.address = name + QStringLiteral(" Road 1");
    entry.imgUrl = QStringLiteral("Assets/hosp_%1.jpg").arg(id);
    entry.latitude = 12.9529;
    entry.longitude = 77.6988;
    entry.pharmacy = entry.ambulance = entry.beds = entry.opt = QStringLiteral("yes");
    entry.rating = rating;
    entry.dept = QStringLiteral("Type=Cardiology|Oncology&Doctor=Dr. Rao|Dr. Iyer");
    entry.phone = 8041234567;
    return entry;
}

QStringList iconNames(const ListItem& row)
{
    QStringList names;
    for (const TapIcon* icon : row.findChildren<TapIcon*>())
        names.append(icon->objectName());
    return names;
}

QString iconImage(const ListItem& row, const QString& name)
{
    const auto* icon = row.findChild<TapIcon*>(name);
    return icon ? icon->image() : QString();
}

QString ratingImage(const ListItem& row)
{
    return row.findChild<QLabel*>(QStringLiteral("ratingImage"))->property("image").toString();
}

void tap(ListItem& row, const QString& icon)
{
    auto* target = row.findChild<TapIcon*>(icon);
    QVERIFY2(target, qPrintable(icon));
    QTest::mouseClick(target, Qt::LeftButton);
}
} // namespace

class TestListItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        setUpShippedDatabase();
        Density::setOverride(160);
    }
    void cleanup()
    {
        Density::setOverride(std::nullopt);
        data.reset();
    }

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
        Density::setOverride(dpi);
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        QCOMPARE(iconImage(row, QStringLiteral("phoneIcon")), phone);
        QCOMPARE(iconImage(row, QStringLiteral("calIcon")), booking);
        QCOMPARE(iconImage(row, QStringLiteral("arrowIcon")), arrow);
        QCOMPARE(iconImage(row, QStringLiteral("smsIcon")), QStringLiteral(":/Assets/sms.png"));
        QCOMPARE(iconImage(row, QStringLiteral("routeIcon")), QStringLiteral(":/Assets/dir1.png"));
    }

    void listModeShowsSevenIconsInOrder()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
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
        QCOMPARE(iconNames(row), (QStringList {"routeIcon", "calIcon", "favouriteImg"}));
        QCOMPARE(
            iconImage(row, QStringLiteral("routeIcon")), QStringLiteral(":/Assets/dir1 det.png"));
        QCOMPARE(iconImage(row, QStringLiteral("calIcon")), QStringLiteral(":/Assets/cal.png"));
        QCOMPARE(row.storeAddress->text(), QStringLiteral("Alder Road 1"));
        QVERIFY(!row.storeAddress->isHidden());
    }

    void modeIsTakenWhenTheRowBuilds()
    {
        ListItem row;
        ListItem::detailScrnSts = 2;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 3));
        ListItem::detailScrnSts = 1;
        QVERIFY(row.favouriteImg);
        QVERIFY(!row.findChild<TapIcon*>(QStringLiteral("arrowIcon")));
    }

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
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
        QCOMPARE(iconNames(row).size(), 7);
    }

    void secondHospitalReplacesTheFirst()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        row.setHospital(hospital(2, QStringLiteral("Birch"), 0));
        QCOMPARE(row.storeName->text(), QStringLiteral("Birch"));
        QCOMPARE(ratingImage(row), QString());
        QCOMPARE(row.findChildren<QLabel*>(QStringLiteral("storeName")).size(), 1);
        QCOMPARE(row.findChildren<QLabel*>(QStringLiteral("storeImage")).size(), 1);
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("storeImage"))->property("image").toString(),
            QStringLiteral("Assets/hosp_2.jpg"));
        QCOMPARE(iconNames(row).size(), 7);
    }

    void nextHospitalIsBuiltInTheModeAndDensityOfItsTime()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        ListItem::detailScrnSts = 2;
        row.setHospital(hospital(2, QStringLiteral("Birch"), 3));
        QCOMPARE(iconNames(row), (QStringList {"routeIcon", "calIcon", "favouriteImg"}));
        QCOMPARE(row.storeAddress->text(), QStringLiteral("Birch Road 1"));
        ListItem::detailScrnSts = 1;
        Density::setOverride(320);
        row.setHospital(hospital(3, QStringLiteral("Cedar"), 2));
        QCOMPARE(iconNames(row).size(), 7);
        QCOMPARE(
            iconImage(row, QStringLiteral("phoneIcon")), QStringLiteral(":/Assets/phone1.png"));
        QVERIFY(row.storeAddress->isHidden());
        QCOMPARE(row.storeName->text(), QStringLiteral("Cedar"));
        QCOMPARE(ratingImage(row), QStringLiteral(":/Assets/star2.png"));
    }

    void sameIdOrAbsentHospitalIsIgnored()
    {
        ListItem row;
        row.setHospital(hospital(1, QStringLiteral("Alder"), 4));
        row.setHospital(hospital(1, QStringLiteral("Renamed"), 2));
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
        QCOMPARE(ratingImage(row), QStringLiteral(":/Assets/star4.png"));
        row.setHospital(std::nullopt);
        row.setRowData(QVariant());
        QCOMPARE(row.storeName->text(), QStringLiteral("Alder"));
    }

    void shippedPictureIsShown()
    {
        ListItem row;
        row.setHospital(hospital(0, QStringLiteral("Alder"), 4));
        const auto* picture = row.findChild<QLabel*>(QStringLiteral("storeImage"));
        QVERIFY(!picture->pixmap().isNull());
    }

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
        ListItem second;
        second.setHospital(hospital(2, QStringLiteral("Birch"), 4));
        tap(first, QStringLiteral("smsIcon"));
        tap(first, QStringLiteral("phoneIcon"));
        tap(second, QStringLiteral("phoneIcon"));
        tap(first, QStringLiteral("routeIcon"));
        ListView::curLat = 13;
        ListView::curLon = -77.5;
        tap(first, QStringLiteral("routeIcon"));
        const QString phone
            = QStringLiteral("tel:") + QString::fromLatin1(BuildSettings::contactNumber);
        QCOMPARE(capture.links,
            (QStringList {"sms:", phone, phone,
                QString::fromLatin1(BuildSettings::directionsUrl)
                    + "/maps?saddr=NaN,NaN&daddr=12.9529,77.6988",
                QString::fromLatin1(BuildSettings::directionsUrl)
                    + "/maps?saddr=13,-77.5&daddr=12.9529,77.6988"}));
    }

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
        for (int mode : {1, 2}) {
            ListItem::detailScrnSts = mode;
            ListItem row;
            row.setHospital(hospital(1, QStringLiteral("Alder & Sons"), 4));
            ListItem::nameStatus = !opens;
            tap(row, QStringLiteral("calIcon"));
            QVERIFY(ListItem::calImg);
            QCOMPARE(ListItem::nameStatus, opens);
            ListItem::calImg = false;
        }
        QCOMPARE(capture.links.size(), opens ? 2 : 0);
        if (opens) {
            QCOMPARE(DataBase::name.value(), userName);
            QVERIFY(capture.links.first().endsWith(QStringLiteral("&UserName=")
                + QString::fromLatin1(QUrl::toPercentEncoding(userName))));
        }
    }

    void starTogglesByItsImage()
    {
        ListItem::detailScrnSts = 2;
        DataBase db;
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
        db.insertTable(2, stored);
        QTest::mouseClick(row.favouriteImg, Qt::LeftButton);
        QCOMPARE(row.favouriteImg->image(), ListItem::favOffImage);
        QCOMPARE(db.selectTable(QStringLiteral("SELECT * FROM favList")).size(), 1);
    }

private:
    std::unique_ptr<FreshDataDir> data;
};

QTEST_MAIN(TestListItem)
#include "tst_listitem.moc"
