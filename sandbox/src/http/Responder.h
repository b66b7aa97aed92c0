#pragma once

#include <QPointer>

class HttpConnection;
struct HttpResponse;

// Answers one request, now or later. Safe to keep after the client went away:
// the connection is tracked by QPointer and stale answers are ignored.
class Responder {
public:
    Responder(HttpConnection *connection, quint64 sequence);

    void send(const HttpResponse &response) const;
    // Closes the connection without any answer.
    void drop() const;
    bool isOpen() const;

private:
    QPointer<HttpConnection> m_connection;
    quint64 m_sequence;
};
