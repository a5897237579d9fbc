#include "Services/httpService.h"

#include "BuildSettings.h"
#include "Models/OffersList.h"
#include "Platform/System/LogCategories.h"
#include "Platform/System/NetworkAccess.h"
#include "Platform/System/ThenOn.h"
#include "Services/FeedAnswer.h"
#include "Services/FeedSettings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrentRun>

namespace {
const QString contentType = QStringLiteral("application/x-www-form-urlencoded");
// What the network layer may hold for us before we take it.
constexpr qint64 readBufferBytes = 256 * 1024;
int silenceLimitMs = httpService::silenceMs;

// A thread of its own, so that answers are read one after another in the order they came and
// the one that came last decides the list. Each is also decoded into the memory the one before
// it freed: on the threads of Qt's shared pool, 10,000 posts took about a third longer.
QThreadPool& answerReader()
{
    static QThreadPool reader;
    static const bool setUp = [] {
        reader.setMaxThreadCount(1);
        // A reading hands its answer to the application, so it ends while the application lives.
        qAddPostRoutine([] { reader.waitForDone(); });
        return true;
    }();
    Q_UNUSED(setUp);
    return reader;
}
} // namespace

const qint64 httpService::maxAnswerBytes = BuildSettings::feedMaxBytes;

void httpService::setSilenceForTests(int ms)
{
    silenceLimitMs = ms > 0 ? ms : silenceMs;
}

httpService::httpService(OffersList& offers, QObject* parent)
    : QObject(parent)
    , offers(offers)
{
}

httpService::~httpService()
{
    if (requestSender) {
        requestSender->disconnect(this);
        requestSender->abort();
        requestSender->deleteLater();
    }
}

void httpService::httpReq(const QString& address)
{
    const std::optional<QString> token = FeedSettings::accessToken();
    if (!token) {
        qCDebug(lcFeed) << "no access token: no request sent";
        deleteLater();
        return;
    }
    // Percent-encoded, so that no token can add to or cut the query.
    QUrl url(address);
    url.setQuery(
        QStringLiteral("access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(*token)),
        QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkAccess::userAgent());
    request.setTransferTimeout(silenceLimitMs);
    // The address holds the token: nothing of it goes to a disk cache.
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    requestSender = NetworkAccess::manager().get(request);
    // The manager may go first, at exit, taking its replies with it.
    connect(requestSender, &QObject::destroyed, this, [this] { requestSender = nullptr; });
    requestSender->setReadBufferSize(readBufferBytes);
    connect(
        requestSender, &QNetworkReply::metaDataChanged, this, &httpService::checkAnnouncedLength);
    connect(requestSender, &QNetworkReply::readyRead, this, &httpService::receive);
    connect(requestSender, &QNetworkReply::finished, this, &httpService::transferEnded);
}

void httpService::checkAnnouncedLength()
{
    bool known = false;
    const qint64 announced
        = requestSender->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > maxAnswerBytes) {
        qCDebug(lcFeed) << "answer dropped: it announces" << announced << "bytes, more than"
                        << maxAnswerBytes;
        drop();
    }
}

void httpService::receive()
{
    body += requestSender->readAll();
    if (body.size() > maxAnswerBytes) {
        qCDebug(lcFeed) << "answer dropped: longer than" << maxAnswerBytes << "bytes";
        drop();
    }
}

void httpService::drop()
{
    body.clear();
    body.squeeze();
    // Ends as a failed transfer: finished follows with an error.
    requestSender->abort();
}

void httpService::transferEnded()
{
    QNetworkReply* reply = std::exchange(requestSender, nullptr);
    reply->disconnect(this);
    reply->deleteLater();
    // A failed transfer (no connection, refused, an error status, too long, silent too long)
    // is dropped without a word to the user. Neither the address nor Qt's error text is
    // logged: both hold the token.
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcFeed) << "transfer failed:" << reply->error() << "HTTP status"
                        << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        deleteLater();
        return;
    }
    body += reply->readAll();
    reply->close();
    if (body.size() > maxAnswerBytes) {
        qCDebug(lcFeed) << "answer dropped: longer than" << maxAnswerBytes << "bytes";
        deleteLater();
        return;
    }
    responseHandler(std::exchange(body, {}));
}

void httpService::responseHandler(QByteArray answer)
{
    thenOn(this,
        QtConcurrent::run(
            &answerReader(), [answer = std::move(answer)] { return FeedAnswer::read(answer); }),
        [this](FeedAnswer read) {
            publish(read);
            deleteLater();
        });
}

void httpService::publish(const FeedAnswer& answer)
{
    if (!answer.replaces) {
        qCDebug(lcFeed) << "answer dropped: not JSON, or its data is not a list";
        return;
    }
    offers.replace(answer.offers);
}
