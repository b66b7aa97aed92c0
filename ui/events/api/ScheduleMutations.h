#pragma once

#include "EventQueries.h"

namespace tivora {

// The changes of one event's schedule. Each refreshes the slots, the event detail and the
// events list once the service accepts it; a refusal changes nothing.
class ScheduleMutations {
public:
    ScheduleMutations(const EventQueries &queries, QueryClient *cache, const QString &uuid)
        : m_queries(queries)
        , m_cache(cache)
        , m_uuid(uuid)
    {}

    QFuture<ApiResult> create(const QJsonObject &payload) const;
    // The id is the slot's (its calendar id), a number or a text.
    QFuture<ApiResult> update(const QJsonValue &calendarId, const QJsonObject &payload) const;
    QFuture<ApiResult> remove(const QJsonValue &calendarId) const;

private:
    EventQueries m_queries;
    QueryClient *m_cache;
    QString m_uuid;
};

} // namespace tivora
