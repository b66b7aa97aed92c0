/*
 * Builds HTTP/1.1 responses: JSON bodies, reason phrases, and the serialized status line and
 * headers. serialize writes the body inline unless a stream is set. When a stream is set,
 * HttpConnection sends the body afterwards, and Content-Length comes from the stream's size or is
 * left out.
 */
#include "http/HttpResponse.h"

#include "http/BodySource.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases{
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {409, "Conflict"},
        {411, "Length Required"},
        {413, "Payload Too Large"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // An unknown code gets the generic phrase, e.g. 418 gives "HTTP/1.1 418 Status".
    return phrases.value(status, "Status");
}

// Header values come partly from requests; never let them split the response.
QByteArray headerSafe(QByteArray value)
{
    // For example, "a\r\nX: y" becomes "a  X: y".
    return value.replace('\r', ' ').replace('\n', ' ');
}

} // namespace

HttpResponse HttpResponse::json(int status, const QJsonValue &value)
{
    // contentType keeps its default, application/json.
    HttpResponse response;
    response.status = status;
    response.body = jsonBytes(value);
    return response;
}

QByteArray HttpResponse::jsonBytes(const QJsonValue &value)
{
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // QJsonDocument only holds containers: wrap the scalar and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For example, the string hi is written as ["hi"] and returned as "hi" with its quotes; the
    // number 5 comes back as 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray HttpResponse::serialize(bool keepAlive) const
{
    // A 204 or 304 never has a body, so it states neither type nor length.
    const bool hasBody = status != 204 && status != 304;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (hasBody) {
        // Content-Type is sent for every status that may have a body, even an empty one.
        out += "Content-Type: " + headerSafe(contentType) + "\r\n";
        if (!stream) {
            out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        } else if (delivery.announceLength) {
            out += "Content-Length: " + QByteArray::number(stream->size()) + "\r\n";
        }
    }
    // The caller decides keep-alive; HttpConnection has already forced it off when mustClose
    // holds.
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    // Extra headers follow the standard ones without de-duplication, so a Content-Type here is
    // sent twice.
    for (const auto &[name, value] : headers) {
        out += headerSafe(name) + ": " + headerSafe(value) + "\r\n";
    }
    out += "\r\n";
    if (hasBody && !stream) {
        out += body;
    }
    return out;
}
