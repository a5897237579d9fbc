#include "Services/httpService.h"

#include "Models/OffersList.h"
#include "Services/FeedSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
const QString contentType = QStringLiteral("application/x-www-form-urlencoded");
const QString messageKey = QStringLiteral("message");
const QString dataKey = QStringLiteral("data");
} // namespace

httpService::httpService(OffersList& offers, QObject* parent)
    : QObject(parent)
    , offers(offers)
    , manager(new QNetworkAccessManager(this))
{
}

httpService::~httpService() = default;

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

    requestSender = manager->get(request);
    connect(requestSender, &QNetworkReply::finished, this, &httpService::transferEnded);
}

void httpService::transferEnded()
{
    // A failed transfer (no connection, refused, an error status) is dropped without a word.
    if (requestSender->error() == QNetworkReply::NoError)
        responseHandler();
    requestSender->deleteLater();
    requestSender = nullptr;
    deleteLater();
}

void httpService::responseHandler()
{
    QJsonParseError parseError;
    const QJsonDocument answer = QJsonDocument::fromJson(requestSender->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return;

    const QJsonValue data = answer.object().value(dataKey);
    const bool noData = data.isUndefined() || data.isNull();
    if (!noData && !data.isArray())
        return;
    messages = data.toArray();

    offers.replace();
    if (noData)
        return;

    for (const QJsonValue& item : std::as_const(messages)) {
        if (item.isNull())
            return;
        QJsonObject post = item.toObject();
        const QJsonValue message = post.value(messageKey);
        if (message.isUndefined() || message.isNull())
            continue;
        if (!message.isString())
            return;
        const QString text = message.toString();
        if (!text.startsWith(offerPrefix))
            continue;
        // The prefix and the one separator after it go.
        post.insert(messageKey, text.mid(offerPrefix.size() + 1));
        offers.append(post);
    }
    requestSender->close();
}
