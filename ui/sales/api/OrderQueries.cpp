/*
 * Builds cache keys and read or change options for orders on top of an OrdersApi copy, which each
 * fetch lambda captures by value. Every key starts with "orders" and then a kind. The
 * infinite-list key adds the list query's cacheKeyPart, so each filter set has its own cache
 * entry, and invalidating the two-part prefix reaches all of them. The cachedStatuses and
 * cachedEventTimeZone helpers read the QueryClient's cached data directly and never fetch. Both
 * changes refuse an empty signature with a ready failed future before any request is made.
 */
#include "OrderQueries.h"

#include "api/EventQueries.h"
#include "query/QueryClient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

namespace {

const QString Orders = QStringLiteral("orders");
// 300 000 ms, five minutes.
constexpr qint64 FiveMinutes = 300'000;

// A number is truncated toward zero, so 3.9 becomes 3. Any other value goes through
// toString().toLongLong(), so "42" becomes 42, and null, a bool or non-numeric text becomes 0.
qint64 integer(const QJsonValue &value)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    return value.toString().toLongLong();
}

// A change of one order: refused before any request without a signature.
std::optional<QFuture<ApiResult>> refusedWithoutSignature(const QString &signature)
{
    // A non-empty signature gives nullopt, and the caller goes on to its request.
    if (!signature.isEmpty())
        return std::nullopt;
    return QtFuture::makeReadyFuture(
        ApiResult::failure(ApiError::local(QStringLiteral("signature required"))));
}

} // namespace

QueryKey OrderQueries::statusesKey()
{
    return {Orders, QStringLiteral("statuses")};
}

QueryKey OrderQueries::paymentMethodsKey()
{
    return {Orders, QStringLiteral("payment-methods")};
}

QueryKey OrderQueries::infinitePrefix()
{
    return {Orders, QStringLiteral("infinite")};
}

QueryKey OrderQueries::infiniteKey(const OrderListQuery &query)
{
    // The third segment keeps lists with different filters apart, while infinitePrefix still
    // matches them all.
    return {Orders, QStringLiteral("infinite"), query.cacheKeyPart()};
}

QueryKey OrderQueries::detailKey(const QString &signature)
{
    return {Orders, QStringLiteral("detail"), signature};
}

QList<ListedStatus> OrderQueries::listedStatuses(const QJsonValue &statuses)
{
    QList<ListedStatus> listed;
    // Non-array input gives an empty list. An entry that is not an object becomes id 0 with an
    // empty name.
    for (const QJsonValue &value : statuses.toArray()) {
        const QJsonObject status = value.toObject();
        listed.append(
            {integer(status.value(QStringLiteral("id"))), status.value(QStringLiteral("name")).toString()});
    }
    return listed;
}

QList<ListedStatus> OrderQueries::cachedStatuses() const
{
    if (!m_cache)
        return {};
    // Nothing cached maps to a null value, which listedStatuses turns into an empty list.
    return listedStatuses(m_cache->queryData(statusesKey()).value_or(QJsonValue()));
}

QString OrderQueries::cachedEventTimeZone(const QString &eventUuid) const
{
    // An empty uuid skips the cache lookup.
    if (!m_cache || eventUuid.isEmpty())
        return {};
    const std::optional<QJsonValue> event = m_cache->queryData(EventQueries::detailKey(eventUuid));
    // A detail that is not an object, or has no timezone, gives an empty string.
    return event ? event->toObject().value(QStringLiteral("timezone")).toString() : QString();
}

QueryOptions OrderQueries::orderStatuses() const
{
    return QueryOptions::read(statusesKey(), FiveMinutes, [api = m_api] { return api.statuses(); });
}

QueryOptions OrderQueries::orderPaymentMethods() const
{
    return QueryOptions::read(paymentMethodsKey(), FiveMinutes,
                              [api = m_api] { return api.paymentMethods(); });
}

QueryOptions OrderQueries::infiniteOrders(const OrderListQuery &query) const
{
    QueryOptions options;
    options.key = infiniteKey(query);
    // No freshness is set here. The page fetcher builds its parameters from the page number and
    // PageSize, 20.
    options.fetchPage = [api = m_api, query](int page) { return api.list(query.pageParams(page, PageSize)); };
    return options;
}

QueryOptions OrderQueries::infiniteOrders(const QString &filter, const QString &search,
                                          const QString &routeEventUuid,
                                          const AdvancedOrderFilters &advanced) const
{
    // The status id is resolved against whatever statuses are cached now, which is an empty list
    // before they load.
    return infiniteOrders(
        orderListQuery(filter, search, routeEventUuid, advanced, statusFilterId(filter, cachedStatuses())));
}

QueryOptions OrderQueries::orderDetail(const QString &signature) const
{
    // Fresh for 30 s. The last argument is false for an empty signature, so no detail request is
    // made.
    return QueryOptions::read(
        detailKey(signature), 30'000, [api = m_api, signature] { return api.detail(signature); },
        !signature.isEmpty());
}

QueryOptions OrderQueries::recentOrders(int perPage) const
{
    // per_page is part of the key, so recentOrders(3) and recentOrders(5) are cached separately.
    return QueryOptions::read(
        QueryKey{Orders, QStringLiteral("list"), QJsonObject{{QStringLiteral("per_page"), perPage}}}, 60'000,
        [api = m_api, perPage] {
            return api.list({{QStringLiteral("per_page"), perPage}});
        });
}

MutationOptions OrderQueries::sendTicketEmail(const QString &signature) const
{
    MutationOptions options;
    options.request = [api = m_api, signature](const QJsonValue &variables) {
        // The refusal comes before the variables are read.
        if (auto refused = refusedWithoutSignature(signature))
            return *refused;
        const QJsonObject input = variables.toObject();
        // orderItemId may be a number or numeric text. A missing payload becomes an empty object.
        return api.sendTicketEmail(signature, integer(input.value(QStringLiteral("orderItemId"))),
                                   input.value(QStringLiteral("payload")).toObject());
    };
    // Sending a ticket email makes only this order's detail stale.
    options.invalidates = MutationOptions::keys({detailKey(signature)});
    return options;
}

MutationOptions OrderQueries::updateOrderStatus(const QString &signature) const
{
    MutationOptions options;
    options.request = [api = m_api, signature](const QJsonValue &statusId) {
        if (auto refused = refusedWithoutSignature(signature))
            return *refused;
        return api.updateStatus(signature, integer(statusId));
    };
    // Every list, whatever its filters; the dashboard's latest orders keep their own key.
    options.invalidates = MutationOptions::keys({detailKey(signature), infinitePrefix()});
    return options;
}

} // namespace tivora
