/*
 * Each change of an event's checkout questions puts its variables in the shape that the matching
 * EventQueries mutation reads, then hands both to the cache's mutate and returns that future.
 */
#include "CustomFieldMutations.h"

#include "query/QueryClient.h"

namespace tivora {

QFuture<ApiResult> CustomFieldMutations::create(const QJsonObject &payload) const
{
    // The payload goes under "payload", which is where payloadOf in EventQueries looks for it.
    return m_cache->mutate(m_queries.customFieldCreate(m_uuid),
                           QJsonObject{{QStringLiteral("payload"), payload}});
}

QFuture<ApiResult> CustomFieldMutations::update(const QJsonValue &fieldId, const QJsonObject &payload) const
{
    // The id is passed as given, because idOf turns a number into its integer text and reads
    // anything else as a string.
    return m_cache->mutate(
        m_queries.customFieldUpdate(m_uuid),
        QJsonObject{{QStringLiteral("id"), fieldId}, {QStringLiteral("payload"), payload}});
}

QFuture<ApiResult> CustomFieldMutations::remove(const QJsonValue &fieldId) const
{
    return m_cache->mutate(m_queries.customFieldRemove(m_uuid), QJsonObject{{QStringLiteral("id"), fieldId}});
}

QFuture<ApiResult> CustomFieldMutations::reorder(const QJsonArray &ids) const
{
    // The ids are sent under "ids". The request then posts them to the server as "order".
    return m_cache->mutate(m_queries.customFieldReorder(m_uuid), QJsonObject{{QStringLiteral("ids"), ids}});
}

} // namespace tivora
