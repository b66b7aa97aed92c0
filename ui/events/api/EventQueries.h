#pragma once

#include "EventsApi.h"
#include "query/QueryOptions.h"

namespace tivora {

class QueryClient;

// The cached reads of events and the changes that touch them: keys, freshness, and what
// each change writes and makes stale.
class EventQueries {
public:
    static constexpr int PageSize = 20;

    EventQueries(ApiClient *client, QueryClient *cache)
        : m_api(client)
        , m_cache(cache)
    {}

    const EventsApi &api() const { return m_api; }

    static QueryKey infiniteKey(const QString &filterId, const QString &search);
    static QueryKey countKey(const QString &filterId);
    static QueryKey detailKey(const QString &uuid);
    static QueryKey ticketCategoriesKey(const QString &uuid);
    static QueryKey metadataKey();

    // useInfiniteEvents: pages of 20 by start date.
    QueryOptions infiniteEvents(const QString &filterId, const QString &search) const;
    // useEventsForFilter: one page for pickers.
    QueryOptions eventsForFilter(const QString &search, int perPage = 50) const;
    // useEventCounts: one per filter; the count is meta.total of a one-item page.
    QueryOptions eventCount(const QString &filterId) const;
    QueryOptions eventDetail(const QString &uuid) const;
    // The detail view's categories are fresh for 30 s, the tickets screen's for 15 s.
    QueryOptions eventTicketCategories(const QString &uuid, qint64 staleTimeMs = 30'000) const;
    // useTicketCategories: the tickets screen's read of the same entry.
    QueryOptions ticketCategories(const QString &uuid) const { return eventTicketCategories(uuid, 15'000); }
    QueryOptions eventMetadata() const;
    QueryOptions eventSchedule(const QString &uuid) const;
    QueryOptions eventCustomFields(const QString &uuid) const;
    QueryOptions eventCardVideos(const QString &uuid) const;
    QueryOptions eventParticipants(const QString &uuid, const QString &search, const QString &entered) const;

    // Variables: the create payload.
    MutationOptions createEvent() const;
    // Variables: the partial update. The answer is merged over the cached detail.
    MutationOptions updateEvent(const QString &uuid) const;
    MutationOptions archiveEvent(const QString &uuid) const;
    MutationOptions duplicateEvent(const QString &uuid) const;
    // Variables: {"payload"} to create, {"id", "payload"} to update, {"id"} to remove.
    MutationOptions scheduleCreate(const QString &uuid) const;
    MutationOptions scheduleUpdate(const QString &uuid) const;
    MutationOptions scheduleRemove(const QString &uuid) const;
    MutationOptions ticketCategoryCreate(const QString &uuid) const;
    MutationOptions ticketCategoryUpdate(const QString &uuid) const;
    MutationOptions ticketCategoryRemove(const QString &uuid) const;
    MutationOptions customFieldCreate(const QString &uuid) const;
    MutationOptions customFieldUpdate(const QString &uuid) const;
    MutationOptions customFieldRemove(const QString &uuid) const;
    // Variables: {"ids"}.
    MutationOptions customFieldReorder(const QString &uuid) const;
    MutationOptions cardVideoUpload(const QString &uuid, const MultipartPart &file,
                                    TransferProgress *progress = nullptr) const;
    MutationOptions cardVideoReorder(const QString &uuid) const;
    MutationOptions cardVideoRemove(const QString &uuid) const;

private:
    using Request = std::function<QFuture<ApiResult>(const EventsApi &, const QJsonValue &)>;
    // A change bound to one event: refused before any request when the uuid is empty.
    MutationOptions eventChange(const QString &uuid, const QString &emptyUuidMessage, Request request,
                                QList<QueryKey> invalidates) const;

    EventsApi m_api;
    QueryClient *m_cache;
};

} // namespace tivora
