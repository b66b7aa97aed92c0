/*
 * Builds the Home tab's four cache observers once, in the constructor, and exposes their data and
 * combined status to QML through properties that all notify on changed. The constructor fixes
 * today through dashboardDay, and that day keys the sales read. The set of reads never changes
 * after that. Every observer's changed signal goes to update(), which re-emits changed and, during
 * a refresh, emits refreshFinished when no read is fetching.
 */
#include "DashboardReads.h"

#include "AnalyticsQueries.h"
#include "OrderQueries.h"
#include "api/EventsApi.h"
#include "data/DashboardRules.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

namespace tivora {

namespace {

// 60 000 ms, 60 s.
constexpr qint64 Minute = 60'000;

QueryOptions eventRead(QueryKey key, std::function<QFuture<ApiResult>()> fetch)
{
    return QueryOptions::read(std::move(key), Minute, std::move(fetch));
}

// Data that is not a JSON object, or a null observer, gives nullopt. Unlike the analytics reads, a
// failed read still returns its data.
std::optional<QJsonObject> objectOf(const QueryObserver *read)
{
    if (!read || !read->data().isObject())
        return std::nullopt;
    return read->data().toObject();
}

} // namespace

DashboardReads::DashboardReads(ApiClient *client, QueryClient *cache, const QDate &today, QObject *parent)
    : QObject(parent)
    , m_today(dashboardDay(today))
{
    // Each fetch lambda captures events by value, so it keeps its own copy after the constructor
    // returns.
    const EventsApi events(client);
    // The connection uses this as its context, so Qt drops it when this object is destroyed.
    const auto follow = [this, cache](const QueryOptions &options) {
        QueryObserver *observer = cache->watch(options, this);
        connect(observer, &QueryObserver::changed, this, &DashboardReads::update);
        return observer;
    };
    // Each watch sends its request at once: the four are in flight before any answers.
    m_stats = follow(
        eventRead({QStringLiteral("events"), QStringLiteral("stats")}, [events] { return events.stats(); }));
    m_sales = follow(AnalyticsQueries(client).salesForDay(m_today));
    // The key names status, lifecycle and per_page. The request also sends sort=start_date, which
    // the key leaves out.
    m_events =
        follow(eventRead({QStringLiteral("events"), QStringLiteral("list"),
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("published")},
                                      {QStringLiteral("lifecycle"), QStringLiteral("active")},
                                      {QStringLiteral("per_page"), 5}}},
                         [events] {
                             return events.list({{QStringLiteral("status"), QStringLiteral("published")},
                                                 {QStringLiteral("lifecycle"), QStringLiteral("active")},
                                                 {QStringLiteral("per_page"), 5},
                                                 {QStringLiteral("sort"), QStringLiteral("start_date")}});
                         }));
    // The key is orders/list with per_page 3. An order-status change invalidates only the detail
    // and the infinite lists, so this read is not reloaded by it.
    m_orders = follow(OrderQueries(client, cache).recentOrders(3));
}

QList<QueryObserver *> DashboardReads::reads() const
{
    // Fixed order: stats, sales, events, orders. errorMessage reports the first failure in this
    // order. Entries can be null once an observer is gone.
    return {m_stats, m_sales, m_events, m_orders};
}

QJsonValue DashboardReads::stats() const
{
    return m_stats ? m_stats->data() : QJsonValue();
}

QJsonValue DashboardReads::salesToday() const
{
    return m_sales ? m_sales->data() : QJsonValue();
}

QJsonArray DashboardReads::upcomingEvents() const
{
    // The data array of the response object. Any other shape gives an empty array.
    return m_events ? m_events->data().toObject().value(QStringLiteral("data")).toArray() : QJsonArray();
}

QJsonArray DashboardReads::recentOrders() const
{
    return m_orders ? m_orders->data().toObject().value(QStringLiteral("data")).toArray() : QJsonArray();
}

std::optional<QJsonObject> DashboardReads::statsObject() const
{
    return objectOf(m_stats);
}

std::optional<QJsonObject> DashboardReads::salesTodayObject() const
{
    return objectOf(m_sales);
}

bool DashboardReads::isLoading() const
{
    for (const QueryObserver *read : reads()) {
        if (read && read->isLoading())
            return true;
    }
    return false;
}

bool DashboardReads::isRefreshing() const
{
    for (const QueryObserver *read : reads()) {
        // Counts a read that is fetching but not pending.
        if (read && read->isFetching() && !read->isPending())
            return true;
    }
    return false;
}

bool DashboardReads::isError() const
{
    for (const QueryObserver *read : reads()) {
        // True only when all four observers exist and all have failed. A null observer or any read
        // not in error gives false.
        if (!read || !read->isError())
            return false;
    }
    return true;
}

QString DashboardReads::errorMessage() const
{
    for (const QueryObserver *read : reads()) {
        if (read && read->isError())
            return read->errorMessage();
    }
    return {};
}

void DashboardReads::refresh()
{
    m_refreshPending = true;
    // Null observers are skipped.
    for (QueryObserver *read : reads()) {
        if (read)
            read->refetch();
    }
    update();
}

void DashboardReads::update()
{
    emit changed();
    if (!m_refreshPending)
        return;
    for (const QueryObserver *read : reads()) {
        if (read && read->isFetching())
            return;
    }
    m_refreshPending = false;
    emit refreshFinished();
}

} // namespace tivora
