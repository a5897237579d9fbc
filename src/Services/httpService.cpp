#include "Services/httpService.h"

#include "BuildSettings.h"
#include "Models/OffersList.h"
#include "Platform/System/NetworkAccess.h"
#include "Services/FeedAnswer.h"
#include "Services/FeedSettings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QUrl>

namespace {
const QString contentType = QStringLiteral("application/x-www-form-urlencoded");
// What the network layer may hold for us before we take it.
constexpr qint64 readBufferBytes = 256 * 1024;
int silenceLimitMs = httpService::silenceMs;

// One thread, so that answers are read in the order they came and the one that came last
// decides the list.
QThreadPool& answerReader()
{
    static QThreadPool* const pool = [] {
        static QThreadPool reader;
        reader.setMaxThreadCount(1);
        return &reader;
    }();
    return *pool;
}
} // namespace

const qint64 httpService::maxAnswerBytes = BuildSettings::feedMaxBytes;

// Links a reading on the worker to its client, which may go (at exit) before the reading ends.
struct httpService::Reading
{
    QMutex mutex;
    httpService* client = nullptr;
};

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
    if (reading) {
        QMutexLocker locker(&reading->mutex);
        reading->client = nullptr;
    }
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
    if (known && announced > maxAnswerBytes)
        drop();
}

void httpService::receive()
{
    body += requestSender->readAll();
    if (body.size() > maxAnswerBytes)
        drop();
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
    // is dropped without a word.
    if (reply->error() != QNetworkReply::NoError) {
        deleteLater();
        return;
    }
    body += reply->readAll();
    reply->close();
    if (body.size() > maxAnswerBytes) {
        deleteLater();
        return;
    }
    responseHandler(std::exchange(body, {}));
}

void httpService::responseHandler(QByteArray answer)
{
    reading = std::make_shared<Reading>();
    reading->client = this;
    answerReader().start([reading = reading, answer = std::move(answer)] {
        FeedAnswer read = FeedAnswer::read(answer);
        QMutexLocker locker(&reading->mutex);
        httpService* client = reading->client;
        if (!client)
            return;
        // A call posted to an object that goes before it runs is dropped with it.
        QMetaObject::invokeMethod(
            client,
            [client, read = std::move(read)] {
                client->publish(read);
                client->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

void httpService::publish(const FeedAnswer& answer)
{
    if (!answer.replaces)
        return;
    offers.replace(answer.offers);
}
