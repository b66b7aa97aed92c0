/*
 * Keeps API requests as JSON entries in arrival order, dropping the oldest once 10000 are held.
 * JSON bodies are parsed, so tests can compare them as values. entries returns the whole log, or
 * only the entries whose path equals the one given.
 */
#include "control/RequestLog.h"

#include "http/FormData.h"

#include <QJsonDocument>

namespace {

// Bounds memory for long manual sessions; tests clear the log far more often.
constexpr qsizetype kMaxEntries = 10000;

// Only the media type token is compared, so parameters such as charset do not matter, and suffixed
// types such as application/problem+json also count.
bool isJson(const QByteArray &contentType)
{
    const QByteArray type = parseHeaderValue(contentType).token;
    return type == "application/json" || type.endsWith("+json");
}

} // namespace

void RequestLog::record(const HttpRequest &request, const QString &path)
{
    // At the cap the oldest entry is dropped before appending, so the log never grows past
    // kMaxEntries.
    if (m_entries.size() >= kMaxEntries) {
        m_entries.removeFirst();
    }
    QJsonObject entry{{QStringLiteral("method"), request.method},
                      {QStringLiteral("path"), path},
                      {QStringLiteral("query"), QString::fromUtf8(request.query)},
                      {QStringLiteral("headers"), request.headerObject()},
                      {QStringLiteral("body_size"), qint64(request.body.size())}};
    if (isJson(request.header("content-type"))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        // A body that fails to parse is left out, and the entry keeps only body_size.
        if (error.error == QJsonParseError::NoError) {
            entry.insert(QStringLiteral("body"),
                         document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
        }
    }
    m_entries.append(entry);
}

QJsonArray RequestLog::entries(const QString &path) const
{
    QJsonArray list;
    for (const QJsonObject &entry : m_entries) {
        // An empty path matches every entry; otherwise the comparison is exact, so query strings
        // are never part of it.
        if (path.isEmpty() || entry.value(QStringLiteral("path")).toString() == path) {
            list.append(entry);
        }
    }
    return list;
}
