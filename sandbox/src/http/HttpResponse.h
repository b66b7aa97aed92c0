#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <utility>

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // extra headers

    // Any JSON value, scalars included.
    static HttpResponse json(int status, const QJsonValue &value);
    static QByteArray jsonBytes(const QJsonValue &value);

    QByteArray serialize(bool keepAlive) const;
};
