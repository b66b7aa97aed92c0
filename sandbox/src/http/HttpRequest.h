#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One parsed request. Header names are kept lower-cased.
struct HttpRequest {
    QString method;
    QByteArray rawPath; // as received, still percent-encoded
    QString path;       // percent-decoded
    QByteArray query;   // raw query string without '?'
    HeaderList headers;
    QByteArray body;
    QHash<QString, QString> params; // path parameters, filled in by the router

    // Repeated headers are joined with ", ", as HTTP allows.
    QByteArray header(const QByteArray &lowerName) const;
    QString param(const QString &name) const { return params.value(name); }
    QString queryValue(QStringView key, const QString &fallback = {}) const;
    QJsonObject headerObject() const;
    // "http://host:port" as the client addressed us, for links back to this server.
    QString origin() const;
};
