#pragma once

#include "EventQueries.h"

namespace tivora {

// The changes of one event's checkout questions; each refreshes only the question list.
class CustomFieldMutations {
public:
    CustomFieldMutations(const EventQueries &queries, QueryClient *cache, const QString &uuid)
        : m_queries(queries)
        , m_cache(cache)
        , m_uuid(uuid)
    {}

    QFuture<ApiResult> create(const QJsonObject &payload) const;
    QFuture<ApiResult> update(const QJsonValue &fieldId, const QJsonObject &payload) const;
    QFuture<ApiResult> remove(const QJsonValue &fieldId) const;
    // Every question's id in the new order.
    QFuture<ApiResult> reorder(const QJsonArray &ids) const;

private:
    EventQueries m_queries;
    QueryClient *m_cache;
    QString m_uuid;
};

} // namespace tivora
