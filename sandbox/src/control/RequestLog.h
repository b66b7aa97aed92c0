#pragma once

#include "http/HttpRequest.h"

#include <QJsonArray>
#include <QList>

// API requests as received, oldest first, so tests can check what the client sent;
// JSON bodies are kept parsed.
// Kept in memory only; it holds Authorization values and must never be printed.
class RequestLog {
public:
    void record(const HttpRequest &request, const QString &path);
    // All entries, or those whose path equals `path`.
    QJsonArray entries(const QString &path) const;
    void clear() { m_entries.clear(); }

private:
    QList<QJsonObject> m_entries;
};
