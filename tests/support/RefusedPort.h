#pragma once

#include <QString>
#include <QTcpSocket>

// A port on 127.0.0.1 that refuses connections for as long as this lives. The port stays bound,
// without listening, so that no other program running meanwhile can take it and answer.
class RefusedPort
{
public:
    RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    bool isValid() const { return port() != 0; }
    quint16 port() const { return socket.localPort(); }
    // "http://127.0.0.1:PORT" followed by the path.
    QString url(const QString& path) const;

private:
    QTcpSocket socket;
};
