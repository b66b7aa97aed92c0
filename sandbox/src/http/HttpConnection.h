#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class HttpServer;
class QTcpSocket;

// One client socket: parses requests one after another (keep-alive) and writes
// their answers in order. Deletes itself when the socket closes.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);

    void respond(quint64 sequence, const HttpResponse &response);
    void drop(quint64 sequence);
    bool isAwaiting(quint64 sequence) const;

private:
    enum class State { Head, Body, Awaiting, Streaming, Stalled, Closing };

    void readIncoming();
    void take(const QByteArray &data);
    void readSlowly();
    void process();
    bool readHead();
    bool parseHead(const QByteArray &head);
    void dispatch();
    void reject(int status, const QString &message);
    void write(const HttpResponse &response);
    void nextRequest();
    void pumpStream();
    void endStream();
    void onDisconnected();
    void logOutcome(const QByteArray &outcome) const;

    QTcpSocket *m_socket;
    HttpServer *m_server;
    State m_state = State::Head;
    QByteArray m_buffer;
    HttpRequest m_request;
    QByteArray m_label = "-"; // method and path for the log
    qint64 m_contentLength = 0;
    bool m_keepAlive = true;
    quint64 m_sequence = 0;
    QElapsedTimer m_clock;
    QTimer m_slowReads;                   // pulls the next slice of a throttled request
    std::shared_ptr<BodySource> m_stream; // the body being sent, while Streaming
    StreamDelivery m_delivery;
    qint64 m_streamed = 0;     // body bytes handed to the socket
    QElapsedTimer m_paceClock; // since a paced body started
    QTimer m_paceTimer;        // the next slice of a paced body
};
