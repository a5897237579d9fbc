#include "RefusedPort.h"
#include "TestSupport.h"

#include "Models/OffersList.h"
#include "Platform/LocalHttpServer.h"
#include "Services/FeedSettings.h"
#include "Services/httpService.h"
#include "Views/DetailView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Room for a slow, loaded machine; on a quiet one these come in well under a second.
constexpr int answerTimeoutMs = 30000;
const QByteArray token = "123456789012345|AbCdEfGhIjKlMnOpQrStUvWx_12";
const QByteArray encodedToken = "123456789012345%7CAbCdEfGhIjKlMnOpQrStUvWx_12";

QByteArray feedOf(const QJsonArray& posts)
{
    return QJsonDocument(QJsonObject {{QStringLiteral("data"), posts}}).toJson();
}

QJsonObject post(const QJsonValue& message)
{
    return QJsonObject {
        {QStringLiteral("id"), QStringLiteral("42_7")}, {QStringLiteral("message"), message}};
}

// Every Qt message of the process while it lives.
QStringList* captured = nullptr;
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
        QVERIFY(server->listen());
    }
    void cleanup()
    {
        server.reset();
        qunsetenv("VANTEL_FEED_TOKEN");
        qunsetenv("VANTEL_FEED_URL");
        qunsetenv("XDG_CONFIG_HOME");
        config.reset();
        data.reset();
    }

    void offersAreTheHospitalPostsWithoutTheirPrefix_data()
    {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<QStringList>("offers");
        QTest::newRow("one separator goes with the prefix") << QJsonValue(
            QStringLiteral("hospital Free eye test")) << QStringList {"Free eye test"};
        QTest::newRow("after a colon the blank stays")
            << QJsonValue(QStringLiteral("hospital: 20% off")) << QStringList {" 20% off"};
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
        QTest::newRow("markup stays text")
            << QJsonValue(QStringLiteral("hospital <b>Free</b> <a href=\"http://x.example\">x</a>"))
            << QStringList {"<b>Free</b> <a href=\"http://x.example\">x</a>"};
    }
    void offersAreTheHospitalPostsWithoutTheirPrefix()
    {
        QFETCH(QJsonValue, message);
        QFETCH(QStringList, offers);
        fetch(feedOf({post(message)}));
        QVERIFY(DetailView::temp.isPresent());
        QCOMPARE(DetailView::temp.messages(), offers);
    }

    void aPostWithoutAMessageIsSkippedAndOffersKeepTheirOtherMembers()
    {
        const QJsonObject noMessage {{QStringLiteral("id"), QStringLiteral("1")}};
        QJsonObject offer = post(QStringLiteral("hospital Flu shots"));
        offer.insert(QStringLiteral("link"), QStringLiteral("https://example.org/p/1"));
        fetch(feedOf({noMessage, offer}));
        QCOMPARE(DetailView::temp.posts().size(), 1);
        QJsonObject expected = offer;
        expected.insert(QStringLiteral("message"), QStringLiteral("Flu shots"));
        QCOMPARE(DetailView::temp.posts().first(), expected);
    }

    void offersKeepTheOrderOfTheAnswer()
    {
        fetch(feedOf({post(QStringLiteral("hospital c")), post(QStringLiteral("news")),
            post(QStringLiteral("hospital a")), post(QStringLiteral("hospital b"))}));
        QCOMPARE(DetailView::temp.messages(), (QStringList {"c", "a", "b"}));
    }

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
        QCOMPARE(DetailView::temp.messages(), QStringList {"old offer"});
        fetch(answer);
        QVERIFY(DetailView::temp.isPresent());
        QCOMPARE(DetailView::temp.messages(), QStringList {});
    }

    void answersThatLeaveTheOffersAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("invalid JSON") << QByteArray("{\"data\": [") << 200;
        QTest::newRow("not JSON at all") << QByteArray("<html>offers</html>") << 200;
        QTest::newRow("data is a number") << QByteArray(R"({"data":5})") << 200;
        QTest::newRow("data is an object") << QByteArray(R"({"data":{}})") << 200;
        QTest::newRow("error status") << feedOf({post(QStringLiteral("hospital new"))}) << 500;
    }
    void answersThatLeaveTheOffersAsTheyWere()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        fetch(
            feedOf({post(QStringLiteral("hospital kept")), post(QStringLiteral("hospital too"))}));
        fetch(answer, status);
        QCOMPARE(DetailView::temp.messages(), (QStringList {"kept", "too"}));
    }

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
        QCOMPARE(DetailView::temp.messages(), QStringList {"first"});
    }

    void withoutAnyAnswerTheOffersStayAbsent()
    {
        QVERIFY(!DetailView::temp.isPresent());
        fetch(feedOf({post(QStringLiteral("hospital x"))}), 404);
        QVERIFY(!DetailView::temp.isPresent());
        QCOMPARE(DetailView::temp.posts().size(), 0);
    }

    void aRefusedConnectionChangesNothingAndFreesTheClient()
    {
        fetch(feedOf({post(QStringLiteral("hospital stays"))}));
        const RefusedPort closed;
        QVERIFY(closed.isValid());

        QPointer<httpService> client
            = new httpService(DetailView::temp, QCoreApplication::instance());
        client->httpReq(closed.url(QStringLiteral("/page/feed")));
        QTRY_VERIFY_WITH_TIMEOUT(!client, answerTimeoutMs);
        QCOMPARE(DetailView::temp.messages(), QStringList {"stays"});
    }

    void theRequestCarriesTheTokenInItsQueryOnly()
    {
        fetch(feedOf({}));
        QCOMPARE(server->requests().size(), 1);
        const QByteArray head = server->requests().first();
        const QList<QByteArray> lines = head.split('\n');
        QCOMPARE(lines.first().trimmed(),
            QByteArray("GET /page/feed?access_token=" + encodedToken + " HTTP/1.1"));
        const QByteArray headers = head.mid(lines.first().size());
        QVERIFY(!headers.contains(token));
        QVERIFY(!headers.contains(encodedToken));
        QVERIFY(!headers.contains("AbCdEfGh"));
        QVERIFY(headers.toLower().contains("content-type: application/x-www-form-urlencoded"));
        QVERIFY(!headers.toLower().contains("content-length: 1"));
    }

    void aTokenCannotAddToTheQuery()
    {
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
        server->setAnswer({200, feedOf({post(QStringLiteral("hospital after"))})});
        QPointer<httpService> client
            = new httpService(DetailView::temp, QCoreApplication::instance());
        client->httpReq(server->baseUrl() + QStringLiteral("/page/feed"));
        QTRY_VERIFY_WITH_TIMEOUT(!client, answerTimeoutMs);
        // A fetch with a token afterwards is the only one the server ever sees.
        qputenv("VANTEL_FEED_TOKEN", token);
        fetch(feedOf({post(QStringLiteral("hospital later"))}));
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(DetailView::temp.messages(), QStringList {"later"});
    }

    void nothingLogsTheToken()
    {
        QStringList messages;
        captured = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        fetch(feedOf({post(QStringLiteral("hospital a"))}));
        fetch("{broken", 200);
        fetch(feedOf({}), 500);
        const RefusedPort closed;
        QVERIFY(closed.isValid());
        QPointer<httpService> client
            = new httpService(DetailView::temp, QCoreApplication::instance());
        client->httpReq(closed.url(QStringLiteral("/page/feed")));
        QTRY_VERIFY_WITH_TIMEOUT(!client, answerTimeoutMs);
        qInstallMessageHandler(previous);
        captured = nullptr;
        for (const QString& message : std::as_const(messages)) {
            QVERIFY2(!message.contains(QString::fromLatin1(token.left(20))), qPrintable(message));
            QVERIFY2(
                !message.contains(QString::fromLatin1(encodedToken.left(20))), qPrintable(message));
        }
    }

    void theFeedAddressIsEndpointPageAndFeed()
    {
        qputenv("VANTEL_FEED_URL", "http://127.0.0.1:9/");
        QCOMPARE(FeedSettings::feedAddress(),
            QStringLiteral("http://127.0.0.1:9/") + FeedSettings::pageId()
                + QStringLiteral("/feed"));
        qunsetenv("VANTEL_FEED_URL");
        QVERIFY(FeedSettings::feedAddress().endsWith(
            QLatin1Char('/') + FeedSettings::pageId() + QStringLiteral("/feed")));
        QVERIFY(!FeedSettings::feedAddress().startsWith(QStringLiteral("http://127.0.0.1")));
    }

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
        qunsetenv("VANTEL_FEED_TOKEN");
        QVERIFY(!FeedSettings::accessToken());

        const QString path = FeedSettings::tokenFilePath();
        QVERIFY(path.startsWith(config->path()));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(token + "\n");
        file.close();
        QVERIFY(::chmod(qPrintable(path), mode_t(mode)) == 0);

        const QByteArray complaint = stderrOf([&] {
            const std::optional<QString> read = FeedSettings::accessToken();
            QCOMPARE(read.has_value(), used);
            if (used)
                QCOMPARE(*read, QString::fromLatin1(token));
        });
        if (used) {
            QVERIFY(complaint.isEmpty());
        } else {
            QVERIFY(complaint.contains(path.toUtf8()));
            QVERIFY(complaint.contains("chmod 600"));
            QVERIFY(!complaint.contains(token.left(15)));
        }

        // The environment wins over the file.
        qputenv("VANTEL_FEED_TOKEN", "from-the-environment");
        QCOMPARE(FeedSettings::accessToken().value_or(QString()),
            QStringLiteral("from-the-environment"));
    }

private:
    // One fetch against the local server, waited out until the client is gone.
    void fetch(const QByteArray& answer, int status = 200)
    {
        server->setAnswer({status, answer});
        QPointer<httpService> client
            = new httpService(DetailView::temp, QCoreApplication::instance());
        client->httpReq(server->baseUrl() + QStringLiteral("/page/feed"));
        QTRY_VERIFY_WITH_TIMEOUT(!client, answerTimeoutMs);
    }

    // What run writes to the process's standard error.
    template<typename Run> QByteArray stderrOf(Run run)
    {
        QTemporaryFile sink;
        if (!sink.open())
            return "cannot capture stderr";
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(sink.handle(), STDERR_FILENO);
        run();
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        sink.seek(0);
        return sink.readAll();
    }

    std::unique_ptr<FreshDataDir> data;
    std::unique_ptr<QTemporaryDir> config;
    std::unique_ptr<LocalHttpServer> server;
};

QTEST_MAIN(TestFeed)
#include "tst_feed.moc"
