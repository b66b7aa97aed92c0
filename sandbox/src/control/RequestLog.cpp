#include "control/RequestLog.h"

namespace {

// Bounds memory for long manual sessions; tests clear the log far more often.
constexpr qsizetype kMaxEntries = 10000;

} // namespace

void RequestLog::record(const HttpRequest &request, const QString &path)
{
    if (m_entries.size() >= kMaxEntries) {
        m_entries.removeFirst();
    }
    m_entries.append(QJsonObject{{QStringLiteral("method"), request.method},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("query"), QString::fromUtf8(request.query)},
                                 {QStringLiteral("headers"), request.headerObject()},
                                 {QStringLiteral("body_size"), qint64(request.body.size())}});
}

QJsonArray RequestLog::entries(const QString &path) const
{
    QJsonArray list;
    for (const QJsonObject &entry : m_entries) {
        if (path.isEmpty() || entry.value(QStringLiteral("path")).toString() == path) {
            list.append(entry);
        }
    }
    return list;
}
