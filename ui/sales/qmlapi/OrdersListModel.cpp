/*
 * Serves an endless list of orders to QML: rows are parsed from the records the paged base
 * receives, and each role is formatted on read in the current language. followList builds the
 * query from the status filter, search, route event and advanced filters. It runs only after the
 * queued call from componentComplete, and again whenever parameters, the route event, the filters
 * or the order-status answer change. The route's event uuid and name are kept beside m_advanced
 * and pushed into it, and the chips, count and summary are derived from both. A language change
 * refreshes rows and texts without asking again.
 */
#include "OrdersListModel.h"

#include "AppContext.h"
#include "OrderBadgeText.h"
#include "api/OrderQueries.h"
#include "app/CoreServices.h"
#include "data/OrderStatus.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QJsonObject>

namespace tivora {

OrdersListModel::OrdersListModel(QObject *parent)
    : SearchablePagedListModel(parent)
    , m_context(AppContext::instance())
{
    // The summary depends on the paged state (total and loading), so every state change
    // re-notifies it.
    connect(this, &PagedListModel::stateChanged, this, &OrdersListModel::summaryChanged);
    if (m_context) {
        // Totals, ages, badges and chips follow the language at once.
        connect(m_context, &AppContext::languageChanged, this, [this] {
            // Rows hold raw values and data() formats them on read, so refreshing the rows is
            // enough to re-render totals, ages and badges.
            refreshAllRows();
            emit textsChanged();
            emit chipsChanged();
            emit summaryChanged();
        });
        // The status filter asks for the ids the service lists, once they are known.
        QueryClient *cache = m_context->core()->queries();
        // This object owns the statuses observer, and each change reruns followList, which does
        // nothing until the component is complete.
        m_statuses = cache->watch(OrderQueries(m_context->core()->api(), cache).orderStatuses(), this);
        connect(m_statuses, &QueryObserver::changed, this, &OrdersListModel::followList);
    }
}

void OrdersListModel::componentComplete()
{
    // The screen gets its route's parameters just after it is made: ask once they are in.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // m_complete is set inside the queued call, so followList calls made earlier by the
            // route setters are ignored and the first request comes here.
            m_complete = true;
            followList();
        },
        Qt::QueuedConnection);
}

OrdersListModel::~OrdersListModel()
{
    // Deleting through the QPointer does nothing if the observer is already gone.
    delete m_statuses;
}

QHash<int, QByteArray> OrdersListModel::roleNames() const
{
    return {{SignatureRole, "signature"},
            {NumberRole, "number"},
            {NameRole, "name"},
            {EmailRole, "email"},
            {DetailLineRole, "detailLine"},
            {TotalRole, "total"},
            {StatusLabelRole, "statusLabel"},
            {StatusToneRole, "statusTone"},
            {AgeRole, "age"}};
}

QString OrdersListModel::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QString OrdersListModel::text(const ShownText &shown) const
{
    if (shown.key.isEmpty() || !m_context)
        return shown.plain;
    return m_context->t(shown.key, shown.values);
}

QVariant OrdersListModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows, or no context, give an empty value; every role is formatted on each read,
    // and none is cached.
    if (!index.isValid() || index.row() >= m_rows.size() || !m_context)
        return {};
    const OrderListItem &order = m_rows.at(index.row());
    switch (role) {
    case SignatureRole:
        return order.signature;
    case NumberRole:
        // The number gets a leading hash, so "1042" is shown as "#1042".
        return QStringLiteral("#") + order.number;
    case NameRole:
        return order.name;
    case EmailRole:
        return order.email;
    case DetailLineRole: {
        const QString tickets = m_context->t(QStringLiteral("orders.ticketsCount"),
                                             {{QStringLiteral("count"), order.ticketsCount}});
        // For event "Gala", the translated ticket count is prefixed with "Gala · "; without an
        // event name, only the count text is shown.
        return order.eventName.isEmpty() ? tickets : order.eventName + QStringLiteral(" · ") + tickets;
    }
    case TotalRole:
        // Money uses the row's currency code and symbol with the current language.
        return formatOrderMoney(order.amount, order.currencyCode, order.currencySymbol, false, language());
    case StatusLabelRole:
    case StatusToneRole: {
        // Both status roles come from one label built from the status id and name: the tone is
        // returned as is, and the label goes through statusBadgeText.
        const OrderStatusLabel status = orderStatusLabel(order.statusId, order.statusName);
        if (role == StatusToneRole)
            return status.tone;
        return statusBadgeText(m_context, status);
    }
    case AgeRole:
        // The age is relative to the moment of reading, so it changes only when the row is read
        // again.
        return formatRelativeTime(order.createdAt, language());
    default:
        return {};
    }
}

void OrdersListModel::setRouteEventUuid(const QString &uuid)
{
    if (uuid == m_routeEventUuid)
        return;
    m_routeEventUuid = uuid;
    emit routeEventChanged();
    // The route's event becomes the list's, with the route's name, else the one it had.
    AdvancedOrderFilters next = m_advanced;
    next.eventUuid = uuid;
    if (!m_routeEventName.isEmpty())
        next.eventName = m_routeEventName;
    // Going through setAdvanced updates the chips and asks again for orders.
    setAdvanced(next);
}

void OrdersListModel::setRouteEventName(const QString &name)
{
    if (name == m_routeEventName)
        return;
    m_routeEventName = name;
    emit routeEventChanged();
    // The name is copied only while the filters still hold the route's event, and followList is
    // not called, so a new route name never asks again.
    if (!m_routeEventUuid.isEmpty() && m_advanced.eventUuid == m_routeEventUuid && !name.isEmpty()) {
        m_advanced.eventName = name;
        emit chipsChanged();
    }
}

void OrdersListModel::setAdvanced(const AdvancedOrderFilters &filters)
{
    // There is no equality check: every call emits and reruns followList.
    m_advanced = filters;
    emit advancedChanged();
    emit chipsChanged();
    followList();
}

int OrdersListModel::activeFilterCount() const
{
    return countActiveFilters(m_advanced, m_routeEventUuid);
}

QVariantList OrdersListModel::chips() const
{
    QVariantList chips;
    for (const FilterChip &chip : activeFilterChips(m_advanced, m_routeEventUuid, language()))
        chips.append(QVariantMap{{QStringLiteral("kind"), chip.kind},
                                 {QStringLiteral("label"), text(chip.text)},
                                 {QStringLiteral("locked"), chip.locked}});
    return chips;
}

void OrdersListModel::removeChip(const QString &kind)
{
    // withoutChip also receives the route's uuid, alongside the chip kind.
    setAdvanced(withoutChip(m_advanced, kind, m_routeEventUuid));
}

QVariantList OrdersListModel::statusPills() const
{
    QVariantList pills;
    // There is one pill per id; id X uses the key "orders.filter.X", or the raw id without a
    // context.
    for (const QString &id : orderStatusFilters())
        pills.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("label"), m_context ? m_context->t(QStringLiteral("orders.filter.") + id) : id}});
    return pills;
}

QString OrdersListModel::summary() const
{
    const int count = total();
    // The summary stays empty while the total is unknown (negative), while loading, or without a
    // context; a total of 1234 is passed both as count=1234 and as formatNumber's text for the
    // language.
    if (count < 0 || loading() || !m_context)
        return {};
    return m_context->t(QStringLiteral("orders.summary"),
                        {{QStringLiteral("count"), count},
                         {QStringLiteral("formatted"), formatNumber(count, false, language())}});
}

QString OrdersListModel::signatureAt(int row) const
{
    // Out-of-range rows give an empty signature instead of failing.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).signature : QString();
}

int OrdersListModel::rowOf(const QString &signature) const
{
    // A linear scan where the first match wins; -1 when the signature is absent.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).signature == signature)
            return row;
    }
    return -1;
}

void OrdersListModel::followList()
{
    // Both a context and a completed component are needed; before that, every trigger is ignored.
    if (!m_context || !m_complete)
        return;
    QueryClient *cache = m_context->core()->queries();
    // The base follows an infinite query built from the status filter, search, route event and
    // advanced filters.
    follow(cache, OrderQueries(m_context->core()->api(), cache)
                      .infiniteOrders(filter(), search(), m_routeEventUuid, m_advanced));
}

QString OrdersListModel::itemKey(const QJsonValue &item) const
{
    // The base tells records apart by their signature member.
    return item.toObject().value(QLatin1String("signature")).toString();
}

void OrdersListModel::appendRecords(const QJsonArray &items)
{
    // Each record is parsed into a row in arrival order.
    for (const QJsonValue &item : items)
        m_rows.append(OrderListItem::fromJson(item.toObject()));
}

bool OrdersListModel::replaceRecord(int row, const QJsonValue &item)
{
    OrderListItem next = OrderListItem::fromJson(item.toObject());
    // A parsed record equal to the stored row reports false, so no change is signalled.
    if (next == m_rows.at(row))
        return false;
    m_rows[row] = std::move(next);
    return true;
}

void OrdersListModel::truncateRecords(int count)
{
    // Resizing keeps the first count rows.
    m_rows.resize(count);
}

} // namespace tivora
