/*
 * Drives the hospital detail screen inside a running shell and checks its row, layout, links,
 * offers, busy signs and booking tap. Opening the screen with a token set sends a feed request to
 * a local HTTP server, and the offers found in the answer go into DetailView::temp, which outlives
 * the screen and fills the next one at once. Changes to the database or the density therefore come
 * before startShell, and an answer is set before the openDetail that asks for it. Holding the
 * server's answer lets a test look at the screen between request and reply.
 */
#include "LinkCapture.h"
#include "ShellFixture.h"
#include "ShownTimes.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "Models/OffersList.h"
#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Platform/System/LocalHttpServer.h"
#include "Services/AppIdentity.h"
#include "Services/DataBase.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/FavView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/OfferCard.h"
#include "Views/OffersPane.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {
// Builds the body of a feed answer, with one object for each message in the given order. For
// example, {"hospital One", "news"} becomes {"data": [{"message": "hospital One"}, {"message":
// "news"}]}, and an empty list gives an empty "data" array, which is still a well-formed answer.
QByteArray feedOf(const QStringList& messages)
{
    QJsonArray posts;
    for (const QString& message : messages)
        posts.append(QJsonObject {{QStringLiteral("message"), message}});
    return QJsonDocument(QJsonObject {{QStringLiteral("data"), posts}}).toJson();
}
} // namespace

class TestDetail : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // The server has to listen before its base URL is read, because the URL must lead to the port
    // it really got. Address and token are handed over through the environment, so they are in
    // place before a test starts the shell.
    void init()
    {
        beginCase();
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->listen());
        qputenv("VANTEL_FEED_URL", server->baseUrl().toUtf8());
        qputenv("VANTEL_FEED_TOKEN", "123456789012345|tokenForTheLocalServer_1");
        setUpShippedDatabase();
    }
    // The link opener and the density override are static settings and the feed variables belong
    // to the whole process, so without this reset they would carry over into the next case. The
    // case is ended while the server still exists.
    void cleanup()
    {
        endCase();
        server.reset();
        qunsetenv("VANTEL_FEED_URL");
        qunsetenv("VANTEL_FEED_TOKEN");
        LinkOpener::setSystemOpener({});
        Density::setOverride(std::nullopt);
    }

    void showsTheHospitalInFullBelowTheTitleBar()
    {
        startShell();
        // The number given to openDetail is the hospital's place in listArray, so both lines must
        // use the same one.
        const HospitalEntry hospital = ListView::listArray.at(1);
        DetailView* detail = openDetail(*shell, 1);
        QCOMPARE(detail->title(), QStringLiteral("Hospital Info"));
        QCOMPARE(detail->data().value<HospitalEntry>(), hospital);

        ListItem* row = detailRow(detail);
        QVERIFY(row);
        QCOMPARE(row->storeName->text(), hospital.name());
        QVERIFY(row->storeAddress->isVisible());
        QCOMPARE(row->storeAddress->text(), hospital.address());
        QVERIFY(row->favouriteImg && row->favouriteImg->isVisible());
        QCOMPARE(row->favouriteImg->image(), ListItem::favOffImage);
        // These controls belong to the row as the list shows it; on the detail screen none of them
        // may take up any room.
        for (const char* listOnly : {"arrowIcon", "smsIcon", "phoneIcon", "ambulanceIcon"})
            QVERIFY(shownArea(*row, QString::fromLatin1(listOnly)).isEmpty());
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("website"))->text(), hospital.website());
        QVERIFY(!detail->findChild<QLabel*>(QStringLiteral("hospitalPicture"))->pixmap().isNull());

        // Title bar and tab bar stay in view, and the content lies between them.
        const QWidget* titleBar = detail->findChild<QWidget*>(QStringLiteral("viewTitleBar"));
        QVERIFY(titleBar->isVisible());
        QVERIFY(shell->tabBar()->isVisible());
        const QWidget* info = detail->findChild<QWidget*>(QStringLiteral("detailScroll"));
        // Each widget counts from its own top left corner, so the edges are mapped into the shell
        // before they can be compared with those of the title bar and tab bar.
        const QPoint infoTop = info->mapTo(shell.get(), QPoint(0, 0));
        const QPoint infoBottom = info->mapTo(shell.get(), QPoint(0, info->height()));
        QVERIFY(infoTop.y() >= titleBar->mapTo(shell.get(), QPoint(0, titleBar->height())).y());
        QVERIFY(infoBottom.y() <= shell->tabBar()->mapTo(shell.get(), QPoint(0, 0)).y());
    }

    void portraitPutsTheOffersUnderTheHospital()
    {
        startShell();
        // The size is set before the screen is opened, but the layout settles through the event
        // loop. The test therefore waits until the view is taller than wide, and then until the
        // top of the offers lies at or below the bottom of the info card.
        shell->resize(800, 1280);
        DetailView* detail = openDetail(*shell, 0);
        QTRY_VERIFY(detail->width() < detail->height());
        const QWidget* info = detail->findChild<QWidget*>(QStringLiteral("infoCard"));
        const QWidget* offers = detail->findChild<QWidget*>(QStringLiteral("offersPane"));
        QTRY_VERIFY(offers->mapTo(detail, QPoint(0, 0)).y()
            >= info->mapTo(detail, QPoint(0, info->height())).y());

        // Turning the open screen sideways must move the offers without reopening it: their left
        // edge ends up at or beyond the right edge of the info card.
        shell->resize(1280, 800);
        QTRY_VERIFY(offers->mapTo(detail, QPoint(0, 0)).x()
            >= info->mapTo(detail, QPoint(info->width(), 0)).x());
    }

    void aDenseLandscapeScreenShowsTheWholeRowAboveTheOffers()
    {
        // 1280x800 pixels at 320 dpi hold no more than a phone laid sideways.
        Density::setOverride(320);
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        QVERIFY(detail);
        ListItem* row = detailRow(detail);
        QVERIFY(row);
        const QWidget* info = detail->findChild<QWidget*>(QStringLiteral("infoCard"));
        const auto* scroll = detail->findChild<QScrollArea*>(QStringLiteral("detailScroll"));
        const QWidget* offers = detail->findChild<QWidget*>(QStringLiteral("offersPane"));
        // At 320 dots per inch, 1280 by 800 pixels measure only 4 by 2.5 inches. The offers
        // therefore go under the card although the screen is wider than it is high, unlike the
        // sideways half of the portrait test, which sets no density.
        QTRY_VERIFY(offers->mapTo(detail, QPoint(0, 0)).y()
            >= info->mapTo(detail, QPoint(0, info->height())).y());
        // The star is measured in the coordinates of the scroll area's viewport, the part that can
        // be seen without scrolling. The rectangle has to lie wholly inside, so a star cut off at
        // an edge fails too.
        const QRect star(
            row->favouriteImg->mapTo(scroll->viewport(), QPoint(0, 0)), row->favouriteImg->size());
        QVERIFY2(scroll->viewport()->rect().contains(star),
            qPrintable(QStringLiteral("star at %1,%2..%3,%4, pane %5x%6")
                           .arg(star.left())
                           .arg(star.top())
                           .arg(star.right())
                           .arg(star.bottom())
                           .arg(scroll->viewport()->width())
                           .arg(scroll->viewport()->height())));
    }

    void firstAndSecondDetailScreensShowTheOffersOfTheLastAnswer()
    {
        startShell();
        // Three posts go in and two offers come out: "news" is dropped, and the others are shown
        // without their leading word "hospital", in the order of the feed.
        server->setAnswer({200, feedOf({"hospital Free eye test", "news", "hospital Flu shots"})});
        // With the answer held back, the state before the first reply can be checked without a
        // race: no offers, and the empty text in view.
        server->setHeld(true);
        DetailView* first = openDetail(*shell, 0);
        QVERIFY(first->offersList->shownTexts().isEmpty());
        QVERIFY(emptyTextShown(first));
        // The request must have arrived before the answer is let go, so that the release applies
        // to this request.
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, waitTimeoutMs);
        server->release();
        QTRY_COMPARE_WITH_TIMEOUT(first->offersList->shownTexts(),
            (QStringList {"Free eye test", "Flu shots"}), waitTimeoutMs);
        QVERIFY(!emptyTextShown(first));
        back();

        // The next answer is set and held before the second screen opens, since opening it sends
        // the request.
        server->setAnswer({200, feedOf({"hospital Dental week"})});
        server->setHeld(true);
        DetailView* second = openDetail(*shell, 1);
        // The second screen begins with the two offers of the first answer while its own request
        // is still waiting. The count of 2 below covers both screens, as the server keeps the
        // requests of the whole case.
        QCOMPARE(second->offersList->shownTexts(), (QStringList {"Free eye test", "Flu shots"}));
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 2, waitTimeoutMs);
        server->release();
        QTRY_COMPARE_WITH_TIMEOUT(
            second->offersList->shownTexts(), QStringList {"Dental week"}, waitTimeoutMs);
    }

    void anEmptyAnswerShowsTheEmptyState()
    {
        startShell();
        server->setAnswer({200, feedOf({"hospital One"})});
        DetailView* detail = openDetail(*shell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            detail->offersList->shownTexts(), QStringList {"One"}, waitTimeoutMs);
        back();
        // An answer without posts still counts as an answer: it replaces the offer "One" from the
        // first screen instead of leaving it in view.
        server->setAnswer({200, feedOf({})});
        detail = openDetail(*shell, 0);
        QTRY_VERIFY_WITH_TIMEOUT(emptyTextShown(detail), waitTimeoutMs);
        QVERIFY(detail->offersList->shownTexts().isEmpty());
    }

    void theFeedRequestNamesTheAppAsTheTilesDo()
    {
        startShell();
        server->setAnswer({200, feedOf({"hospital One"})});
        openDetail(*shell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, waitTimeoutMs);
        const QByteArray head = server->requests().first();
        // The line breaks on both sides make this match a whole header line, so extra text before
        // or after the agent's name would fail.
        QVERIFY2(head.contains("\r\nUser-Agent: " + AppIdentity::userAgent() + "\r\n"),
            head.constData());
        QVERIFY(AppIdentity::userAgent().startsWith("Vantel/"));
        // Qt's network classes send an agent that begins with "Mozilla" when a request sets none,
        // so this shows that the default is not used. The head is lowered first to catch any
        // spelling.
        QVERIFY(!head.toLower().contains("mozilla"));
    }

    void offersShowTheirMarkupAsTextAndOpenNothing()
    {
        const QString markup
            = QStringLiteral("<b>Half price</b> <a href=\"https://x.example/\">here</a>");
        LinkCapture capture;
        startShell();
        server->setAnswer({200, feedOf({QStringLiteral("hospital ") + markup})});
        DetailView* detail = openDetail(*shell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            detail->offersList->shownTexts(), QStringList {markup}, waitTimeoutMs);

        auto* cards = detail->offersList->findChild<QListView*>(QStringLiteral("offerCards"));
        QVERIFY(cards);
        // The rectangles come from the same static functions that OfferCard offers for its
        // geometry, so the test needs no pixel positions of its own.
        const QRect card = OfferCard::cardRect(cards->visualRect(cards->model()->index(0, 0)));
        const QRect text = OfferCard::textRect(card);
        // It looks exactly like the same characters drawn as plain text on a card.
        const QImage shown = cards->viewport()->grab(text).toImage();
        // The reference picture takes the size and format of the grabbed one, and then the card's
        // colour, font, pen and text option. If the tags were read as markup, the bold or linked
        // words would be drawn differently and the pictures would not match.
        QImage plain(shown.size(), shown.format());
        plain.fill(OfferCard::cardColour);
        QPainter painter(&plain);
        painter.setFont(cards->font());
        painter.setPen(OfferCard::textColour);
        painter.drawText(QRectF(plain.rect()), markup, OfferCard::textOption());
        painter.end();
        QCOMPARE(shown, plain);

        // One click lands in the middle of the card and one a third of the way in from the left,
        // which is 100 pixels into a card 300 wide. Neither may open the address inside the text.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, card.center());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
            QPoint(card.left() + card.width() / 3, card.center().y()));
        QVERIFY(capture.links.isEmpty());
    }

    void contactPicturesOpenBareLinks()
    {
        LinkCapture capture;
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        // The links are recorded in the order of the clicks, so this list and the expected one
        // below must keep the same order.
        for (const char* name : {"smsPicture", "mailPicture", "phonePicture"})
            QTest::mouseClick(
                detail->findChild<TapIcon*>(QString::fromLatin1(name)), Qt::LeftButton);
        QCOMPARE(capture.links, (QStringList {"sms:", "mailto:", "tel:"}));
        QCOMPARE(shell->navigator(0)->activeView(), detail);
    }

    void theWebsiteOpensTheSite()
    {
        LinkCapture capture;
        startShell();
        const HospitalEntry hospital = ListView::listArray.at(0);
        DetailView* detail = openDetail(*shell, 0);
        auto* website = detail->findChild<QLabel*>(QStringLiteral("website"));
        QVERIFY(website->isVisible());
        QVERIFY(website->font().underline());
        QTest::mouseClick(website, Qt::LeftButton);
        QCOMPARE(capture.links, QStringList {QStringLiteral("http://") + hospital.website()});
        QCOMPARE(shell->navigator(0)->activeView(), detail);
    }

    void aWebsiteThatIsNoHostIsNotOffered()
    {
        // Sorted by name, the first hospital is the one that openDetail shows for row 0, so its
        // name picks the record to change.
        const QString first
            = DataBase()
                  .selectTable(QStringLiteral("SELECT * from storeList ORDER BY name"))
                  .first()
                  .name();
        // The record is changed before the shell starts, so that the list is filled with the
        // altered website. The comparison of names further down proves that the screen really
        // shows this record.
        rawRows(data->dbPath(),
            QStringLiteral("UPDATE storeList SET website = 'javascript:alert(1)' WHERE name = '%1'")
                .arg(first));
        LinkCapture capture;
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        QCOMPARE(detail->data().value<HospitalEntry>().name(), first);
        // isHidden() is true only when the label itself was hidden. A plain check for not being
        // visible would also pass if some parent were out of view.
        QVERIFY(detail->findChild<QLabel*>(QStringLiteral("website"))->isHidden());
        QVERIFY(capture.links.isEmpty());
    }

    // Each row pairs the object name of a picture with the bare link it opens; the expected
    // message is worked out from that link.
    void aContactLinkNothingCanOpenIsExplained_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("link");
        QTest::newRow("no messages application") << "smsPicture"
                                                 << "sms:";
        QTest::newRow("no mail application") << "mailPicture"
                                             << "mailto:";
        QTest::newRow("no dialler") << "phonePicture"
                                    << "tel:";
    }
    void aContactLinkNothingCanOpenIsExplained()
    {
        QFETCH(QString, picture);
        QFETCH(QString, link);
        // An opener that returns false plays the part of a system where no application handles the
        // link. The tap must then bring up a message and leave the detail screen in place.
        LinkOpener::setSystemOpener([](const QUrl&) { return false; });
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        QTest::mouseClick(detail->findChild<TapIcon*>(picture), Qt::LeftButton);
        QCOMPARE(openAlertMessage(*detail), LinkOpener::missingHandlerMessage(link));
        QCOMPARE(shell->navigator(0)->activeView(), detail);
    }

    // The blink and the four busy seconds are the point here, so their times are waited out once.
    // A loaded machine may run the screen's timers late, but never early.
    void badgeBlinksAndTheBusyIndicatorStaysForFourSeconds()
    {
        startShell();
        server->setAnswer({200, feedOf({"hospital Early"})});
        // One clock serves both recorders and starts before the screen is opened. A time read from
        // it is thus never shorter than the time since the opening, which makes the lower bounds
        // below hold on a slow machine too.
        QElapsedTimer clock;
        clock.start();
        // The recorders exist before the screen does, so they also catch the first time each
        // widget is shown.
        const ShownTimes badgeTimes(QStringLiteral("offersBadge"), clock);
        const ShownTimes throbberTimes(QStringLiteral("throbber"), clock);
        DetailView* detail = openDetail(*shell, 0);
        auto* throbber = detail->findChild<BusyIndicator*>(QStringLiteral("throbber"));
        QVERIFY(throbber);
        // The local answer changes nothing about the busy time.
        QTRY_COMPARE_WITH_TIMEOUT(
            detail->offersList->shownTexts(), QStringList {"Early"}, waitTimeoutMs);
        // Past this limit the indicator may rightly be gone, so on a slow machine the two checks
        // are skipped rather than failed.
        if (clock.elapsed() < DetailView::busyMs) {
            QVERIFY(throbber->isVisible());
            QVERIFY(throbber->isSpinning());
        }
        // "+" stands for shown and "-" for hidden: the throbber appears once and goes once, and
        // entry 1 holds the time it went.
        QTRY_COMPARE_WITH_TIMEOUT(throbberTimes.changes(), QStringLiteral("+-"), waitTimeoutMs);
        QVERIFY(throbberTimes.at(1) >= DetailView::busyMs);
        QVERIFY(!throbber->isSpinning());

        // The badge goes on blinking after the busy time: shown, then hidden and shown again
        // every half second.
        QTRY_VERIFY(badgeTimes.at(int(badgeTimes.changes().size()) - 1) > throbberTimes.at(1));
        const QString changes = badgeTimes.changes();
        QVERIFY(changes.size() >= 2);
        // Even entries must be showings and odd ones hidings, and entry i may not come before i
        // blink periods have passed. Entry 3, for example, is a hiding at 3 * blinkMs or later.
        // There is no upper bound, since timers may run late.
        for (int i = 0; i < changes.size(); ++i) {
            QCOMPARE(changes.at(i), i % 2 ? QLatin1Char('-') : QLatin1Char('+'));
            QVERIFY(badgeTimes.at(i) >= i * DetailView::blinkMs);
        }
    }

    void anAnswerAfterTheScreenClosedStillReplacesTheOffers()
    {
        startShell();
        server->setAnswer({200, feedOf({"hospital Late but kept"})});
        server->setHeld(true);
        // The guarded pointer turns null when the view is deleted, which lets the test wait for
        // the real end of the screen and not just for its leaving the display.
        QPointer<DetailView> detail = openDetail(*shell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, waitTimeoutMs);
        back();
        QTRY_VERIFY(!detail);
        // Nothing has been stored yet, so the messages found after the release can only come from
        // the answer that arrived with the screen gone.
        QVERIFY(!DetailView::temp->isPresent());
        server->release();
        QTRY_COMPARE_WITH_TIMEOUT(
            DetailView::temp->messages(), QStringList {"Late but kept"}, waitTimeoutMs);

        // The new screen is compared at once, without waiting: it has to start from the stored
        // offers.
        detail = openDetail(*shell, 1);
        QCOMPARE(detail->offersList->shownTexts(), QStringList {"Late but kept"});
    }

    void withoutATokenNoRequestIsSent()
    {
        qunsetenv("VANTEL_FEED_TOKEN");
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        // The busy indicator runs even though no request goes out, so it does not depend on the
        // feed.
        QVERIFY(detail->findChild<BusyIndicator*>(QStringLiteral("throbber"))->isVisible());
        back();
        // The next screen with a token is the first request the server sees.
        qputenv("VANTEL_FEED_TOKEN", "123456789012345|tokenForTheLocalServer_1");
        server->setAnswer({200, feedOf({"hospital With a token"})});
        detail = openDetail(*shell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            detail->offersList->shownTexts(), QStringList {"With a token"}, waitTimeoutMs);
        // Two screens were opened but one request arrived, which shows that the opening without a
        // token sent nothing.
        QCOMPARE(server->requests().size(), 1);
    }

    void rowsAreInListModeAfterLeavingTheDetailScreen()
    {
        startShell();
        DetailView* detail = openDetail(*shell, 2);
        TapIcon* star = detailRow(detail)->favouriteImg;
        QTest::mouseClick(star, Qt::LeftButton);
        QCOMPARE(star->image(), ListItem::favOnImage);
        back();
        tapTab(*shell, Vantel::favouritesTab);
        auto* favourites
            = qobject_cast<FavView*>(shell->navigator(Vantel::favouritesTab)->activeView());
        QVERIFY(favourites);
        // The favourites tab builds its own row for the starred hospital. It must have the arrow
        // of the list and no star, so the mode set for the detail screen has not spread to other
        // rows.
        RowWidget* row = favourites->list->rowWidgetAt(0);
        QVERIFY(row);
        QVERIFY(row->findChild<TapIcon*>(QStringLiteral("arrowIcon")));
        QVERIFY(!row->findChild<TapIcon*>(QStringLiteral("favouriteImg")));
        QVERIFY(!static_cast<ListItem*>(row)->storeAddress->isVisible());
    }

    void theStarredRowIsNotLeftMarkedAsSelected()
    {
        startShell();
        DetailView* detail = openDetail(*shell, 2);
        ListItem* row = detailRow(detail);
        // One pixel in from the left at half height lies on the row's background, clear of the
        // star. A selection mark would change its colour, so the same point is compared before and
        // after the tap.
        const QPoint edge(1, row->height() / 2);
        const QColor before = row->grab().toImage().pixelColor(edge);
        QTest::mouseClick(row->favouriteImg, Qt::LeftButton);
        QCOMPARE(row->favouriteImg->image(), ListItem::favOnImage);
        QCOMPARE(row->grab().toImage().pixelColor(edge), before);
    }

    void aBookingTapWithoutANameIsExplainedAndLeavesNoFlag()
    {
        // The first name is emptied before the shell starts, so the booking tap finds an
        // incomplete profile.
        setProfileValue(QStringLiteral("*First Name"), QString());
        LinkCapture capture;
        startShell();
        DetailView* detail = openDetail(*shell, 0);
        QTest::mouseClick(
            detailRow(detail)->findChild<TapIcon*>(QStringLiteral("calIcon")), Qt::LeftButton);
        QCOMPARE(openAlertMessage(*detail),
            QStringLiteral("Please enter the Profile Details in Settings Tab"));
        QVERIFY(capture.links.isEmpty());
        // The message is closed before going back, so that the click on the back button reaches
        // the shell.
        closeAlert();
        back();

        // A later tap on a list row is not taken for a booking tap.
        RowWidget* row = listView()->list->rowWidgetAt(1);
        clickInRow(row, QStringLiteral("storeName"));
        QCOMPARE(openAlertMessage(*listView()), QString());
    }

private:
    // Gives null when the row does not appear within the default waiting time or is not a
    // ListItem, so a test can check the result before using it.
    static ListItem* detailRow(DetailView* detail)
    {
        // The row is made once the list has been laid out.
        if (!QTest::qWaitFor([detail] { return detail->list->rowWidgetAt(0) != nullptr; }))
            return nullptr;
        return qobject_cast<ListItem*>(detail->list->rowWidgetAt(0));
    }
    // isVisible() also takes the parents into account, so this is true only while the detail
    // screen itself is on display.
    static bool emptyTextShown(DetailView* detail)
    {
        return detail->offersList->findChild<QLabel*>(QStringLiteral("offersEmpty"))->isVisible();
    }
    void back() { QTest::mouseClick(shell->backButton, Qt::LeftButton); }

    // Made anew for each case, so the count of requests starts at zero every time.
    std::unique_ptr<LocalHttpServer> server;
};

QTEST_MAIN(TestDetail)
#include "tst_detail.moc"
