#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A tiny HTTP server on 127.0.0.1 that gives every request the same canned answer: for the
// tour, which must not reach the outside network, and for tests. Qt has no HTTP server module
// in 6.4, hence our own. Requests are answered once their head has arrived; a held server keeps
// them waiting until release(). A long answer can be streamed: its filler is written a piece at
// a time as the peer takes it, so that no answer is ever held whole.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body {};
        QByteArray contentType = "application/json";
        // After body, this many filler bytes, then tail.
        qint64 fillerBytes = 0;
        char filler = 'a';
        QByteArray tail {};
        // Without a Content-Length the answer ends when the connection closes.
        bool announceLength = true;
        // When set, the Content-Length claimed instead; the connection then stays open once
        // what there is has been written, as a server would that sends the rest later.
        qint64 claimedBytes = -1;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free port of 127.0.0.1.
    bool listen();
    // "http://127.0.0.1:PORT".
    QString baseUrl() const;

    void setAnswer(const Answer& answer) { canned = answer; }
    void setHeld(bool held);
    void release() { setHeld(false); }

    // The head of every request received (request line and header lines), in order.
    const QList<QByteArray>& requests() const { return heads; }
    // The bytes of answers written so far, heads included.
    qint64 bytesSent() const { return sent; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Pending
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool complete = false;
    };
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket);
    void writeMore(QTcpSocket* socket);
    Pending* pendingFor(QTcpSocket* socket);
    void forget(QTcpSocket* socket);

    QTcpServer* server = nullptr;
    Answer canned;
    bool held = false;
    QList<Pending> pending;
    QList<QByteArray> heads;
    // What each streaming answer has still to write: filler bytes, then its tail.
    struct Rest
    {
        qint64 filler = 0;
        char fillerByte = 'a';
        QByteArray tail {};
        bool keepOpen = false;
    };
    QHash<QTcpSocket*, Rest> streaming;
    qint64 sent = 0;
};
