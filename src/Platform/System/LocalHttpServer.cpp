/*
 * Accepts local connections, collects each request up to the blank line that ends its head, and
 * replies with the canned answer. A connection waits in pending until it is answered; an answer
 * with filler or a tail then moves to streaming, where bytesWritten drives the remaining writes.
 * Holding the server delays just the step from complete head to answer. All of it runs on signals
 * of the sockets, without threads.
 */
#include "Platform/System/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace {
const QByteArray headEnd = "\r\n\r\n";
// A request head larger than this is not one we serve.
constexpr qsizetype maxHeadBytes = 64 * 1024;
// A streamed answer is written in pieces of this size, while less than one is waiting.
constexpr qint64 pieceBytes = 256 * 1024;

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
    // Port 0 lets the system choose a free port, so baseUrl is meaningful only after this has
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
    // Iterates over a copy, because answer removes the request from pending. Requests with an
    // unfinished head are left for readFrom to answer.
    const QList<Pending> waiting = pending;
    for (const Pending& request : waiting) {
        if (request.socket && request.complete)
            answer(request.socket);
    }
}

void LocalHttpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        socket->setParent(this);
        pending.append(Pending {socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeMore(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            streaming.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no further signal is certain
        // for them.
        readFrom(socket);
    }
}

void LocalHttpServer::readFrom(QTcpSocket* socket)
{
    Pending* request = pendingFor(socket);
    // Once the head is complete or the request answered, later bytes such as a body are ignored.
    if (!request || request->complete)
        return;
    request->buffer += socket->readAll();
    const qsizetype end = request->buffer.indexOf(headEnd);
    if (end < 0) {
        // abort can emit disconnected at once, which removes the entry from pending, so request
        // must not be used after it.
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

void LocalHttpServer::answer(QTcpSocket* socket)
{
    forget(socket);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(canned.status) + ' ' + reason(canned.status)
        + "\r\nContent-Type: " + canned.contentType + "\r\n";
    const bool claimed = canned.claimedBytes >= 0;
    if (canned.announceLength) {
        // The claimed length wins over the real one. Otherwise a body of 10 bytes, 1000 of filler
        // and a tail of 5 announce 1015.
        const qint64 length = claimed
            ? canned.claimedBytes
            : canned.body.size() + canned.fillerBytes + canned.tail.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    sent += socket->write(head + canned.body);
    // Nothing to stream, so the answer is finished here. disconnectFromHost still sends what is
    // buffered before it closes.
    if (canned.fillerBytes == 0 && canned.tail.isEmpty()) {
        if (!claimed)
            socket->disconnectFromHost();
        return;
    }
    // Inserted before the first writeMore, which finds its work by looking the socket up here.
    streaming.insert(socket, Rest {canned.fillerBytes, canned.filler, canned.tail, claimed});
    writeMore(socket);
}

void LocalHttpServer::writeMore(QTcpSocket* socket)
{
    const auto rest = streaming.find(socket);
    // With a full piece still waiting nothing is added; the next bytesWritten calls again. This
    // bounds the memory that a long filler takes.
    if (rest == streaming.end() || socket->bytesToWrite() >= pieceBytes)
        return;
    if (rest->filler > 0) {
        // 600 KiB of filler goes out as 256, 256 and 88 KiB, one piece per call, and the tail
        // follows in a call after that.
        const qint64 piece = std::min(rest->filler, pieceBytes);
        rest->filler -= piece;
        sent += socket->write(QByteArray(qsizetype(piece), rest->fillerByte));
        return;
    }
    sent += socket->write(rest->tail);
    // Copied first, since erase invalidates the iterator.
    const bool keepOpen = rest->keepOpen;
    streaming.erase(rest);
    if (!keepOpen)
        socket->disconnectFromHost();
}

// The pointer leads into the list and holds only until pending changes.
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
