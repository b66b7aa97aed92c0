/*
 * Listens on loopback and turns each accepted socket into an HttpConnection whose parent is the
 * server.
 */
#include "http/HttpServer.h"

#include "http/HttpConnection.h"

#include <QTcpSocket>

HttpServer::HttpServer(Handler handler, ErrorFactory errors, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_errors(std::move(errors))
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

bool HttpServer::listen(quint16 port, QString *error)
{
    if (m_tcp.listen(QHostAddress::LocalHost, port)) {
        return true;
    }
    *error = m_tcp.errorString();
    return false;
}

void HttpServer::acceptConnections()
{
    // One newConnection signal may cover several sockets, so all pending ones are taken.
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        new HttpConnection(socket, this);
    }
}
