/*
 * Drives the whole app through taps while something it depends on is missing: a picture file, a
 * position sensor, the network, or write access to the data directory. The tests start the shell
 * with the fault in place or bring it about once a screen is open, then read the outcome from
 * widgets and, where storage matters, from the database beneath them. Network and storage faults
 * are local objects that last to the end of their test. Environment variables and static members
 * carry settings into the app, so init() and cleanup() have to bracket every test.
 */
#include "RefusedPort.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WaitTimeout.h"
#include "WriteProtected.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Theme.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Services/DataBase.h"
#include "Services/StartUp.h"
#include "Services/httpService.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/OffersPane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {
// The leading ":/" is Qt's resource prefix. QImage needs it to load the file, while a hospital's
// picture is named without it.
const QString noPicture = QStringLiteral(":/Assets/hosp_none.png");

// Comparing two QImages with == also compares their formats, so this and pictureFile() both
// convert to ARGB32. Without that, equal pixels could count as different.
QImage imageOf(const QLabel* label)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage pictureFile(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// What a row paints where it shows its hospital's picture.
QImage paintedPicture(RowWidget& row)
{
    // Grabs the picture's area alone, so a differing name or rating elsewhere in the row cannot
    // spoil the comparison. RGB32 drops the alpha channel and leaves the painted colours.
    return row.grab(shownArea(row, QStringLiteral("storeImage")))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What a row of the same size and mode paints for a hospital whose picture is the neutral one.
QImage paintedNeutralPicture(const RowWidget& like)
{
    HospitalEntry neutral;
    neutral.id = -1;
    // mid(2) cuts the resource prefix: ":/Assets/hosp_none.png" becomes "Assets/hosp_none.png".
    neutral.setImgUrl(noPicture.mid(2));
    ListItem reference;
    // Takes the size of the row it is compared with, since images of different sizes are never
    // equal. The reference row is not shown; grab() also renders a hidden widget.
    reference.resize(like.size());
    reference.setHospital(neutral);
    return paintedPicture(reference);
}
} // namespace

// What a user meets when something around the app is missing: a clear word or a neutral
// stand-in, and nothing stored is lost.
class TestErrors : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // The app's own look: its fonts decide how much room a message takes.
    void initTestCase() { Theme::apply(*qApp); }
    void init()
    {
        // Comes first, because the next line places the cache inside the data directory. A cache
        // of its own keeps files cached by one test out of the next.
        beginCase();
        qputenv("XDG_CACHE_HOME", QDir(data->path()).filePath(QStringLiteral("cache")).toUtf8());
    }
    void cleanup()
    {
        endCase();
        // Environment variables belong to the process. A feed address left behind here would send
        // the fetches of later tests to a port that refuses them.
        qunsetenv("VANTEL_FEED_URL");
        qunsetenv("VANTEL_FEED_TOKEN");
        qunsetenv("XDG_CACHE_HOME");
    }

    void missingPictureShowsTheNeutralHospital_data()
    {
        QTest::addColumn<int>("row");
        // The numbers are row positions in the fixture's list, so they depend on the order in
        // which its two hospitals are listed.
        QTest::newRow("picture file missing") << 0;
        QTest::newRow("no picture named") << 1;
    }
    void missingPictureShowsTheNeutralHospital()
    {
        QFETCH(int, row);
        startShell({.directory = fixture(QStringLiteral("missing_picture.xml"))});
        QCOMPARE(listView()->list->count(), 2);
        auto* item = qobject_cast<ListItem*>(listView()->list->rowWidgetAt(row));
        QVERIFY(item);
        QCOMPARE(paintedPicture(*item), paintedNeutralPicture(*item));

        QTest::mouseClick(item->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        auto* detail = qobject_cast<DetailView*>(shell->navigator(Vantel::listTab)->activeView());
        QVERIFY(detail);
        QCOMPARE(imageOf(detail->findChild<QLabel*>(QStringLiteral("hospitalPicture"))),
            pictureFile(noPicture));
        ListItem* detailRow = nullptr;
        // The detail screen's row may appear a little later. The assignment sits inside the polled
        // condition and is repeated until it yields a row, so detailRow is set when the macro
        // passes.
        QTRY_VERIFY(detailRow = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0)));
        QCOMPARE(paintedPicture(*detailRow), paintedNeutralPicture(*detailRow));
    }

    // The counterpart of the test above: a row that painted the neutral picture for every hospital
    // would pass that one and fail here.
    void aShippedPictureIsNotReplaced()
    {
        startShell();
        auto* item = qobject_cast<ListItem*>(listView()->list->rowWidgetAt(0));
        QVERIFY(item);
        const QImage shown = paintedPicture(*item);
        QVERIFY(!shown.isNull());
        QVERIFY(shown != paintedNeutralPicture(*item));
    }

    // No sensor at all: the list comes from the fallback position, with no alert and no line.
    void noLocationServiceListsFromTheFallbackPosition()
    {
        startShell();
        QCOMPARE(listView()->list->count(), 5);
        // QCOMPARE on doubles allows a relative difference of about one in 10^12, so a rounding
        // error passes but another position does not.
        QCOMPARE(ListView::curLat, 12.971599);
        QCOMPARE(ListView::curLon, 77.594563);
        QCOMPARE(openAlertMessage(*shell), QString());
        QVERIFY(!listView()->findChild<QLabel*>(QStringLiteral("emptyState"))->isVisible());
        QVERIFY(!listView()->busyIndicator->isVisible());
        tapTab(*shell, Vantel::favouritesTab);
        QCOMPARE(shell->selectedIndex(), Vantel::favouritesTab);
    }

    // Without network the detail screen stays whole: no alert, however often it is opened,
    // the empty offers line, and the star still keeps the favourite.
    void feedWithoutNetworkLeavesTheDetailScreenUsable()
    {
        // A refused connection: what a tablet without network meets.
        const RefusedPort refused;
        QVERIFY(refused.isValid());
        qputenv("VANTEL_FEED_URL", refused.url({}).toUtf8());
        // A token is needed too: without one the client sends nothing, and the refused connection
        // would never be met.
        qputenv("VANTEL_FEED_TOKEN", "123456789012345|tokenForTheLocalServer_1");
        startShell();
        for (int row = 0; row < 3; ++row) {
            DetailView* detail = openDetail(*shell, row);
            QVERIFY(detail);
            // Fetches belong to the application object and delete themselves when they end.
            // Waiting until none is left makes the checks below look at the screen after the
            // failure, not before it.
            QTRY_VERIFY_WITH_TIMEOUT(
                QCoreApplication::instance()->findChildren<httpService*>().isEmpty(),
                waitTimeoutMs);
            QCOMPARE(openAlertMessage(*shell), QString());
            const auto* empty
                = detail->offersList->findChild<QLabel*>(QStringLiteral("offersEmpty"));
            QVERIFY(empty->isVisible());
            QCOMPARE(empty->text(), OffersPane::emptyText());
            QVERIFY(!DetailView::temp->isPresent());
            // The star is tapped in the last of the three rounds only, which is why one row is
            // expected in favList at the end.
            if (row == 2) {
                ListItem* detailRow = nullptr;
                QTRY_VERIFY(detailRow = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0)));
                QTest::mouseClick(detailRow->favouriteImg, Qt::LeftButton);
                QCOMPARE(detailRow->favouriteImg->image(), ListItem::favOnImage);
            }
            QTest::mouseClick(shell->backButton, Qt::LeftButton);
            // The next round opens its detail screen from the list, so the list has to be the
            // active screen again first.
            QTRY_VERIFY(listView() != nullptr);
        }
        QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT count(*) FROM favList"))
                     .value(0)
                     .value(0)
                     .toInt(),
            1);
    }

    // Without network the map keeps its markers and its ground, and says nothing in an alert.
    void mapWithoutNetworkShowsItsMarkersOnTheOfflineGround()
    {
        const RefusedPort refused;
        QVERIFY(refused.isValid());
        startShell();
        // Set before the map tab is opened, so that the tiles requested on opening already go to
        // the refused address.
        shell->setTileUrl(refused.url(QStringLiteral("/{z}/{x}/{y}.png")));
        tapTab(*shell, Vantel::mapTab);
        auto* map = qobject_cast<MapView*>(shell->navigator(Vantel::mapTab)->activeView());
        QVERIFY(map);
        // Once nothing is pending, no tile shown means that none arrived, not that some are still
        // on their way.
        QTRY_VERIFY_WITH_TIMEOUT(!map->mymap->tilesPending(), waitTimeoutMs);
        QVERIFY(!map->mymap->tilesShown());
        QCOMPARE(map->mymap->markerCount(), 6);
        QCOMPARE(openAlertMessage(*shell), QString());
        // Neither black nor blank: the ground is drawn.
        const QImage shown = map->mymap->grab().toImage();
        const QRgb ground = shown.pixel(shown.width() / 8, shown.height() / 8);
        // The bounds shut out black (0) and white (255). A light grey such as 220, 220, 220 has a
        // qGray of 220 and passes.
        QVERIFY(qGray(ground) > 180 && qGray(ground) < 250);
        tapTab(*shell, Vantel::listTab);
        QCOMPARE(listView()->list->count(), 5);
    }

    // A write-protected data directory: the whole message says which storage it is, and the
    // favourites kept there stay as they were.
    void writeProtectedDataDirectoryIsExplainedAndKept()
    {
        setUpShippedDatabase();
        rawRows(data->dbPath(),
            QStringLiteral("INSERT INTO favList SELECT * FROM storeList WHERE id=3"));
        resetClassWideState();
        DataBase::setStorageDirectory(data->path());
        // Taken before the directory is protected. Comparing bytes also reveals a write that
        // leaves the rows as they were.
        const QByteArray before = fileBytes(data->dbPath());
        WriteProtected guard(data->path());
        // Permission bits do not stop every user; root writes regardless. The test could prove
        // nothing there, so it is skipped.
        if (!guard.applied)
            QSKIP("this machine cannot write-protect a directory");

        // Has to be registered before the shell starts. The test also fails if no warning
        // beginning with "vantel: " ever comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^vantel: ")));
        startShell({.listed = false});
        QTRY_COMPARE_WITH_TIMEOUT(
            openAlertMessage(*shell), StartUp::storageWriteMessage(), waitTimeoutMs);
        AlertPopup* alert = AlertPopup::openOver(shell.get());
        const auto* message = alert->findChild<QLabel*>(QStringLiteral("alertMessage"));
        // heightForWidth() tells how tall the wrapped text has to be at the label's width. If
        // three lines need 60 pixels and the label has 40, the message is cut off and this fails.
        QTRY_VERIFY(message->height() >= message->heightForWidth(message->width()));
        QVERIFY(!listView()->busyIndicator->isVisible());

        QTest::mouseClick(
            alert->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        QCOMPARE(openAlertMessage(*shell), QString());
        QCOMPARE(fileBytes(data->dbPath()), before);
        QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT id FROM favList")),
            (QList<QVariantList> {{qint64(3)}}));
    }

    // Storage that turns write-protected while the app runs: the star says it could not change
    // the favourites, and shows what is stored.
    void aStarThatCannotBeKeptIsExplained_data()
    {
        // Tells whether the hospital is a favourite before the tap. The tap tries to turn that
        // round and must fail, so the same value also decides which star is expected afterwards.
        QTest::addColumn<bool>("favourite");
        QTest::newRow("starring") << false;
        QTest::newRow("taking the star away") << true;
    }
    void aStarThatCannotBeKeptIsExplained()
    {
        QFETCH(bool, favourite);
        startShell();
        // Index 1 here and row 1 in openDetail() are the same hospital, so the favourite stored
        // below is the one whose star is tapped.
        const HospitalEntry hospital = ListView::listArray.at(1);
        if (favourite)
            DataBase().insertTable(2, hospital);
        DetailView* detail = openDetail(*shell, 1);
        QVERIFY(detail);
        ListItem* detailRow = nullptr;
        QTRY_VERIFY(detailRow = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0)));
        const QList<QVariantList> kept
            = rawRows(data->dbPath(), QStringLiteral("SELECT id, name FROM favList"));
        // Protected only after the detail screen is open, so the tap on the star is the step that
        // meets the failure.
        WriteProtected guard(data->path());
        if (!guard.applied)
            QSKIP("this machine cannot write-protect a directory");

        QTest::mouseClick(detailRow->favouriteImg, Qt::LeftButton);
        QCOMPARE(detailRow->favouriteImg->image(),
            favourite ? ListItem::favOnImage : ListItem::favOffImage);
        QCOMPARE(openAlertMessage(*shell), DetailView::favouriteNotKeptMessage());
        QCOMPARE(rawRows(data->dbPath(), QStringLiteral("SELECT id, name FROM favList")), kept);
    }

private:
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
