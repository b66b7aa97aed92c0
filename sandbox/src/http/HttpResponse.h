#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <memory>
#include <utility>

class BodySource;

// How a streamed body goes out. Tests use the limits to act like a broken server.
struct StreamDelivery {
    bool announceLength = true; // false: no Content-Length; the connection closes after the body
    qint64 stallAfter = -1;     // after this many body bytes: silence, the connection stays open
    qint64 cutAfter = -1;       // after this many body bytes: the connection is closed
    qint64 bytesPerSecond = 0;  // above 0: the body trickles out at this rate
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // extra headers
    // Sent in place of `body` when set, piece by piece as the client takes it.
    std::shared_ptr<BodySource> stream;
    StreamDelivery delivery;

    // Any JSON value, scalars included.
    static HttpResponse json(int status, const QJsonValue &value);
    static QByteArray jsonBytes(const QJsonValue &value);

    // Status line, headers and (unless streamed) the body.
    QByteArray serialize(bool keepAlive) const;
    // A streamed answer without Content-Length can only end by closing the connection.
    bool mustClose() const { return stream && !delivery.announceLength; }
};
