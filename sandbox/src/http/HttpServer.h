#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Responder.h"

#include <QObject>
#include <QTcpServer>
#include <functional>

// HTTP/1.1 on loopback. Requests reach the handler one at a time per connection;
// the handler answers through the Responder whenever it likes.
class HttpServer : public QObject {
    Q_OBJECT

public:
    // The request reference is only valid during the call: copy it to answer later.
    using Handler = std::function<void(const HttpRequest &, const Responder &)>;
    // Builds the answer to malformed or refused requests (bad framing, too large...).
    using ErrorFactory = std::function<HttpResponse(int status, const QString &message)>;

    HttpServer(Handler handler, ErrorFactory errors, QObject *parent = nullptr);

    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_tcp.serverPort(); }

    void handle(const HttpRequest &request, const Responder &responder) const
    {
        m_handler(request, responder);
    }
    HttpResponse error(int status, const QString &message) const { return m_errors(status, message); }

    // Reads request bytes at most this fast (0: as fast as they come), so that a client's
    // upload takes long while its bytes keep moving.
    void setReadBytesPerSecond(qint64 rate) { m_readRate = rate; }
    qint64 readBytesPerSecond() const { return m_readRate; }

private:
    void acceptConnections();

    QTcpServer m_tcp;
    Handler m_handler;
    ErrorFactory m_errors;
    qint64 m_readRate = 0;
};
