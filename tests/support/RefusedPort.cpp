#include "RefusedPort.h"

RefusedPort::RefusedPort()
{
    // Without address sharing no other socket can bind the port while it is held.
    socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
}

QString RefusedPort::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}
