/*
 * Checks the feed client from the request it sends to the offers it leaves behind, including
 * answers that are broken, huge, silent or refused. A server on this machine plays the remote
 * side: fetch() sets the answer, starts a client and waits until the client has deleted itself,
 * after which the result stands in the static DetailView::temp. Many tests fetch a good answer
 * first, so that the second one has offers to replace, empty or leave alone. The token, the feed
 * address and the configuration directory come from environment variables, which init() and
 * cleanup() set and clear around every test.
 */
#include "ProcessWatch.h"
#include "RefusedPort.h"
#include "TestSupport.h"
#include "WaitTimeout.h"

#include "BuildSettings.h"
#include "Models/OffersList.h"
#include "Platform/System/LocalHttpServer.h"
#include "Platform/System/NetworkAccess.h"
#include "Services/AppIdentity.h"
#include "Services/FeedSettings.h"
#include "Services/httpService.h"
#include "Views/DetailView.h"
#include "Views/OffersPane.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The two constants belong together: the second is the first with "|" percent-encoded as "%7C", as
// it has to appear in a query. Change them as a pair, along with the fragment "AbCdEfGh" looked
// for in the headers.
const QByteArray token = "123456789012345|AbCdEfGhIjKlMnOpQrStUvWx_12";
const QByteArray encodedToken = "123456789012345%7CAbCdEfGhIjKlMnOpQrStUvWx_12";

QByteArray feedOf(const QJsonArray& posts)
{
    return QJsonDocument(QJsonObject {{QStringLiteral("data"), posts}}).toJson();
}

// Takes a QJsonValue and not a string, so that tests can also build posts whose message is null, a
// number or a list.
QJsonObject post(const QJsonValue& message)
{
    return QJsonObject {
        {QStringLiteral("id"), QStringLiteral("42_7")}, {QStringLiteral("message"), message}};
}

// The longest the UI thread may be kept from its timer while an answer is handled: a few frames,
// generous for a loaded machine; reading an answer whole on the UI thread takes seconds.
constexpr qint64 longestStallMs = 250;
// What handling one answer may add to the peak of resident memory.
constexpr qint64 mostMemoryBytes = 128 * 1024 * 1024;
// A dropped answer may cost less than a handled one. The 200 MB answers come to about 190 MiB, so
// holding one whole would break this limit of 64 MiB.
constexpr qint64 mostDroppedMemoryBytes = 64 * 1024 * 1024;
// Short enough to wait out in a test. The test of silent fetches sets it as the client's silence
// limit and derives its own timeout from it.
constexpr int silentMs = 2000;
// Far above mostDescriptors: with a connection for each pending fetch, 1000 screens would need at
// least 1000 descriptors where fewer than 64 are allowed.
constexpr int detailScreens = 1000;
constexpr int longAnswerPosts = 50000;
// The descriptors that pending fetches may hold together, whatever their number.
constexpr int mostDescriptors = 64;

// An offer text of many words, so that it wraps like a real one.
QString wordsOf(qsizetype length)
{
    // Nine characters with its blank, and only whole words are added, so the result is the largest
    // multiple of nine that fits: a length of 20 gives 18 characters, one below 9 gives an empty
    // text.
    const QString word = QStringLiteral("check-up ");
    QString text;
    text.reserve(length);
    while (text.size() + word.size() <= length)
        text += word;
    return text;
}

// Every Qt message of the process while it lives.
QStringList* captured = nullptr;
// Qt takes a plain function as message handler, which cannot carry state of its own; that is why
// the target list is reached through a global pointer. While the pointer is null, messages are
// dropped.
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (captured)
        captured->append(message);
}
} // namespace

class TestFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<FreshDataDir>();
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
        qputenv("VANTEL_FEED_TOKEN", token);
        server = std::make_unique<LocalHttpServer>();
        // When a check in init() fails, Qt Test does not run the test function, so no test goes on
        // without its server.
        QVERIFY(server->listen());
    }
    void cleanup()
    {
        // The silence limit is static and two of the tests change it, so it is set back here
        // whatever the test did.
        httpService::setSilenceForTests(0);
        server.reset();
        qunsetenv("VANTEL_FEED_TOKEN");
        qunsetenv("VANTEL_FEED_URL");
        qunsetenv("XDG_CONFIG_HOME");
        config.reset();
        data.reset();
    }

    // A message is an offer when it starts with "hospital" in small letters. It then loses nine
    // characters, the eight of the prefix and one more, whatever that is: "hospital: 20% off"
    // loses the colon and keeps the blank, and "hospitality week" loses "hospitali" and becomes
    // "ty week".
    void offersAreTheHospitalPostsWithoutTheirPrefix_data()
    {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<QStringList>("offers");
        QTest::newRow("one separator goes with the prefix") << QJsonValue(
            QStringLiteral("hospital Free eye test")) << QStringList {"Free eye test"};
        QTest::newRow("after a colon the blank stays")
            << QJsonValue(QStringLiteral("hospital: 20% off")) << QStringList {" 20% off"};
        // There is no ninth character to cut here. The post still counts as an offer, with an
        // empty text.
        QTest::newRow("exactly the prefix gives an empty offer")
            << QJsonValue(QStringLiteral("hospital")) << QStringList {""};
        QTest::newRow("capitalised is no offer")
            << QJsonValue(QStringLiteral("Hospital Free eye test")) << QStringList {};
        QTest::newRow("hospitality loses nine characters")
            << QJsonValue(QStringLiteral("hospitality week")) << QStringList {"ty week"};
        QTest::newRow("shorter than the prefix is no offer")
            << QJsonValue(QStringLiteral("hospita")) << QStringList {};
        QTest::newRow("a null message is skipped")
            << QJsonValue(QJsonValue::Null) << QStringList {};
        // This emoji takes two UTF-16 units. Cutting exactly nine units would leave its second
        // half at the front of the offer, so both units have to go, ten in all.
        QTest::newRow("an emoji as the separator goes whole") << QJsonValue(
            QStringLiteral("hospital\U0001F600Free eye test")) << QStringList {"Free eye test"};
        QTest::newRow("an emoji after the separator stays whole")
            << QJsonValue(QStringLiteral("hospital \U0001F600 Free eye test"))
            << QStringList {QStringLiteral("\U0001F600 Free eye test")};
        QTest::newRow("markup stays text")
            << QJsonValue(QStringLiteral("hospital <b>Free</b> <a href=\"http://x.example\">x</a>"))
            << QStringList {"<b>Free</b> <a href=\"http://x.example\">x</a>"};
    }
    void offersAreTheHospitalPostsWithoutTheirPrefix()
    {
        QFETCH(QJsonValue, message);
        QFETCH(QStringList, offers);
        fetch(feedOf({post(message)}));
        // Holds for the data rows without offers as well: an answer that was read makes the list
        // present, even when it ends up empty.
        QVERIFY(DetailView::temp->isPresent());
        QCOMPARE(DetailView::temp->messages(), offers);
    }

    void aPostWithoutAMessageIsSkippedAndOffersKeepTheirOtherMembers()
    {
        const QJsonObject noMessage {{QStringLiteral("id"), QStringLiteral("1")}};
        QJsonObject offer = post(QStringLiteral("hospital Flu shots"));
        offer.insert(QStringLiteral("link"), QStringLiteral("https://example.org/p/1"));
        fetch(feedOf({noMessage, offer}));
        QCOMPARE(DetailView::temp->posts().size(), 1);
        QJsonObject expected = offer;
        // Compares the whole object, so the id and the link must come through unchanged. The
        // message alone is replaced, by the text without its prefix.
        expected.insert(QStringLiteral("message"), QStringLiteral("Flu shots"));
        QCOMPARE(DetailView::temp->posts().first(), expected);
    }

    void offersKeepTheOrderOfTheAnswer()
    {
        fetch(feedOf({post(QStringLiteral("hospital c")), post(QStringLiteral("news")),
            post(QStringLiteral("hospital a")), post(QStringLiteral("hospital b"))}));
        // The order c, a, b is neither ascending nor descending, so a sorted list would fail. The
        // post that is no offer leaves no gap.
        QCOMPARE(DetailView::temp->messages(), (QStringList {"c", "a", "b"}));
    }

    // A readable object whose data is empty, missing or null means that there are no offers now,
    // so the old ones go. Data of another kind, such as a number, counts as a bad answer instead
    // and is covered by the next test.
    void answersThatEmptyTheOffers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})");
        QTest::newRow("no data member") << QByteArray(R"({"paging":{}})");
        QTest::newRow("null data") << QByteArray(R"({"data":null})");
    }
    void answersThatEmptyTheOffers()
    {
        QFETCH(QByteArray, answer);
        fetch(feedOf({post(QStringLiteral("hospital old offer"))}));
        QCOMPARE(DetailView::temp->messages(), QStringList {"old offer"});
        fetch(answer);
        QVERIFY(DetailView::temp->isPresent());
        QCOMPARE(DetailView::temp->messages(), QStringList {});
    }

    void answersThatLeaveTheOffersAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("invalid JSON") << QByteArray("{\"data\": [") << 200;
        QTest::newRow("not JSON at all") << QByteArray("<html>offers</html>") << 200;
        QTest::newRow("data is a number") << QByteArray(R"({"data":5})") << 200;
        QTest::newRow("data is an object") << QByteArray(R"({"data":{}})") << 200;
        // The body is a good feed with a new offer, so the status alone is what has to keep it
        // out.
        QTest::newRow("error status") << feedOf({post(QStringLiteral("hospital new"))}) << 500;
    }
    void answersThatLeaveTheOffersAsTheyWere()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        fetch(
            feedOf({post(QStringLiteral("hospital kept")), post(QStringLiteral("hospital too"))}));
        fetch(answer, status);
        QCOMPARE(DetailView::temp->messages(), (QStringList {"kept", "too"}));
    }

    // Answers that come one right after another end as if each had been handled whole as it
    // came: the last one decides, unless it leaves the offers as they were.
    void answersReadTogetherEndAsTheLastOneLeavesThem_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstOffer");
        // Long to read, so that the short one that follows would be read first beside it.
        QJsonArray posts;
        for (int i = 0; i < longAnswerPosts; ++i)
            posts.append(post(QStringLiteral("hospital early %1").arg(i)));
        const QByteArray longAnswer = feedOf(posts);
        const QByteArray shortAnswer = feedOf({post(QStringLiteral("hospital late"))});
        const QByteArray broken = "{\"data\": [";
        QTest::newRow("a long answer, then a short one")
            << longAnswer << shortAnswer << 1 << QStringLiteral("late");
        QTest::newRow("a short answer, then a long one")
            << shortAnswer << longAnswer << longAnswerPosts << QStringLiteral("early 0");
        // Valid JSON without data empties the list, even when it follows 50,000 offers.
        QTest::newRow("a long answer, then one without data")
            << longAnswer << QByteArray(R"({"paging":{}})") << 0 << QString();
        // The broken answer comes last but changes nothing, so the long one before it decides:
        // 50,000 offers, the first being "early 0".
        QTest::newRow("a long answer, then a broken one")
            << longAnswer << broken << longAnswerPosts << QStringLiteral("early 0");
        QTest::newRow("a broken answer, then a short one")
            << broken << shortAnswer << 1 << QStringLiteral("late");
    }
    void answersReadTogetherEndAsTheLastOneLeavesThem()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, count);
        QFETCH(QString, firstOffer);
        fetch(feedOf({post(QStringLiteral("hospital before"))}));
        // The clients delete themselves when they are done, and QPointer turns null at that
        // moment. The application as parent removes them at exit if they never get that far.
        QPointer<httpService> one
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        QPointer<httpService> two
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        // Answers are handed over directly, without the network, and the event loop does not run
        // between the two calls. The second therefore arrives before the outcome of the first can
        // have been delivered.
        one->responseHandler(first);
        two->responseHandler(second);
        QTRY_VERIFY_WITH_TIMEOUT(!one && !two, waitTimeoutMs);
        const QStringList offers = DetailView::temp->messages();
        QCOMPARE(offers.size(), count);
        // value(0) of an empty list is an empty string, which matches the data row that expects no
        // offers.
        QCOMPARE(offers.value(0), firstOffer);
    }

    // At exit the clients go with the application, their answers perhaps still being read.
    void aClientGoneBeforeItsAnswerIsReadChangesNothing()
    {
        fetch(feedOf({post(QStringLiteral("hospital kept"))}));
        // Has no parent, unlike the other clients here, so that reset() can end its life at a
        // chosen moment.
        auto client = std::make_unique<httpService>(*DetailView::temp);
        client->responseHandler(feedOf({post(QStringLiteral("hospital late"))}));
        client.reset();
        // Returns when the pool's threads have finished, so whatever they post is already queued
        // when the posted events are sent below. Otherwise a late result could arrive after the
        // comparison and go unnoticed.
        QThreadPool::globalInstance()->waitForDone();
        // What the reading posted, and what that posts in turn.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(DetailView::temp->messages(), QStringList {"kept"});
    }

    // Unlike a missing or null message, which is skipped, these kinds end the handling on the
    // spot: offers before the bad post stay, and the good post after it is not read.
    void aBadPostMidListEndsTheHandlingThere_data()
    {
        QTest::addColumn<QJsonValue>("bad");
        QTest::newRow("a message that is a number") << QJsonValue(post(7));
        QTest::newRow("a message that is a list") << QJsonValue(post(QJsonArray {1}));
        QTest::newRow("a null post") << QJsonValue(QJsonValue::Null);
    }
    void aBadPostMidListEndsTheHandlingThere()
    {
        QFETCH(QJsonValue, bad);
        fetch(feedOf(
            {post(QStringLiteral("hospital first")), bad, post(QStringLiteral("hospital after"))}));
        QCOMPARE(DetailView::temp->messages(), QStringList {"first"});
    }

    void withoutAnyAnswerTheOffersStayAbsent()
    {
        QVERIFY(!DetailView::temp->isPresent());
        // The body is a good feed, but with status 404 it must not make the list present. An
        // absent list still answers posts(), with an empty result.
        fetch(feedOf({post(QStringLiteral("hospital x"))}), 404);
        QVERIFY(!DetailView::temp->isPresent());
        QCOMPARE(DetailView::temp->posts().size(), 0);
    }

    void aRefusedConnectionChangesNothingAndFreesTheClient()
    {
        fetch(feedOf({post(QStringLiteral("hospital stays"))}));
        const RefusedPort closed;
        QVERIFY(closed.isValid());

        QPointer<httpService> client
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        client->httpReq(closed.url(QStringLiteral("/page/feed")));
        // A null pointer shows that the client has deleted itself after the failure too, not only
        // after an answer.
        QTRY_VERIFY_WITH_TIMEOUT(!client, waitTimeoutMs);
        QCOMPARE(DetailView::temp->messages(), QStringList {"stays"});
    }

    void theRequestCarriesTheTokenInItsQueryOnly()
    {
        fetch(feedOf({}));
        QCOMPARE(server->requests().size(), 1);
        const QByteArray head = server->requests().first();
        // The lines still end in a carriage return after the split, hence the trimmed() on the
        // request line. The rest of the head is then searched apart from it, since the token may
        // appear in that first line and nowhere else.
        const QList<QByteArray> lines = head.split('\n');
        QCOMPARE(lines.first().trimmed(),
            QByteArray("GET /page/feed?access_token=" + encodedToken + " HTTP/1.1"));
        const QByteArray headers = head.mid(lines.first().size());
        QVERIFY(!headers.contains(token));
        QVERIFY(!headers.contains(encodedToken));
        // A fragment of the token, so that one passed on in pieces or in some other encoding of
        // "|" is found as well.
        QVERIFY(!headers.contains("AbCdEfGh"));
        QVERIFY(headers.toLower().contains("content-type: application/x-www-form-urlencoded"));
        QVERIFY(!headers.toLower().contains("content-length: 1"));
    }

    void aTokenCannotAddToTheQuery()
    {
        // Sent as it is, "&limit=1000" would become a parameter of its own and "#" would cut the
        // query short. Encoded as %26, %3D, %23 and %20, the whole text remains the value of
        // access_token.
        qputenv("VANTEL_FEED_TOKEN", "abc&limit=1000#x y");
        fetch(feedOf({}));
        const QByteArray requestLine = server->requests().first().split('\n').first().trimmed();
        QCOMPARE(requestLine,
            QByteArray("GET /page/feed?access_token=abc%26limit%3D1000%23x%20y HTTP/1.1"));
    }

    void withoutATokenNothingIsSent()
    {
        fetch(feedOf({post(QStringLiteral("hospital before"))}));
        qunsetenv("VANTEL_FEED_TOKEN");
        // The server is ready to answer, so a request sent without a token would be counted and
        // would bring in the offer "after".
        server->setAnswer({200, feedOf({post(QStringLiteral("hospital after"))})});
        QPointer<httpService> client
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        client->httpReq(server->baseUrl() + QStringLiteral("/page/feed"));
        QTRY_VERIFY_WITH_TIMEOUT(!client, waitTimeoutMs);
        // A fetch with a token afterwards is the only one the server ever sees.
        qputenv("VANTEL_FEED_TOKEN", token);
        fetch(feedOf({post(QStringLiteral("hospital later"))}));
        // The fetches "before" and "later" make two. A request without a token would have been the
        // third.
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(DetailView::temp->messages(), QStringList {"later"});
    }

    void nothingLogsTheToken()
    {
        QStringList messages;
        // Set before the handler is installed, and cleared only once the former handler is back,
        // because the list it points to is local to this test.
        captured = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        // Its detail too, which tells of every answer dropped.
        QLoggingCategory::setFilterRules(QStringLiteral("vantel.feed.debug=true"));
        fetch(feedOf({post(QStringLiteral("hospital a"))}));
        fetch("{broken", 200);
        fetch(feedOf({}), 500);
        const RefusedPort closed;
        QVERIFY(closed.isValid());
        QPointer<httpService> client
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        client->httpReq(closed.url(QStringLiteral("/page/feed")));
        QTRY_VERIFY_WITH_TIMEOUT(!client, waitTimeoutMs);
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        captured = nullptr;
        // The broken answer, the error status and the refused connection.
        QVERIFY2(messages.size() >= 3, qPrintable(messages.join(u'\n')));
        for (const QString& message : std::as_const(messages)) {
            // Looks for the first 20 characters only, so a shortened token is found too. In the
            // plain form these are 15 digits, the "|" and four letters; in the encoded form "%7C"
            // takes three places and two letters remain.
            QVERIFY2(!message.contains(QString::fromLatin1(token.left(20))), qPrintable(message));
            QVERIFY2(
                !message.contains(QString::fromLatin1(encodedToken.left(20))), qPrintable(message));
        }
    }

    void largeAnswersKeepTheWindowResponsiveAndEveryOfferReachable_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        const int many = 10000;
        QJsonArray posts;
        for (int i = 0; i < many; ++i)
            posts.append(
                post(QStringLiteral("hospital Offer %1: a check-up at half price").arg(i)));
        QTest::newRow("10,000 posts")
            << feedOf(posts) << many << QStringLiteral("Offer 0: a check-up at half price")
            << QStringLiteral("Offer %1: a check-up at half price").arg(many - 1);

        // The longest answer read, nearly all of it one message.
        const QString longest = wordsOf(httpService::maxAnswerBytes - 200);
        const QString shown = OffersList::shownText(longest);
        QTest::newRow("one post as long as an answer may be")
            << feedOf({post(QStringLiteral("hospital ") + longest)}) << 1 << shown << shown;
    }
    // Fetches a large answer beneath a visible pane and watches timer gaps and peak memory
    // meanwhile. The scroll bar is pushed to its maximum again at every poll, because the maximum
    // can grow while cards are being laid out. Before a card exists, the lookup at index -1 gives
    // an empty string and the polling goes on.
    void largeAnswersKeepTheWindowResponsiveAndEveryOfferReachable()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QVERIFY(answer.size() <= httpService::maxAnswerBytes);
        OffersPane pane(*DetailView::temp);
        pane.resize(480, 800);
        pane.show();
        // Waits until the pane is really on screen, so that laying out and painting its cards
        // count in the measurement.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        auto* cards = pane.findChild<QListView*>(QStringLiteral("offerCards"));
        QVERIFY(cards);
        // Costs that arise only with the first answer fall before the measurement starts.
        fetch(feedOf({post(QStringLiteral("hospital before"))}));

        // The peak never falls by itself. Without the reset, an earlier higher peak would hide
        // what this answer adds, and the difference would come out as 0.
        ProcessWatch::resetPeakMemory();
        const qint64 memoryBefore = ProcessWatch::peakMemoryBytes();
        qint64 longest = 0;
        {
            // Counts within this block only. fetch() keeps the event loop running while it waits,
            // so a handler that blocks the UI thread shows as a long gap between ticks.
            TickGaps gaps;
            fetch(answer);
            // Laid out to its end while the window stays live: the last offer can be read.
            QTRY_VERIFY_WITH_TIMEOUT(
                (cards->verticalScrollBar()->setValue(cards->verticalScrollBar()->maximum()),
                    pane.shownTexts().value(pane.shownTexts().size() - 1) == last),
                waitTimeoutMs);
            longest = gaps.longestMs();
        }
        const qint64 memory = ProcessWatch::peakMemoryBytes() - memoryBefore;
        QVERIFY2(
            longest < longestStallMs, qPrintable(QStringLiteral("stalled %1 ms").arg(longest)));
        QVERIFY2(memory < mostMemoryBytes,
            qPrintable(QStringLiteral("%1 MiB more").arg(memory / (1024 * 1024))));

        QCOMPARE(DetailView::temp->posts().size(), count);
        // Back to the top after the end was reached, which shows that the first card can still be
        // read.
        cards->verticalScrollBar()->setValue(0);
        QTRY_COMPARE(pane.shownTexts().value(0), first);
        // Cut for the screen, whole in the list.
        QVERIFY(pane.shownTexts().value(0).size() <= OffersList::shownLength + 1);
        const QString whole
            = DetailView::temp->posts().first().value(QStringLiteral("message")).toString();
        // A text cut for the screen ends in an ellipsis (U+2026), which the stored message does
        // not have at that place, so it is taken off before comparing. An uncut text is compared
        // whole.
        QVERIFY(whole.startsWith(first.chopped(first.endsWith(QChar(0x2026)) ? 1 : 0)));
        // The stored message must occur in the answer byte for byte. This works because these
        // texts contain nothing that JSON would escape.
        QCOMPARE(answer.contains(whole.toUtf8()), true);
    }

    void oversizedAnswersAreDroppedUnread_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        const qint64 megabyte = 1000 * 1000;
        QTest::newRow("a 50 MB post, its length announced") << 50 * megabyte << true;
        QTest::newRow("a 50 MB post, no length announced") << 50 * megabyte << false;
        QTest::newRow("a 200 MB answer, its length announced") << 200 * megabyte << true;
        QTest::newRow("a 200 MB answer, no length announced") << 200 * megabyte << false;
    }
    void oversizedAnswersAreDroppedUnread()
    {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        fetch(feedOf({post(QStringLiteral("hospital kept"))}));
        // Silence alone must not be what ends these.
        httpService::setSilenceForTests(10 * waitTimeoutMs);

        // Streamed from the server a piece at a time: no side holds it whole. An announced
        // length is dropped from the head alone: the server sends a first piece and waits.
        LocalHttpServer::Answer huge;
        huge.body = "{\"data\":[{\"message\":\"hospital ";
        huge.tail = "\"}]}";
        // Head, filler and tail add up to the size asked for: for 50,000,000 bytes, 30 and 4 are
        // taken off and 49,999,966 are filler. Together they form a valid offer, which would
        // replace "kept" if it were read.
        huge.fillerBytes = size - huge.body.size() - huge.tail.size();
        if (announced) {
            // Only 64 KiB are really sent while the full size is claimed, and the answer never
            // ends. A client that waited for the rest would run into the timeout, so the claimed
            // length has to be enough for the drop.
            huge.claimedBytes = size;
            huge.fillerBytes = 64 * 1024;
            huge.tail.clear();
        } else {
            // With no length to go by, the client can tell that the answer is too long only from
            // the bytes that arrive.
            huge.announceLength = false;
        }
        ProcessWatch::resetPeakMemory();
        const qint64 memoryBefore = ProcessWatch::peakMemoryBytes();
        qint64 longest = 0;
        {
            TickGaps gaps;
            server->setAnswer(huge);
            QPointer<httpService> client
                = new httpService(*DetailView::temp, QCoreApplication::instance());
            client->httpReq(server->baseUrl() + QStringLiteral("/page/feed"));
            QTRY_VERIFY_WITH_TIMEOUT(!client, waitTimeoutMs);
            longest = gaps.longestMs();
        }
        const qint64 memory = ProcessWatch::peakMemoryBytes() - memoryBefore;
        QCOMPARE(DetailView::temp->messages(), QStringList {"kept"});
        // Well short of the whole: what the socket buffers on both sides and Qt's own reading
        // hold before the drop grows with the machine's load, a few MB beyond the limit.
        QVERIFY2(server->bytesSent() < size / 2,
            qPrintable(QStringLiteral("%1 bytes sent").arg(server->bytesSent())));
        QVERIFY2(memory < mostDroppedMemoryBytes,
            qPrintable(QStringLiteral("%1 MiB more").arg(memory / (1024 * 1024))));
        QVERIFY2(
            longest < longestStallMs, qPrintable(QStringLiteral("stalled %1 ms").arg(longest)));
    }

    // A transfer that never ends must not hold resources for the life of the app: pending
    // fetches share one manager, and a long silence ends them as failed transfers.
    void silentFetchesHoldFewDescriptorsAndEndAsFailures()
    {
        fetch(feedOf({post(QStringLiteral("hospital kept"))}));
        // Replaces the usual limit, so that the held transfers end by silence within the test's
        // time.
        httpService::setSilenceForTests(silentMs);
        server->setHeld(true);
        // The detail screens find their feed address here, so it has to be set before the first
        // one is opened.
        qputenv("VANTEL_FEED_URL", server->baseUrl().toUtf8());
        // Counted after a first fetch, so that what the network needs once is already open and not
        // charged to the pending ones.
        const int before = ProcessWatch::openDescriptors();
        for (int i = 0; i < detailScreens; ++i) {
            // Opened, its fetch started, and closed again, as the user goes back.
            auto detail = std::make_unique<DetailView>();
            // Starts the fetch. The screen is destroyed at the end of this round, but its client
            // belongs to the application and lives on, so 1000 clients are counted below with no
            // screen left.
            detail->init();
        }
        // Counting descriptors makes sense only once connections exist, and a request that has
        // reached the server shows that they do.
        QTRY_VERIFY_WITH_TIMEOUT(!server->requests().isEmpty(), waitTimeoutMs);
        const int during = ProcessWatch::openDescriptors();
        QCOMPARE(QCoreApplication::instance()->findChildren<httpService*>().size(), detailScreens);
        QVERIFY2(during - before < mostDescriptors,
            qPrintable(QStringLiteral("%1 descriptors more").arg(during - before)));

        // Allows four times the silence limit, 8 seconds, on top of the usual timeout, since the
        // fetches need not all fall silent at the same moment.
        QTRY_VERIFY_WITH_TIMEOUT(
            QCoreApplication::instance()->findChildren<httpService*>().isEmpty(),
            silentMs * 4 + waitTimeoutMs);
        QCOMPARE(DetailView::temp->messages(), QStringList {"kept"});
        // Polled, because sockets may be closed a little after their clients are gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            ProcessWatch::openDescriptors() - before < mostDescriptors, waitTimeoutMs);
    }

    void theRequestNamesTheAppGivenUserAgent()
    {
        const QByteArray given = "Given/3.1 (+https://given.example/contact)";
        NetworkAccess::setUserAgent(given);
        fetch(feedOf({}));
        const QByteArray head = server->requests().first().toLower();
        // Header names may be written in either case, so both sides are lowered. The line breaks
        // around the text make sure that the whole line matches, with nothing added to the given
        // name.
        QVERIFY2(head.contains("\r\nuser-agent: " + given.toLower() + "\r\n"), head.constData());
        // Qt's own default user agent begins with "Mozilla/5.0". Finding it would mean that the
        // given name was not used.
        QVERIFY(!head.contains("mozilla"));
    }

    void theAppNamesItselfWithVersionAndContact()
    {
        const QString agent = QString::fromLatin1(AppIdentity::userAgent());
        QCOMPARE(agent,
            QStringLiteral("Vantel/%1 (+%2)")
                .arg(QStringLiteral(VANTEL_VERSION), QString::fromUtf8(BuildSettings::projectUrl)));
        // Checks the form apart from the values: a version of three numbers, and a contact that is
        // neither empty nor contains a blank.
        QVERIFY(QRegularExpression(QStringLiteral("^Vantel/\\d+\\.\\d+\\.\\d+ \\(\\+\\S+\\)$"))
                    .match(agent)
                    .hasMatch());
    }

    void theFeedAddressIsEndpointPageAndFeed()
    {
        // The endpoint already ends in a slash, and the address must still have just one before
        // the page id.
        qputenv("VANTEL_FEED_URL", "http://127.0.0.1:9/");
        QCOMPARE(FeedSettings::feedAddress(),
            QStringLiteral("http://127.0.0.1:9/") + FeedSettings::pageId()
                + QStringLiteral("/feed"));
        qunsetenv("VANTEL_FEED_URL");
        QVERIFY(FeedSettings::feedAddress().endsWith(
            QLatin1Char('/') + FeedSettings::pageId() + QStringLiteral("/feed")));
        QVERIFY(!FeedSettings::feedAddress().startsWith(QStringLiteral("http://127.0.0.1")));
    }

    // The modes are octal. 0640 adds reading for the group and 0604 for everyone else; either one
    // is enough to have the file refused.
    void theTokenFileMustBeTheOwnersAlone_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("used");
        QTest::newRow("owner only is used") << 0600 << true;
        QTest::newRow("owner read-only is used") << 0400 << true;
        QTest::newRow("group can read it") << 0640 << false;
        QTest::newRow("anyone can read it") << 0604 << false;
    }
    void theTokenFileMustBeTheOwnersAlone()
    {
        QFETCH(int, mode);
        QFETCH(bool, used);
        // The variable takes precedence over the file, so it has to be gone before the file can be
        // tried. With neither of them there is no token.
        qunsetenv("VANTEL_FEED_TOKEN");
        QVERIFY(!FeedSettings::accessToken());

        const QString path = FeedSettings::tokenFilePath();
        // Stops the test unless the path lies in the temporary directory, so that a token file of
        // the person running it is not overwritten.
        QVERIFY(path.startsWith(config->path()));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written with a line end, as an editor leaves it. The token read back is compared without
        // one, so reading has to strip it.
        file.write(token + "\n");
        file.close();
        // Comes after the writing, because a file with mode 0400 could not be opened for writing
        // by an ordinary owner.
        QVERIFY(::chmod(qPrintable(path), mode_t(mode)) == 0);

        // Printed as the app prints it: by Qt, with the app's message pattern.
        const QtMessageHandler testLog = qInstallMessageHandler(nullptr);
        // Reduces the output to the bare message, so that the complaint can be compared exactly,
        // down to its line end.
        qSetMessagePattern(QStringLiteral("%{message}"));
        const QByteArray complaint = stderrOf([&] {
            const std::optional<QString> read = FeedSettings::accessToken();
            QCOMPARE(read.has_value(), used);
            if (used)
                QCOMPARE(*read, QString::fromLatin1(token));
        });
        // Gives Qt Test its handler back before the checks below, so that later messages reach the
        // test log again.
        qInstallMessageHandler(testLog);
        if (used) {
            QVERIFY(complaint.isEmpty());
        } else {
            QCOMPARE(complaint,
                "vantel: not using the feed token in " + path.toUtf8()
                    + ": others can read that file (make it readable by you alone: chmod 600)\n");
        }

        // The environment wins over the file.
        qputenv("VANTEL_FEED_TOKEN", "from-the-environment");
        // The file is still in place with its own token, usable in two of the data rows, so the
        // value shows which source wins.
        QCOMPARE(FeedSettings::accessToken().value_or(QString()),
            QStringLiteral("from-the-environment"));
    }

private:
    // One fetch against the local server, waited out until the client is gone.
    void fetch(const QByteArray& answer, int status = 200)
    {
        // Set before the request goes out, since the server answers with whatever is set when the
        // request reaches it.
        server->setAnswer({status, answer});
        QPointer<httpService> client
            = new httpService(*DetailView::temp, QCoreApplication::instance());
        client->httpReq(server->baseUrl() + QStringLiteral("/page/feed"));
        // The client deletes itself at the end of its work, on success and on failure, so a null
        // pointer means that the answer has been dealt with. A timeout marks the test as failed
        // but returns only from this helper.
        QTRY_VERIFY_WITH_TIMEOUT(!client, waitTimeoutMs);
    }

    // What run writes to the process's standard error.
    template<typename Run> QByteArray stderrOf(Run run)
    {
        QTemporaryFile sink;
        if (!sink.open())
            return "cannot capture stderr";
        // Pushes out what was buffered earlier, so that it goes to the real standard error and not
        // into the file.
        std::fflush(stderr);
        // Keeps a second descriptor for the real standard error. The redirection works on the
        // descriptor itself, so it catches output from Qt and from C code alike.
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(sink.handle(), STDERR_FILENO);
        run();
        // Flushed while the file is still in place; otherwise buffered text would come out after
        // the switch back and be missing from the result.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        // The writes went through a duplicate that shares its position with this file, so the
        // position now stands at the end and has to go back to the start.
        sink.seek(0);
        return sink.readAll();
    }

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<QTemporaryDir> config;
    std::unique_ptr<LocalHttpServer> server;
};

QTEST_MAIN(TestFeed)
#include "tst_feed.moc"
