/*
 * Each schedule change becomes one call of the shared cache's mutate, with the mutation
 * EventQueries builds for m_uuid and a variables object holding "payload" and, for update and
 * remove, the slot "id" as given.
 */
#include "ScheduleMutations.h"

#include "query/QueryClient.h"

namespace tivora {

QFuture<ApiResult> ScheduleMutations::create(const QJsonObject &payload) const
{
    return m_cache->mutate(m_queries.scheduleCreate(m_uuid),
                           QJsonObject{{QStringLiteral("payload"), payload}});
}

QFuture<ApiResult> ScheduleMutations::update(const QJsonValue &calendarId, const QJsonObject &payload) const
{
    return m_cache->mutate(
        m_queries.scheduleUpdate(m_uuid),
        QJsonObject{{QStringLiteral("id"), calendarId}, {QStringLiteral("payload"), payload}});
}

QFuture<ApiResult> ScheduleMutations::remove(const QJsonValue &calendarId) const
{
    return m_cache->mutate(m_queries.scheduleRemove(m_uuid), QJsonObject{{QStringLiteral("id"), calendarId}});
}

} // namespace tivora
