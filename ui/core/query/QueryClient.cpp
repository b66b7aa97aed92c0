/*
 * Keeps the in-memory cache of reads and runs changes against it. Entries live in a hash from the
 * compact JSON text of their key; observers acquire and release them, and an entry left with no
 * observers is dropped after its gcTimeMs. Every fetch takes a fresh fetch id, and an answer
 * settles the entry only while its id is current, so refetches, invalidation and drops make older
 * answers harmless. Failed reads retry on the scheduler up to the options' retry count; a
 * successful change writes and invalidates entries unless clear() ran meanwhile.
 */
#include "QueryClient.h"

#include "MutationObserver.h"
#include "QueryObserver.h"
#include "api/Envelope.h"
#include "util/Futures.h"

#include <QJsonObject>
#include <utility>

namespace tivora {

namespace {

QFuture<ApiResult> readyResult(const ApiResult &result)
{
    return QtFuture::makeReadyFuture(result);
}

// Fetches `page`, appends it with its parameter, and recurses to the next page while pages remain:
// for first 1 and count 3, where every page names a next one, pages 1, 2 and 3 are fetched one
// after another.
QFuture<ApiResult> fetchPagesFrom(QObject *context, const std::function<QFuture<ApiResult>(int)> &fetchPage,
                                  int page, int remaining, QJsonArray pages, QJsonArray params)
{
    return thenAlive(fetchPage(page), context,
                     [=](const ApiResult &result) mutable {
                         // One failed page fails the whole chain, and the pages collected so far
                         // are discarded.
                         if (!result.ok())
                             return readyResult(result);
                         pages.append(result.value);
                         params.append(page);
                         const std::optional<int> next = nextPageParam(result.value);
                         // Stops when the count is used up or the last page names no next page, so
                         // fewer than count pages may come back.
                         if (remaining <= 1 || !next)
                             return readyResult(ApiResult::success(QJsonObject{
                                 {QStringLiteral("pages"), pages}, {QStringLiteral("pageParams"), params}}));
                         return fetchPagesFrom(context, fetchPage, *next, remaining - 1, pages, params);
                     })
        .unwrap();
}

} // namespace

QFuture<ApiResult> fetchPages(QObject *context, const std::function<QFuture<ApiResult>(int)> &fetchPage,
                              int first, int count)
{
    // A count of zero or less still fetches one page.
    return fetchPagesFrom(context, fetchPage, first, std::max(count, 1), {}, {});
}

// A passed scheduler is not owned; only when none is given does the client make and own a system
// one.
QueryClient::QueryClient(QueryScheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_ownScheduler(scheduler ? nullptr : std::make_unique<SystemQueryScheduler>())
    , m_scheduler(scheduler ? scheduler : m_ownScheduler.get())
{}

QueryClient::~QueryClient()
{
    // Timers are cancelled first, as their callbacks capture this and could otherwise still fire
    // on a destroyed client.
    for (QueryEntry *entry : std::as_const(m_entries))
        cancelTimers(entry);
    qDeleteAll(m_entries);
}

QueryObserver *QueryClient::watch(const QueryOptions &options, QObject *parent)
{
    return new QueryObserver(this, options, parent);
}

MutationObserver *QueryClient::mutation(const MutationOptions &options, QObject *parent)
{
    return new MutationObserver(this, options, parent);
}

QueryEntry *QueryClient::entryFor(const QueryOptions &options)
{
    // Keys with equal JSON content share one entry, since the hash is their compact JSON text.
    const QString hash = queryKeyHash(options.key);
    if (QueryEntry *entry = m_entries.value(hash)) {
        // The newest observer's way of fetching wins, as its inputs are the current ones.
        entry->options = options;
        return entry;
    }
    auto *entry = new QueryEntry(options, this);
    m_entries.insert(hash, entry);
    return entry;
}

QueryEntry *QueryClient::acquire(const QueryOptions &options, bool enabled)
{
    QueryEntry *entry = entryFor(options);
    ++entry->observers;
    if (enabled)
        ++entry->enabledObservers;
    // A pending drop is called off, so an entry whose last observer just left is reused with its
    // data.
    if (entry->gcTimer) {
        m_scheduler->cancel(entry->gcTimer);
        entry->gcTimer = 0;
    }
    // Only an enabled observer fetches, and only when the entry is stale and no fetch is running.
    if (enabled && !entry->fetching && entry->isStale(m_scheduler->now(), options.staleTimeMs))
        fetch(entry);
    return entry;
}

bool QueryClient::isLive(const QueryEntry *entry) const
{
    // A dropped entry is gone from the hash, and one made again under the same key is a different
    // pointer, so either way the old pointer is not live.
    return entry && m_entries.value(entry->hash) == entry;
}

void QueryClient::release(QueryEntry *entry, bool enabled)
{
    if (!isLive(entry))
        return;
    --entry->observers;
    if (enabled)
        --entry->enabledObservers;
    // The last observer leaving starts the drop timer instead of deleting the entry at once.
    if (entry->observers == 0)
        scheduleGc(entry);
}

void QueryClient::setObserverEnabled(QueryEntry *entry, bool enabled)
{
    if (!isLive(entry))
        return;
    // QueryObserver calls this only when its enabled flag flips, so the count moves by one each
    // time.
    entry->enabledObservers += enabled ? 1 : -1;
    if (enabled && !entry->fetching && entry->isStale(m_scheduler->now(), entry->options.staleTimeMs))
        fetch(entry);
}

void QueryClient::scheduleGc(QueryEntry *entry)
{
    if (entry->gcTimer)
        m_scheduler->cancel(entry->gcTimer);
    const QString hash = entry->hash;
    // The callback captures the hash, not the pointer, and looks the entry up again, as the entry
    // may have been dropped in the meantime.
    entry->gcTimer = m_scheduler->schedule(entry->options.gcTimeMs, [this, hash] {
        QueryEntry *e = m_entries.value(hash);
        if (!e)
            return;
        e->gcTimer = 0;
        if (e->observers == 0)
            drop({e});
    });
}

void QueryClient::cancelTimers(QueryEntry *entry)
{
    for (QueryScheduler::TimerId *timer : {&entry->gcTimer, &entry->retryTimer}) {
        if (*timer)
            m_scheduler->cancel(*timer);
        *timer = 0;
    }
}

void QueryClient::fetch(QueryEntry *entry, bool restart)
{
    // Without restart a running fetch is left to finish; while reads are off nothing starts and
    // the entry stays as it is.
    if ((entry->fetching && !restart) || !m_readsEnabled)
        return;
    if (entry->retryTimer) {
        m_scheduler->cancel(entry->retryTimer);
        entry->retryTimer = 0;
    }
    entry->fetching = true;
    entry->fetchingNextPage = false;
    entry->failureCount = 0;
    // Stored on the entry, so answers of any earlier fetch of it no longer match and are ignored.
    const quint64 id = entry->fetchId = ++m_lastFetchId;
    emit entry->changed();

    Operation operation;
    if (entry->options.isPaged()) {
        // Refetch as many pages as are loaded, in order, so the list keeps its length.
        const qsizetype loaded = entry->data.toObject().value(QLatin1String("pages")).toArray().size();
        const auto fetchPage = entry->options.fetchPage;
        operation = [this, fetchPage, loaded] {
            // With 3 pages loaded this refetches pages 1, 2 and 3; with none loaded it fetches
            // page 1.
            return fetchPages(this, fetchPage, 1, int(std::max<qsizetype>(loaded, 1)));
        };
    } else {
        operation = entry->options.fetch;
    }
    run(entry, id, operation, [](QJsonValue, const QJsonValue &received) { return received; });
}

void QueryClient::fetchNextPage(QueryEntry *entry)
{
    // Only a paged entry that already has data and is not fetching can load more, and only while
    // reads are on.
    if (!entry->options.isPaged() || !entry->hasData || entry->fetching || !m_readsEnabled)
        return;
    const QJsonArray pages = entry->data.toObject().value(QLatin1String("pages")).toArray();
    const std::optional<int> next = pages.isEmpty() ? std::nullopt : nextPageParam(pages.last());
    if (!next)
        return;
    entry->fetching = true;
    entry->fetchingNextPage = true;
    entry->failureCount = 0;
    const quint64 id = entry->fetchId = ++m_lastFetchId;
    emit entry->changed();

    const auto fetchPage = entry->options.fetchPage;
    const int page = *next;
    run(
        entry, id, [fetchPage, page] { return fetchPage(page); },
        [page](QJsonValue current, const QJsonValue &received) {
            // Appends one page: with pages [p1, p2] and pageParams [1, 2], loading page 3 gives
            // [p1, p2, p3] and [1, 2, 3].
            QJsonObject data = current.toObject();
            current = QJsonValue();
            // Taken out, so that the arrays are not shared and grow without being copied.
            QJsonArray pagesSoFar = data.take(QLatin1String("pages")).toArray();
            QJsonArray params = data.take(QLatin1String("pageParams")).toArray();
            pagesSoFar.append(received);
            params.append(page);
            data.insert(QStringLiteral("pages"), pagesSoFar);
            data.insert(QStringLiteral("pageParams"), params);
            return QJsonValue(data);
        });
}

void QueryClient::run(QueryEntry *entry, quint64 fetchId, const Operation &operation, const Merge &merge)
{
    // With no operation the read settles as a local failure, and as the operation is empty it is
    // never retried.
    if (!operation) {
        settle(entry, fetchId,
               ApiResult::failure(ApiError::local(QStringLiteral("No request for this read"))), operation,
               merge);
        return;
    }
    const QString hash = entry->hash;
    // Operation and merge are captured for retries, and the entry is looked up by hash, so an
    // answer for a dropped entry or a superseded fetch is thrown away.
    thenAlive(operation(), this, [this, hash, fetchId, operation, merge](const ApiResult &result) {
        QueryEntry *current = m_entries.value(hash);
        if (current && current->fetchId == fetchId)
            settle(current, fetchId, result, operation, merge);
    });
}

void QueryClient::settle(QueryEntry *entry, quint64 fetchId, const ApiResult &result,
                         const Operation &operation, const Merge &merge)
{
    if (result.ok()) {
        // Counted before the merge: after a next page onto 2 loaded pages this is 2; after any
        // other fetch it is 0.
        entry->keptPages = entry->fetchingNextPage
                               ? entry->data.toObject().value(QLatin1String("pages")).toArray().size()
                               : 0;
        // The old data is moved into the merge, leaving the entry empty until the merged value is
        // stored.
        entry->data = merge(std::exchange(entry->data, QJsonValue()), result.value);
        entry->dataVersion = ++m_lastDataVersion;
        entry->hasData = true;
        entry->dataUpdatedAt = m_scheduler->now();
        entry->error.reset();
        entry->status = QueryEntry::Status::Success;
        entry->invalidated = false;
        entry->failureCount = 0;
        entry->fetching = false;
        entry->fetchingNextPage = false;
        emit entry->changed();
        return;
    }
    if (result.error->canceled) {
        // Given up by the client itself: nothing failed, so the entry keeps its last outcome.
        entry->fetching = false;
        entry->fetchingNextPage = false;
        emit entry->changed();
        return;
    }
    // With retry set to 2, the first two failures each schedule a rerun with the same fetch id
    // after retryDelayMs and the third becomes an error; the entry keeps fetching throughout.
    if (operation && entry->failureCount < entry->options.retry) {
        ++entry->failureCount;
        const QString hash = entry->hash;
        entry->retryTimer = m_scheduler->schedule(entry->options.retryDelayMs, [=, this] {
            QueryEntry *current = m_entries.value(hash);
            if (!current || current->fetchId != fetchId)
                return;
            current->retryTimer = 0;
            run(current, fetchId, operation, merge);
        });
        return;
    }
    // An error keeps the last data and hasData, so a screen can show old data beside the error.
    entry->error = result.error;
    entry->status = QueryEntry::Status::Error;
    entry->fetching = false;
    entry->fetchingNextPage = false;
    emit entry->changed();
}

void QueryClient::invalidate(const QueryKey &prefix)
{
    // A copy is iterated because slots reached from the changed signal may add or drop entries.
    const auto entries = m_entries.values();
    for (QueryEntry *entry : entries) {
        if (!queryKeyStartsWith(entry->key, prefix))
            continue;
        entry->invalidated = true;
        // Restart supersedes a fetch already in flight, so its answer is ignored; entries no one
        // shows stay invalidated and fetch on their next enabled observer, as isStale is then
        // true.
        if (entry->enabledObservers > 0)
            fetch(entry, true);
        else
            emit entry->changed();
    }
}

void QueryClient::setQueryData(const QueryKey &key, const QJsonValue &value)
{
    QueryOptions options;
    options.key = key;
    const bool existed = m_entries.contains(queryKeyHash(key));
    // A missing entry is made with default options that hold only the key.
    QueryEntry *entry = existed ? m_entries.value(queryKeyHash(key)) : entryFor(options);
    // A fetch in flight is not stopped and may replace this value when it settles.
    entry->data = value;
    entry->keptPages = 0;
    entry->dataVersion = ++m_lastDataVersion;
    entry->hasData = true;
    entry->dataUpdatedAt = m_scheduler->now();
    entry->error.reset();
    entry->status = QueryEntry::Status::Success;
    entry->invalidated = false;
    // An entry nobody observes gets a drop timer, so written data does not stay in the cache
    // forever.
    if (entry->observers == 0)
        scheduleGc(entry);
    emit entry->changed();
}

std::optional<QJsonValue> QueryClient::queryData(const QueryKey &key) const
{
    const QueryEntry *entry = m_entries.value(queryKeyHash(key));
    if (!entry || !entry->hasData)
        return std::nullopt;
    return entry->data;
}

void QueryClient::drop(const QList<QueryEntry *> &entries)
{
    if (entries.isEmpty())
        return;
    for (QueryEntry *entry : entries) {
        cancelTimers(entry);
        // Removing it from the hash makes isLive false for observers still holding it.
        m_entries.remove(entry->hash);
        // Later, not now: a signal of this entry may be on the stack.
        entry->deleteLater();
    }
    // Observers listening here reattach to a new entry for their key.
    emit entriesDropped();
}

void QueryClient::remove(const QueryKey &prefix)
{
    QList<QueryEntry *> matching;
    for (QueryEntry *entry : std::as_const(m_entries)) {
        if (queryKeyStartsWith(entry->key, prefix))
            matching.append(entry);
    }
    drop(matching);
}

void QueryClient::clear()
{
    // Raised before the drop, so changes still in flight no longer write or invalidate.
    ++m_generation;
    drop(m_entries.values());
}

void QueryClient::setOnline(bool online)
{
    // Only a change from offline to online refetches; repeated true calls do nothing.
    const bool cameBack = online && !m_online;
    m_online = online;
    if (cameBack)
        refetchStaleOnScreen();
}

void QueryClient::setReadsEnabled(bool enabled)
{
    const bool turnedOn = enabled && !m_readsEnabled;
    m_readsEnabled = enabled;
    if (turnedOn)
        refetchStaleOnScreen();
}

void QueryClient::refetchStaleOnScreen()
{
    const auto entries = m_entries.values();
    for (QueryEntry *entry : entries) {
        // Only entries with an enabled observer, no running fetch and stale data are fetched.
        if (entry->enabledObservers > 0 && !entry->fetching &&
            entry->isStale(m_scheduler->now(), entry->options.staleTimeMs))
            fetch(entry);
    }
}

QFuture<ApiResult> QueryClient::mutate(const MutationOptions &options, const QJsonValue &variables)
{
    if (!options.request)
        return readyResult(ApiResult::failure(ApiError::local(QStringLiteral("No request for this change"))));
    const quint64 generation = m_generation;
    return thenAlive(options.request(variables), this,
                     [this, options, variables, generation](const ApiResult &result) {
                         // Begun in another session: its answer belongs to nobody now.
                         if (result.ok() && generation == m_generation) {
                             // Writes go before invalidation, so an entry both written and
                             // invalidated is refetched after holding the written value.
                             if (options.writes) {
                                 for (const QueryWrite &write : options.writes(result.value, variables))
                                     setQueryData(write.key, write.value);
                             }
                             if (options.invalidates) {
                                 for (const QueryKey &prefix : options.invalidates(result.value, variables))
                                     invalidate(prefix);
                             }
                         }
                         // The result reaches the caller whether or not its writes were applied.
                         return result;
                     });
}

} // namespace tivora
