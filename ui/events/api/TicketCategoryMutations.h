#pragma once

#include "EventQueries.h"

namespace tivora {

// The changes of one event's ticket categories. Each refreshes the category list, the event
// detail and the events list once the service accepts it; a refusal changes nothing.
class TicketCategoryMutations {
public:
    TicketCategoryMutations(const EventQueries &queries, QueryClient *cache, const QString &uuid)
        : m_queries(queries)
        , m_cache(cache)
        , m_uuid(uuid)
    {}

    QFuture<ApiResult> create(const QJsonObject &payload) const;
    // The id is the record's, a number or a text.
    QFuture<ApiResult> update(const QJsonValue &categoryId, const QJsonObject &payload) const;
    QFuture<ApiResult> remove(const QJsonValue &categoryId) const;

private:
    EventQueries m_queries;
    QueryClient *m_cache;
    QString m_uuid;
};

} // namespace tivora
