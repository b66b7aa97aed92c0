/*
 * Holds the analytics tab's five cache reads for one selection and combines them into what the tab
 * shows. setSelection stores the selection and points each observer at the options for its new
 * key, all sharing one callback into update(). update re-emits changed and, while a refresh is
 * pending, emits refreshFinished once no enabled read is still fetching. The loading and error
 * checks follow the active tab: utm and conversion look only at their own read, and every other
 * tab looks at sales and popular. The KPI and chart helpers go through loaded(), which gives
 * nothing until a read holds a JSON object.
 */
#include "AnalyticsReads.h"

#include "query/QueryClient.h"
#include "query/QueryObserver.h"

namespace tivora {

namespace {

// A null observer or data that is not a JSON object gives nullopt. With onlySuccess, a read in
// error also gives nullopt, even when data from an earlier success is still held.
std::optional<QJsonObject> loaded(const QueryObserver *read, bool onlySuccess = false)
{
    if (!read || !read->data().isObject())
        return std::nullopt;
    if (onlySuccess && read->isError())
        return std::nullopt;
    return read->data().toObject();
}

// Day by day over the report's own period, or the asked one when it names none.
QList<double> valuesOf(const std::optional<QJsonObject> &report, const DateRange &asked)
{
    // No report means an empty series, so the chart has nothing to draw for that period.
    if (!report)
        return {};
    const QList<double> own = dailyRevenue(*report);
    // An empty result from the report alone is taken to mean it names no period, so a second pass
    // uses the asked start and end.
    return own.isEmpty() ? dailyRevenue(*report, asked.start, asked.end) : own;
}

bool isTab(const AnalyticsSelection &selection, const char *tab)
{
    return selection.activeTab == QLatin1String(tab);
}

} // namespace

AnalyticsReads::AnalyticsReads(ApiClient *client, QueryClient *cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
    , m_queries(client)
{}

void AnalyticsReads::setSelection(const AnalyticsSelection &selection)
{
    m_selection = selection;
    // One shared callback, so a change in any of the five reads runs update().
    const auto onChanged = [this] { update(); };
    followQuery(m_cache, m_sales, m_queries.sales(selection), this, onChanged);
    followQuery(m_cache, m_popular, m_queries.popular(selection), this, onChanged);
    followQuery(m_cache, m_previous, m_queries.previousSales(selection), this, onChanged);
    followQuery(m_cache, m_utm, m_queries.utm(selection), this, onChanged);
    followQuery(m_cache, m_conversion, m_queries.conversion(selection), this, onChanged);
    // Emitted once after all five are re-pointed, so the tab redraws even when no observer
    // signals.
    emit changed();
}

QueryObserver *AnalyticsReads::read(const QString &name) const
{
    if (name == QLatin1String("sales"))
        return m_sales;
    if (name == QLatin1String("popular"))
        return m_popular;
    if (name == QLatin1String("previous"))
        return m_previous;
    if (name == QLatin1String("utm"))
        return m_utm;
    if (name == QLatin1String("conversion"))
        return m_conversion;
    // An unknown name gives null.
    return nullptr;
}

std::optional<QJsonObject> AnalyticsReads::sales() const
{
    return loaded(m_sales);
}

std::optional<QJsonObject> AnalyticsReads::popular() const
{
    return loaded(m_popular);
}

std::optional<QJsonObject> AnalyticsReads::previousSales() const
{
    // Only previous passes onlySuccess, so a failed comparison read drops its figures and leaves
    // the other reads alone.
    return loaded(m_previous, true);
}

std::optional<QJsonObject> AnalyticsReads::utm() const
{
    return loaded(m_utm);
}

std::optional<QJsonObject> AnalyticsReads::conversion() const
{
    return loaded(m_conversion);
}

bool AnalyticsReads::isLoading() const
{
    if (isTab(m_selection, "utm"))
        return m_utm && m_utm->isLoading();
    if (isTab(m_selection, "conversion"))
        return m_conversion && m_conversion->isLoading();
    // On the sales and top tabs, either read loading counts. The previous period is left out, so
    // the tab shows before its comparison arrives.
    return (m_sales && m_sales->isLoading()) || (m_popular && m_popular->isLoading());
}

bool AnalyticsReads::isRefreshing() const
{
    // Checks all five, whatever the tab.
    for (const QueryObserver *read : {m_sales, m_popular, m_previous, m_utm, m_conversion}) {
        if (read && read->isRefetching())
            return true;
    }
    return false;
}

bool AnalyticsReads::isError() const
{
    if (isTab(m_selection, "utm"))
        return m_utm && m_utm->isError();
    if (isTab(m_selection, "conversion"))
        return m_conversion && m_conversion->isError();
    // Both must fail. With one failure, the other read's data is still shown, and the previous
    // period never counts.
    return m_sales && m_sales->isError() && m_popular && m_popular->isError();
}

QString AnalyticsReads::errorMessage() const
{
    // Checked in this order regardless of the tab. The previous read is not included.
    for (const QueryObserver *read : {m_sales, m_popular, m_utm, m_conversion}) {
        if (read && read->isError())
            return read->errorMessage();
    }
    return {};
}

SalesKpis AnalyticsReads::kpis() const
{
    return salesKpis(sales(), previousSales());
}

QList<double> AnalyticsReads::currentValues() const
{
    return valuesOf(sales(), range());
}

QList<double> AnalyticsReads::previousValues() const
{
    return valuesOf(previousSales(), prevRange());
}

QList<QueryObserver *> AnalyticsReads::enabledReads() const
{
    // Sales, popular and previous always count. UTM and conversion count only on their own tab,
    // and removeAll drops observers that QPointer has nulled.
    QList<QueryObserver *> reads{m_sales, m_popular, m_previous};
    if (isTab(m_selection, "utm"))
        reads.append(m_utm);
    if (isTab(m_selection, "conversion"))
        reads.append(m_conversion);
    reads.removeAll(nullptr);
    return reads;
}

void AnalyticsReads::refresh()
{
    // Set before refetching so that update(), from a signal or from the direct call below, knows a
    // refresh is waiting.
    m_refreshPending = true;
    for (QueryObserver *read : enabledReads())
        read->refetch();
    // With no enabled reads, or none still fetching, this call alone emits refreshFinished at
    // once.
    update();
}

void AnalyticsReads::update()
{
    emit changed();
    if (!m_refreshPending)
        return;
    for (const QueryObserver *read : enabledReads()) {
        // Any enabled read still fetching keeps the refresh pending.
        if (read->isFetching())
            return;
    }
    // Cleared before the signal, so refreshFinished fires once per refresh and later changes
    // return early.
    m_refreshPending = false;
    emit refreshFinished();
}

} // namespace tivora
