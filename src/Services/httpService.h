#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class OffersList;
class QNetworkReply;
struct FeedAnswer;

// The offers feed client: one fetch of the feed, filtered into an offers list (the app's one,
// DetailView::temp). It keeps itself alive until its transfer has ended and its answer has been
// handled, and then frees itself, so the caller keeps no hold on it (give it the application as
// parent, so one still pending at exit goes too). Its request goes through the app's one network
// manager.
class httpService : public QObject
{
    Q_OBJECT
public:
    // An answer longer than this is dropped as a failed transfer, as soon as it says or shows so.
    static const qint64 maxAnswerBytes;
    // A transfer that brings nothing for this long ends as a failed one.
    static constexpr int silenceMs = 60000;
    // Shortens the silence a transfer may keep, for fetches started afterwards; 0 restores it.
    static void setSilenceForTests(int ms);

    explicit httpService(OffersList& offers, QObject* parent = nullptr);
    ~httpService() override;

    // Starts a GET of address with the access token in its query and returns at once. Without
    // a token nothing is sent, the offers list stays as it is and the client frees itself.
    void httpReq(const QString& address);
    // Reads an answer that has arrived whole into the offers list: decoded on a worker, answers
    // one after another in the order they came, then put in the list in one step. Frees the
    // client afterwards.
    void responseHandler(QByteArray answer);

    QNetworkReply* requestSender = nullptr;

private:
    void checkAnnouncedLength();
    void receive();
    void drop();
    void transferEnded();
    void publish(const FeedAnswer& answer);

    OffersList& offers;
    QByteArray body;
};
