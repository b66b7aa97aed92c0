/*
 * Lookup helpers over a parsed request: joined header values, query fields, a JSON view of the
 * headers and the origin used for links.
 */
#include "http/HttpRequest.h"

#include "http/FormData.h"

// A linear scan that returns empty when the header is absent. The name must be lower-case, as
// stored names are.
QByteArray HttpRequest::header(const QByteArray &lowerName) const
{
    QByteArray value;
    for (const auto &[name, headerValue] : headers) {
        if (name != lowerName) {
            continue;
        }
        if (!value.isEmpty()) {
            value += ", ";
        }
        value += headerValue;
    }
    return value;
}

QString HttpRequest::queryValue(QStringView key, const QString &fallback) const
{
    // The query string is parsed again on every call.
    return formValue(parseUrlEncoded(query), key, fallback);
}

QJsonObject HttpRequest::headerObject() const
{
    QJsonObject object;
    for (const auto &[name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        const QString text = QString::fromUtf8(value);
        // Repeated names are joined with ", " in the JSON view too.
        object.insert(key, object.contains(key) ? object.value(key).toString() + QStringLiteral(", ") + text
                                                : text);
    }
    return object;
}

QString HttpRequest::origin() const
{
    const QByteArray host = header("host");
    // Without a Host header, the fallback carries no port.
    return QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host);
}
