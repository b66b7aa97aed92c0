/*
 * Builds the cached reads and the changes for events. Each read gets a key starting with "events",
 * a freshness time in milliseconds and a fetch through EventsApi. Each change gets a request,
 * optional cache writes and the keys it makes stale. Changes bound to one event go through
 * eventChange, which returns a ready local failure for an empty uuid instead of sending anything.
 * Variables arrive as JSON objects, and idOf and payloadOf pull their "id" and "payload" members.
 * Invalidated list keys stop at their kind, without the filter or search part that read keys
 * append.
 */
#include "EventQueries.h"

#include "data/EventFilters.h"
#include "query/QueryClient.h"

#include <QJsonObject>

namespace tivora {

namespace {

// This is the first element of every key built here.
const QString Events = QStringLiteral("events");

// A key is {"events", kind} plus an optional third part. The default undefined part leaves the key
// two long, so metadataKey gives {"events", "metadata"}.
QueryKey key(const QString &kind, const QJsonValue &part = QJsonValue::Undefined)
{
    QueryKey result{Events, kind};
    if (!part.isUndefined())
        result.append(part);
    return result;
}

// These are the three list families made stale by create, update, archive and duplicate. Each key
// holds only its kind, without the filter object or id that the read keys carry.
QList<QueryKey> listKeys()
{
    return {key(QStringLiteral("infinite")), key(QStringLiteral("filter-list")),
            key(QStringLiteral("count"))};
}

// A numeric id becomes its integer text, so 42.0 gives "42". A string id is returned as it is. A
// missing id, or one of any other type, gives an empty string.
QString idOf(const QJsonValue &variables)
{
    const QJsonValue id = variables.toObject().value(QStringLiteral("id"));
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

// A missing payload, or one that is not an object, gives an empty object.
QJsonObject payloadOf(const QJsonValue &variables)
{
    return variables.toObject().value(QStringLiteral("payload")).toObject();
}

} // namespace

// The search is trimmed both in the key and in the fetch, so "  gala " and "gala" share one cache
// entry.
QueryKey EventQueries::infiniteKey(const QString &filterId, const QString &search)
{
    return key(QStringLiteral("infinite"), QJsonObject{{QStringLiteral("status"), filterId},
                                                       {QStringLiteral("search"), search.trimmed()}});
}

QueryKey EventQueries::countKey(const QString &filterId)
{
    return key(QStringLiteral("count"), filterId);
}

QueryKey EventQueries::detailKey(const QString &uuid)
{
    return key(QStringLiteral("detail"), uuid);
}

QueryKey EventQueries::ticketCategoriesKey(const QString &uuid)
{
    return key(QStringLiteral("ticket-categories"), uuid);
}

QueryKey EventQueries::metadataKey()
{
    return key(QStringLiteral("metadata"));
}

// This is a paged read: fetchPage receives the page number, and no freshness time is set here.
QueryOptions EventQueries::infiniteEvents(const QString &filterId, const QString &search) const
{
    QueryOptions options;
    options.key = infiniteKey(filterId, search);
    // eventListStatus may give no status for a filter id, in which case value_or sends an empty
    // status.
    options.fetchPage = [api = m_api, status = eventListStatus(filterId),
                         search = search.trimmed()](int page) {
        return api.list({{QStringLiteral("status"), status.value_or(QString())},
                         {QStringLiteral("search"), search},
                         {QStringLiteral("page"), page},
                         {QStringLiteral("per_page"), PageSize},
                         {QStringLiteral("sort"), QStringLiteral("start_date")}});
    };
    return options;
}

// Returns one page for pickers, keyed by the trimmed search and the page size and fresh for 30
// seconds. It sends no status, so it does not depend on any filter.
QueryOptions EventQueries::eventsForFilter(const QString &search, int perPage) const
{
    const QString trimmed = search.trimmed();
    return QueryOptions::read(
        key(QStringLiteral("filter-list"),
            QJsonObject{{QStringLiteral("search"), trimmed}, {QStringLiteral("perPage"), perPage}}),
        30'000, [api = m_api, trimmed, perPage] {
            return api.list({{QStringLiteral("search"), trimmed},
                             {QStringLiteral("per_page"), perPage},
                             {QStringLiteral("sort"), QStringLiteral("start_date")}});
        });
}

// Fetches a one-item page for the filter's status. The key holds the raw filter id, and the entry
// stays fresh for 60 seconds.
QueryOptions EventQueries::eventCount(const QString &filterId) const
{
    return QueryOptions::read(countKey(filterId), 60'000, [api = m_api, status = eventListStatus(filterId)] {
        return api.list(
            {{QStringLiteral("status"), status.value_or(QString())}, {QStringLiteral("per_page"), 1}});
    });
}

// The trailing !uuid.isEmpty() plays the role of the enabled flag that eventParticipants sets
// directly, so an empty uuid gives a read that is not enabled.
QueryOptions EventQueries::eventDetail(const QString &uuid) const
{
    return QueryOptions::read(
        detailKey(uuid), 30'000, [api = m_api, uuid] { return api.detail(uuid); }, !uuid.isEmpty());
}

// Both freshness times use the same key, so the detail view and the tickets screen read one cached
// entry.
QueryOptions EventQueries::eventTicketCategories(const QString &uuid, qint64 staleTimeMs) const
{
    return QueryOptions::read(
        ticketCategoriesKey(uuid), staleTimeMs, [api = m_api, uuid] { return api.ticketCategories(uuid); },
        !uuid.isEmpty());
}

// Metadata is not tied to an event and stays fresh for 300 seconds.
QueryOptions EventQueries::eventMetadata() const
{
    return QueryOptions::read(metadataKey(), 300'000, [api = m_api] { return api.metadata(); });
}

// Schedule, custom field and card video reads are fresh for 15 seconds. Their keys have the form
// {"events", kind, uuid}, the same form the sub-resource changes invalidate.
QueryOptions EventQueries::eventSchedule(const QString &uuid) const
{
    return QueryOptions::read(
        key(QStringLiteral("schedule"), uuid), 15'000, [api = m_api, uuid] { return api.schedule(uuid); },
        !uuid.isEmpty());
}

QueryOptions EventQueries::eventCustomFields(const QString &uuid) const
{
    return QueryOptions::read(
        key(QStringLiteral("custom-fields"), uuid), 15'000,
        [api = m_api, uuid] { return api.customFields(uuid); }, !uuid.isEmpty());
}

QueryOptions EventQueries::eventCardVideos(const QString &uuid) const
{
    return QueryOptions::read(
        key(QStringLiteral("card-videos"), uuid), 15'000,
        [api = m_api, uuid] { return api.cardVideos(uuid); }, !uuid.isEmpty());
}

QueryOptions EventQueries::eventParticipants(const QString &uuid, const QString &search,
                                             const QString &entered) const
{
    const QString trimmed = search.trimmed();
    QueryOptions options;
    // An empty uuid, search or entered value becomes null in the key, while the fetch still sends
    // it as an empty string. A search of "  " and a search of "" therefore map to the same key.
    options.key =
        QueryKey{Events, QStringLiteral("participants"), uuid.isEmpty() ? QJsonValue() : QJsonValue(uuid),
                 QJsonObject{{QStringLiteral("search"), trimmed.isEmpty() ? QJsonValue() : trimmed},
                             {QStringLiteral("entered"), entered.isEmpty() ? QJsonValue() : entered}}};
    options.enabled = !uuid.isEmpty();
    options.fetchPage = [api = m_api, uuid, trimmed, entered](int page) {
        return api.participants(uuid, {{QStringLiteral("page"), page},
                                       {QStringLiteral("per_page"), PageSize},
                                       {QStringLiteral("search"), trimmed},
                                       {QStringLiteral("entered"), entered}});
    };
    return options;
}

MutationOptions EventQueries::createEvent() const
{
    MutationOptions options;
    options.request = [api = m_api](const QJsonValue &payload) { return api.create(payload.toObject()); };
    // When the answer carries a uuid, the created event is written straight into its detail entry.
    // Without a uuid nothing is written, and only the lists are made stale.
    options.writes = [](const QJsonValue &created, const QJsonValue &) {
        const QString uuid = created.toObject().value(QStringLiteral("uuid")).toString();
        return uuid.isEmpty() ? QList<QueryWrite>{} : QList<QueryWrite>{{detailKey(uuid), created}};
    };
    options.invalidates = MutationOptions::keys(listKeys());
    return options;
}

// The uuid check runs inside the request, so it happens when the mutation runs, not when the
// options are built. Otherwise request is moved into the lambda and called with the shared api and
// the mutation's variables.
MutationOptions EventQueries::eventChange(const QString &uuid, const QString &emptyUuidMessage,
                                          Request request, QList<QueryKey> invalidates) const
{
    MutationOptions options;
    options.request = [api = m_api, uuid, emptyUuidMessage,
                       request = std::move(request)](const QJsonValue &variables) {
        if (uuid.isEmpty())
            return QtFuture::makeReadyFuture(ApiResult::failure(ApiError::local(emptyUuidMessage)));
        return request(api, variables);
    };
    options.invalidates = MutationOptions::keys(std::move(invalidates));
    return options;
}

MutationOptions EventQueries::updateEvent(const QString &uuid) const
{
    MutationOptions options = eventChange(
        uuid, QStringLiteral("useUpdateEvent: uuid is required"),
        [uuid](const EventsApi &api, const QJsonValue &payload) {
            return api.update(uuid, payload.toObject());
        },
        QList<QueryKey>{detailKey(uuid)} + listKeys());
    // The answer's members are laid over the cached detail one by one, so fields the answer leaves
    // out keep their cached values. With no cache, or no cached entry, the answer alone is
    // written. The detail key is also invalidated afterwards.
    options.writes = [cache = m_cache, uuid](const QJsonValue &updated, const QJsonValue &) {
        QJsonObject merged =
            cache ? cache->queryData(detailKey(uuid)).value_or(QJsonValue()).toObject() : QJsonObject();
        const QJsonObject fields = updated.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            merged.insert(it.key(), it.value());
        return QList<QueryWrite>{{detailKey(uuid), merged}};
    };
    return options;
}

MutationOptions EventQueries::archiveEvent(const QString &uuid) const
{
    // Archiving makes both the event's detail and every list stale.
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &) { return api.archive(uuid); },
        QList<QueryKey>{detailKey(uuid)} + listKeys());
}

MutationOptions EventQueries::duplicateEvent(const QString &uuid) const
{
    // The copy is a different event, so only the lists are made stale and no detail entry is
    // touched.
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &) { return api.duplicate(uuid); }, listKeys());
}

namespace {

// Returns the sub-resource's own entry, the event's detail and the infinite list. The count and
// filter-list families are left fresh.
QList<QueryKey> subResourceKeys(const QString &kind, const QString &uuid)
{
    return {QueryKey{Events, kind, uuid}, QueryKey{Events, QStringLiteral("detail"), uuid},
            QueryKey{Events, QStringLiteral("infinite")}};
}

} // namespace

MutationOptions EventQueries::scheduleCreate(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) { return api.scheduleCreate(uuid, payloadOf(v)); },
        subResourceKeys(QStringLiteral("schedule"), uuid));
}

MutationOptions EventQueries::scheduleUpdate(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) {
            // The same id handling serves schedule, ticket category, custom field and card video
            // changes: a numeric id is sent as its integer text.
            return api.scheduleUpdate(uuid, idOf(v), payloadOf(v));
        },
        subResourceKeys(QStringLiteral("schedule"), uuid));
}

MutationOptions EventQueries::scheduleRemove(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) { return api.scheduleDelete(uuid, idOf(v)); },
        subResourceKeys(QStringLiteral("schedule"), uuid));
}

MutationOptions EventQueries::ticketCategoryCreate(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) {
            return api.ticketCategoryCreate(uuid, payloadOf(v));
        },
        subResourceKeys(QStringLiteral("ticket-categories"), uuid));
}

MutationOptions EventQueries::ticketCategoryUpdate(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) {
            return api.ticketCategoryUpdate(uuid, idOf(v), payloadOf(v));
        },
        subResourceKeys(QStringLiteral("ticket-categories"), uuid));
}

MutationOptions EventQueries::ticketCategoryRemove(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) { return api.ticketCategoryDelete(uuid, idOf(v)); },
        subResourceKeys(QStringLiteral("ticket-categories"), uuid));
}

// Custom field changes make only the question list stale. They do not touch the detail or any
// list, unlike schedule, ticket category and card video changes.
MutationOptions EventQueries::customFieldCreate(const QString &uuid) const
{
    return eventChange(uuid, QStringLiteral("uuid required"),
                       [uuid](const EventsApi &api, const QJsonValue &v) {
                           return api.customFieldCreate(uuid, payloadOf(v));
                       },
                       {QueryKey{Events, QStringLiteral("custom-fields"), uuid}});
}

MutationOptions EventQueries::customFieldUpdate(const QString &uuid) const
{
    return eventChange(uuid, QStringLiteral("uuid required"),
                       [uuid](const EventsApi &api, const QJsonValue &v) {
                           return api.customFieldUpdate(uuid, idOf(v), payloadOf(v));
                       },
                       {QueryKey{Events, QStringLiteral("custom-fields"), uuid}});
}

MutationOptions EventQueries::customFieldRemove(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) { return api.customFieldDelete(uuid, idOf(v)); },
        {QueryKey{Events, QStringLiteral("custom-fields"), uuid}});
}

// A missing or non-array "ids" gives an empty array.
MutationOptions EventQueries::customFieldReorder(const QString &uuid) const
{
    return eventChange(uuid, QStringLiteral("uuid required"),
                       [uuid](const EventsApi &api, const QJsonValue &v) {
                           return api.customFieldReorder(uuid,
                                                         v.toObject().value(QStringLiteral("ids")).toArray());
                       },
                       {QueryKey{Events, QStringLiteral("custom-fields"), uuid}});
}

MutationOptions EventQueries::cardVideoUpload(const QString &uuid, const MultipartPart &file,
                                              TransferProgress *progress) const
{
    // The file is captured when the options are built, and the mutation's variables are ignored.
    // QPointer becomes null if the progress object is destroyed before the request runs.
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid, file, progress = QPointer(progress)](const EventsApi &api, const QJsonValue &) {
            return api.cardVideoUpload(uuid, file, progress);
        },
        subResourceKeys(QStringLiteral("card-videos"), uuid));
}

MutationOptions EventQueries::cardVideoReorder(const QString &uuid) const
{
    // Card video changes invalidate the card video entry, the detail and the infinite list.
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) {
            return api.cardVideoReorder(uuid, v.toObject().value(QStringLiteral("ids")).toArray());
        },
        subResourceKeys(QStringLiteral("card-videos"), uuid));
}

MutationOptions EventQueries::cardVideoRemove(const QString &uuid) const
{
    return eventChange(
        uuid, QStringLiteral("uuid required"),
        [uuid](const EventsApi &api, const QJsonValue &v) { return api.cardVideoDelete(uuid, idOf(v)); },
        subResourceKeys(QStringLiteral("card-videos"), uuid));
}

} // namespace tivora
