#include "ShellFixture.h"
#include "ShownTimes.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LocalHttpServer.h"
#include "Services/DataBase.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/FavView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/OffersPane.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {
const QByteArray cannedFeed
    = R"({"data":[{"message":"hospital Free eye test"},{"message":"Car park closed"}]})";

// The platform the journey must run on: offscreen by default, "xcb" in the real-window run.
QString expectedPlatform()
{
    return qEnvironmentVariable("VANTEL_JOURNEY_PLATFORM", QStringLiteral("offscreen"));
}

QStringList column(const QList<QVariantList>& rows)
{
    QStringList values;
    for (const QVariantList& row : rows)
        values.append(row.value(0).toString());
    return values;
}
} // namespace

// The road a newcomer takes on the first start, from the empty data directory to a favourite
// listed on its tab, on the real shell and tapped with the mouse.
class TestJourney : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        beginCase();
        feed = std::make_unique<LocalHttpServer>();
        QVERIFY(feed->listen());
        feed->setAnswer({200, cannedFeed});
        qputenv("VANTEL_FEED_URL", feed->baseUrl().toUtf8());
        qputenv("VANTEL_FEED_TOKEN", "123456789012345|tokenForTheLocalServer_1");
    }
    void cleanup()
    {
        endCase();
        feed.reset();
        qunsetenv("VANTEL_FEED_URL");
        qunsetenv("VANTEL_FEED_TOKEN");
    }

    void firstStartToAFavourite()
    {
        QCOMPARE(QGuiApplication::platformName(), expectedPlatform());
        QVERIFY(!QFile::exists(data->dbPath()));

        // First start: the list tab with its busy indicator, nothing stored yet.
        QElapsedTimer sinceStart;
        sinceStart.start();
        startShell({.supported = true, .listed = false});
        QCOMPARE(shell->selectedIndex(), Vantel::listTab);
        ListView* list = listView();
        QVERIFY(list);
        QVERIFY(list->busyIndicator->isVisible());
        tapTab(*shell, Vantel::favouritesTab);
        QCOMPARE(shell->selectedIndex(), Vantel::listTab);

        // The database appears only after the start delay.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data->dbPath()), waitTimeoutMs);
        QVERIFY(sinceStart.elapsed() >= 500);
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
        QVERIFY(!list->busyIndicator->isVisible());

        // A fresh connection sees the four tables, the seeded profile and the directory.
        const QString db = data->dbPath();
        QCOMPARE(column(rawRows(db,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name"))),
            (QStringList {"favList", "profile", "profileChkBox", "storeList"}));
        QCOMPARE(column(rawRows(db, QStringLiteral("SELECT key FROM profile ORDER BY rowid"))),
            DataBase::fixedKeys);
        QCOMPARE(rawRows(db, QStringLiteral("SELECT value FROM profile WHERE key='*First Name'")),
            (QList<QVariantList> {{QStringLiteral("Joe")}}));
        QCOMPARE(column(rawRows(db, QStringLiteral("SELECT id FROM storeList ORDER BY id"))),
            (QStringList {"0", "1", "2", "3", "4"}));
        QVERIFY(rawRows(db, QStringLiteral("SELECT * FROM favList")).isEmpty());

        // Every hospital is within 200 km of the reference point, listed by name.
        const QStringList byName
            = column(rawRows(db, QStringLiteral("SELECT name FROM storeList ORDER BY name")));
        QCOMPARE(shownNames(list->list), byName);

        // The arrow of the second row opens that hospital's detail screen.
        RowWidget* row = list->list->rowWidgetAt(1);
        QVERIFY(row);
        QElapsedTimer sinceDetail;
        sinceDetail.start();
        const ShownTimes badgeTimes(QStringLiteral("offersBadge"), sinceDetail);
        QTest::mouseClick(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
        auto* detail = qobject_cast<DetailView*>(shell->navigator(Vantel::listTab)->activeView());
        QVERIFY(detail);
        QCOMPARE(detail->title(), DetailView::titleText());
        QVERIFY(!ListItem::detailNavImg);
        QVERIFY(shell->backButton->isVisible());

        // Its offers badge blinks: shown, hidden at 0.5 s, shown again at 1.0 s. A loaded machine
        // may run the screen's timer late, but never early.
        QVERIFY(detail->findChild<QLabel*>(QStringLiteral("offersBadge")));
        QTRY_COMPARE(badgeTimes.changes().left(3), QStringLiteral("+-+"));
        QVERIFY(badgeTimes.at(1) >= DetailView::blinkMs);
        QVERIFY(badgeTimes.at(2) >= 2 * DetailView::blinkMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            detail->offersList->shownTexts(), QStringList {"Free eye test"}, waitTimeoutMs);

        // The row in detail mode shows the hospital; its star stores the favourite.
        ListItem* detailRow = nullptr;
        QTRY_VERIFY(detailRow = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0)));
        QCOMPARE(detailRow->storeName->text(), byName.at(1));
        QVERIFY(detailRow->favouriteImg);
        QTest::mouseClick(detailRow->favouriteImg, Qt::LeftButton);
        QCOMPARE(detailRow->favouriteImg->image(), ListItem::favOnImage);
        QCOMPARE(column(rawRows(db, QStringLiteral("SELECT name FROM favList"))),
            QStringList {byName.at(1)});

        // Back on the list, the favourites tab is built afresh and lists it.
        QTest::mouseClick(shell->backButton, Qt::LeftButton);
        QTRY_VERIFY(listView() != nullptr);
        tapTab(*shell, Vantel::favouritesTab);
        QCOMPARE(shell->selectedIndex(), Vantel::favouritesTab);
        auto* favourites
            = qobject_cast<FavView*>(shell->navigator(Vantel::favouritesTab)->activeView());
        QVERIFY(favourites);
        QCOMPARE(favourites->list->count(), 1);
        QVERIFY(favourites->textArea->text().isEmpty());
        ListItem* favourite = nullptr;
        QTRY_VERIFY(favourite = qobject_cast<ListItem*>(favourites->list->rowWidgetAt(0)));
        QTRY_VERIFY(favourite->storeName->isVisible());
        QCOMPARE(favourite->storeName->text(), byName.at(1));
        verifyOnScreen(favourite, favourite->storeName->geometry());
    }

private:
    static QStringList shownNames(const RowList* rows)
    {
        QStringList names;
        for (int i = 0; i < rows->count(); ++i) {
            const auto* row = qobject_cast<const ListItem*>(rows->rowWidgetAt(i));
            names.append(row ? row->storeName->text() : QString());
        }
        return names;
    }
    // What the screen itself shows where the row paints the part is what the row draws: the
    // window is really up, on whichever platform the run uses.
    void verifyOnScreen(QWidget* row, const QRect& part)
    {
        const auto sameOnScreen = [this, row, part] {
            const QRect area(row->mapTo(shell.get(), part.topLeft()), part.size());
            const QImage shown
                = shell->screen()
                      ->grabWindow(shell->winId(), area.x(), area.y(), area.width(), area.height())
                      .toImage();
            const QImage drawn = shell->grab(area).toImage();
            return !shown.isNull()
                && shown.convertToFormat(QImage::Format_RGB32)
                == drawn.convertToFormat(QImage::Format_RGB32);
        };
        QTRY_VERIFY(sameOnScreen());
    }

    std::unique_ptr<LocalHttpServer> feed;
};

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
