#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

class OffersList;
class QNetworkAccessManager;
class QNetworkReply;

// The offers feed client: one fetch of the feed, filtered into an offers list (the app's one,
// DetailView::temp). It keeps itself alive until its transfer has ended and then frees itself,
// so the caller keeps no hold on it (give it the application as parent, so one still pending
// at exit goes too).
class httpService : public QObject
{
    Q_OBJECT
public:
    static inline const QString offerPrefix = QStringLiteral("hospital");

    explicit httpService(OffersList& offers, QObject* parent = nullptr);
    ~httpService() override;

    // Starts a GET of address with the access token in its query and returns at once. Without
    // a token nothing is sent, the offers list stays as it is and the client frees itself.
    void httpReq(const QString& address);
    // Reads the answer into the offers list; runs only for a transfer that brought one.
    void responseHandler();

    QNetworkReply* requestSender = nullptr;
    QJsonArray messages;

private:
    void transferEnded();

    OffersList& offers;
    QNetworkAccessManager* manager = nullptr;
};
