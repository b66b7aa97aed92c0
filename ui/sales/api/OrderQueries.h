#pragma once

#include "OrdersApi.h"
#include "data/OrderFilters.h"
#include "data/OrderStatus.h"
#include "query/QueryOptions.h"

namespace tivora {

class QueryClient;

// The cached reads of orders and the changes that touch them: keys, freshness, and what each
// change makes stale.
class OrderQueries {
public:
    static constexpr int PageSize = 20;

    OrderQueries(ApiClient *client, QueryClient *cache)
        : m_api(client)
        , m_cache(cache)
    {}

    const OrdersApi &api() const { return m_api; }

    static QueryKey statusesKey();
    static QueryKey paymentMethodsKey();
    static QueryKey infinitePrefix();
    static QueryKey infiniteKey(const OrderListQuery &query);
    static QueryKey detailKey(const QString &signature);

    // The service's status list as the filter rules read it (ids as integers or floats).
    static QList<ListedStatus> listedStatuses(const QJsonValue &statuses);
    // The status list already cached, or none yet.
    QList<ListedStatus> cachedStatuses() const;

    // The zone of an order's event from the event's cached detail, for its booked date; empty
    // (the machine's zone) while the detail is not cached or names none.
    QString cachedEventTimeZone(const QString &eventUuid) const;

    // useOrderStatuses, useOrderPaymentMethods: fresh for 5 minutes.
    QueryOptions orderStatuses() const;
    QueryOptions orderPaymentMethods() const;
    // useInfiniteOrders: pages of 20 from page 1; every change of its inputs is a new list.
    QueryOptions infiniteOrders(const OrderListQuery &query) const;
    // The same, building the query from the screen's state and the statuses known so far.
    QueryOptions infiniteOrders(const QString &filter, const QString &search, const QString &routeEventUuid,
                                const AdvancedOrderFilters &advanced) const;
    // useOrderDetail: runs only with a signature.
    QueryOptions orderDetail(const QString &signature) const;
    // The dashboard's latest orders: a list of its own that order changes leave alone.
    QueryOptions recentOrders(int perPage = 3) const;

    // useSendTicketEmail. Variables: {"orderItemId", optional "payload"}.
    MutationOptions sendTicketEmail(const QString &signature) const;
    // useUpdateOrderStatus. Variables: the status id.
    MutationOptions updateOrderStatus(const QString &signature) const;

private:
    OrdersApi m_api;
    QueryClient *m_cache;
};

} // namespace tivora
