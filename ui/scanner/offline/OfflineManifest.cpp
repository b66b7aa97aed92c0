#include "OfflineManifest.h"

namespace tivora {

namespace {

QJsonObject eventOf(const QJsonObject &manifest)
{
    return manifest.value(QStringLiteral("event")).toObject();
}

} // namespace

OfflineManifest::OfflineManifest(QJsonObject manifest)
    : m_json(std::move(manifest))
    , m_tickets(m_json.value(QStringLiteral("tickets")).toArray())
{
    m_byCode.reserve(m_tickets.size());
    for (qsizetype i = 0; i < m_tickets.size(); ++i) {
        const QJsonValue code = m_tickets.at(i).toObject().value(QStringLiteral("code"));
        if (code.isString() && !m_byCode.contains(code.toString()))
            m_byCode.insert(code.toString(), int(i)); // the first one wins
    }
}

QString OfflineManifest::eventUuid() const
{
    return eventOf(m_json).value(QStringLiteral("uuid")).toString();
}

QString OfflineManifest::eventName() const
{
    return eventOf(m_json).value(QStringLiteral("name")).toString();
}

QString OfflineManifest::syncedAt() const
{
    return m_json.value(QStringLiteral("synced_at")).toString();
}

QJsonObject OfflineManifest::stats() const
{
    return m_json.value(QStringLiteral("stats")).toObject();
}

std::optional<QJsonObject> OfflineManifest::ticketByCode(const QString &code) const
{
    const auto found = m_byCode.constFind(code);
    if (found == m_byCode.cend())
        return std::nullopt;
    return m_tickets.at(*found).toObject();
}

} // namespace tivora
