/*
 * Serves one canned reply to whatever request arrives on the loopback interface, and records each
 * request head. A connection waits in the pending list while its head is gathered from successive
 * reads; once complete it is announced, then answered at once or, while held, when the hold is
 * lifted. Each connection carries a single request and is closed after the reply.
 */
#include "Platform/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const QByteArray headEnd = "\r\n\r\n";
// A request head larger than this is not one we serve.
constexpr qsizetype maxHeadBytes = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port, so baseUrl() is only meaningful after this has
    // succeeded.
    return server->listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort());
}

void LocalHttpServer::setHeld(bool hold)
{
    held = hold;
    if (held)
        return;
    // Answering removes the entry from the pending list, so the loop runs over a copy. Requests
    // whose head is still incomplete stay and are answered when it arrives.
    const QList<Pending> waiting = pending;
    for (const Pending& request : waiting) {
        if (request.socket && request.complete)
            answer(request.socket);
    }
}

void LocalHttpServer::accept()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        socket->setParent(this);
        pending.append(Pending {socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again.
        readFrom(socket);
    }
}

void LocalHttpServer::readFrom(QTcpSocket* socket)
{
    Pending* request = pendingFor(socket);
    if (!request || request->complete)
        return;
    request->buffer += socket->readAll();
    // The whole buffer is searched, since the blank line ending the head may be split between two
    // reads.
    const qsizetype end = request->buffer.indexOf(headEnd);
    if (end < 0) {
        if (request->buffer.size() > maxHeadBytes)
            socket->abort();
        return;
    }
    request->complete = true;
    heads.append(request->buffer.left(end));
    emit requestReceived();
    if (!held)
        answer(socket);
}

// The reply is read at this moment, so a held request gets the one set when it is released. A
// status without a known phrase, such as 503, is sent as "503 Status".
void LocalHttpServer::answer(QTcpSocket* socket)
{
    forget(socket);
    const QByteArray reply = "HTTP/1.1 " + QByteArray::number(canned.status) + ' '
        + reason(canned.status) + "\r\nContent-Type: " + canned.contentType + "\r\nContent-Length: "
        + QByteArray::number(canned.body.size()) + "\r\nConnection: close\r\n\r\n" + canned.body;
    socket->write(reply);
    // Closes only after the written bytes have been sent, unlike abort().
    socket->disconnectFromHost();
}

// The pointer is into the list, so it holds only until an entry is added or removed.
LocalHttpServer::Pending* LocalHttpServer::pendingFor(QTcpSocket* socket)
{
    for (Pending& request : pending) {
        if (request.socket == socket)
            return &request;
    }
    return nullptr;
}

void LocalHttpServer::forget(QTcpSocket* socket)
{
    pending.removeIf([socket](const Pending& request) { return request.socket == socket; });
}
