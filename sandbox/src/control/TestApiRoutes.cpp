/*
 * Adds two test routes. /__echo answers with a JSON picture of the request as the sandbox parsed
 * it: the query, the headers, the JSON body and the multipart parts. /__download sits behind
 * requireAuth and returns bytes built from the requested name as an attachment. Neither route
 * keeps state.
 */
#include "control/TestApiRoutes.h"

#include "api/Envelope.h"
#include "auth/AuthGuard.h"
#include "http/FormData.h"
#include "http/Router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// A key given more than once becomes an array of its values.
QJsonObject queryJson(const QByteArray &query)
{
    QJsonObject object;
    // For example, a=1&a=2&b=3 gives {"a":["1","2"],"b":"3"}.
    for (const auto &[key, value] : parseUrlEncoded(query)) {
        const QJsonValue previous = object.value(key);
        if (previous.isUndefined()) {
            object.insert(key, value);
        } else {
            // The second value turns a single value into an array, and each later value is
            // appended to that array.
            QJsonArray values = previous.isArray() ? previous.toArray() : QJsonArray{previous};
            values.append(value);
            object.insert(key, values);
        }
    }
    return object;
}

QJsonValue bodyJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty or unparseable body gives null instead of an error, so echo answers any body.
    if (error.error != QJsonParseError::NoError) {
        return QJsonValue();
    }
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QJsonArray partsJson(const HttpRequest &request)
{
    QJsonArray parts;
    const auto multipart = parseMultipart(request.body, request.header("content-type"));
    // A body that is not multipart gives an empty list.
    for (const MultipartPart &part : multipart.value_or(QList<MultipartPart>())) {
        QJsonObject json{
            {QStringLiteral("name"), part.name},
            {QStringLiteral("filename"), part.filename ? QJsonValue(*part.filename) : QJsonValue()},
            {QStringLiteral("content_type"),
             part.contentType.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(part.contentType))},
            {QStringLiteral("size"), qint64(part.data.size())}};
        // Parts without a filename also echo their text, while file parts report only their size
        // and type.
        if (!part.filename) {
            json.insert(QStringLiteral("text"), QString::fromUtf8(part.data));
        }
        parts.append(json);
    }
    return parts;
}

HttpResponse echo(const HttpRequest &request)
{
    return Envelope::ok(QJsonObject{{QStringLiteral("method"), request.method},
                                    {QStringLiteral("path"), request.path},
                                    {QStringLiteral("query"), queryJson(request.query)},
                                    {QStringLiteral("headers"), request.headerObject()},
                                    {QStringLiteral("json"), bodyJson(request.body)},
                                    {QStringLiteral("parts"), partsJson(request)},
                                    {QStringLiteral("body_size"), qint64(request.body.size())}});
}

HttpResponse download(const HttpRequest &request)
{
    // Any character outside letters, digits, dot, underscore and hyphen becomes _ in the header
    // filename, so "my report.pdf" is sent as my_report.pdf. The body keeps the name as given.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    const QString name = request.queryValue(u"name", QStringLiteral("download.bin"));
    HttpResponse response;
    response.contentType = "application/octet-stream";
    // The body is a fixed prefix plus the name, so a test can tell which download it received.
    response.body = "tivora-download:" + name.toUtf8();
    response.headers.append(
        {"Content-Disposition",
         "attachment; filename=\"" + QString(name).replace(unsafe, QStringLiteral("_")).toUtf8() + '"'});
    return response;
}

} // namespace

void addTestApiRoutes(Router &router, const Tokens &tokens)
{
    router.add(QStringLiteral("*"), QStringLiteral("/__echo"), echo);
    router.add(QStringLiteral("GET"), QStringLiteral("/__download"),
               requireAuth(tokens, [](const HttpRequest &request, const AuthContext &) {
                   return download(request);
               }));
}
