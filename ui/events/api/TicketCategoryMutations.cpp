/*
 * Each ticket-category change is packed into a variables object and passed, with the mutation
 * EventQueries builds for m_uuid, to the shared cache's mutate; the future handed back is the one
 * mutate returns.
 */
#include "TicketCategoryMutations.h"

#include "query/QueryClient.h"

namespace tivora {

QFuture<ApiResult> TicketCategoryMutations::create(const QJsonObject &payload) const
{
    return m_cache->mutate(m_queries.ticketCategoryCreate(m_uuid),
                           QJsonObject{{QStringLiteral("payload"), payload}});
}

QFuture<ApiResult> TicketCategoryMutations::update(const QJsonValue &categoryId,
                                                   const QJsonObject &payload) const
{
    return m_cache->mutate(
        m_queries.ticketCategoryUpdate(m_uuid),
        QJsonObject{{QStringLiteral("id"), categoryId}, {QStringLiteral("payload"), payload}});
}

// Remove sends only the id, a number or a text as given, with no payload key.
QFuture<ApiResult> TicketCategoryMutations::remove(const QJsonValue &categoryId) const
{
    return m_cache->mutate(m_queries.ticketCategoryRemove(m_uuid),
                           QJsonObject{{QStringLiteral("id"), categoryId}});
}

} // namespace tivora
