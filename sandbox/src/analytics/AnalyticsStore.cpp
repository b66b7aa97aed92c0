/*
 * Computes four analytics reports as JSON from one organizer's orders, order sales, tickets,
 * events and site visits. Each report runs SELECTs built from shared SQL fragments: a paid-order
 * condition and two scope clauses, which scope() fills with the organizer, the UTC bounds and an
 * optional event id, in that order. The rows are then folded in C++ into per-day, per-group or
 * per-step totals, sorted, and turned into percentages with two decimals. Every report ends with
 * meta holding the currency and the period's calendar dates. The store keeps references to the
 * database and calendar it was given, so both must outlive it.
 */
#include "analytics/AnalyticsStore.h"

#include "db/Database.h"
#include "orders/OrderCatalog.h"

#include <QJsonArray>
#include <QMap>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// Used both as a filter and as a 0/1 value inside SUM and COALESCE. The orders scope inner-joins
// order_sales, so orders without a sales row are never counted. The visits scope left-joins, so
// visits without an order are kept with null order columns.
const QString kPaid = QStringLiteral("(o.status_id = 2 AND o.is_refunded = 0)");
// Orders of the organizer in the period, optionally of one event; binds organizer, from, to, event, event.
const QString kOrdersInScope = QStringLiteral(
    " FROM orders o JOIN events e ON e.id = o.event_id JOIN order_sales s ON s.order_id = o.id"
    " WHERE e.organizer_id = ? AND o.created_at >= ? AND o.created_at < ? AND (? IS NULL OR o.event_id = ?)");
// Visits in the period, bound the same way.
const QString kVisitsInScope = QStringLiteral(
    " FROM site_visits v LEFT JOIN orders o ON o.id = v.order_id LEFT JOIN order_sales s ON s.order_id = o.id"
    " WHERE v.organizer_id = ? AND v.visited_at >= ? AND v.visited_at < ? AND (? IS NULL OR v.event_id = ?)");
// Number of sources named in the distribution chart; the remaining ones are summed into one
// "__other" entry.
constexpr int kTopSources = 5;

// Returns 0 when whole is not positive. Part 1 of whole 3 gives round(3333.33) / 100 = 33.33.
double percent(double part, double whole)
{
    return whole > 0 ? std::round(part * 10000.0 / whole) / 100.0 : 0.0;
}

// This is the same em dash that untagged visits get in the source counts, so both end up in one
// chart entry.
QString dash(const QVariant &value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QStringLiteral("—") : text;
}

// Picks the event with the highest field value divided by divisor. Only a strictly larger value
// replaces the best, so on ties the earlier event in the array wins. Returns JSON null when no
// event has a positive value.
QJsonValue topCard(const QJsonArray &events, const QString &field, double divisor = 1)
{
    QJsonObject best;
    double bestValue = 0;
    for (const QJsonValue &value : events) {
        const double figure = value[field].toDouble() / divisor;
        if (figure > bestValue) {
            bestValue = figure;
            best = value.toObject();
        }
    }
    if (bestValue <= 0) {
        return QJsonValue();
    }
    return QJsonObject{{QStringLiteral("value"), bestValue},
                       {QStringLiteral("name"), best[QStringLiteral("name")]}};
}

} // namespace

AnalyticsStore::AnalyticsStore(const Database &db, qint64 organizerId, const SalesCalendar &calendar,
                               QString currency)
    : m_db(db)
    , m_organizerId(organizerId)
    , m_calendar(calendar)
    , m_currency(std::move(currency))
{}

// With no event, the null makes "? IS NULL" true and every event passes. An event id of 0 matches
// none.
QVariantList AnalyticsStore::scope(const SalesPeriod &period) const
{
    const QVariant event = period.eventId ? QVariant(*period.eventId) : QVariant();
    return {m_organizerId, period.fromUtc, period.toUtc, event, event};
}

QJsonObject AnalyticsStore::meta(const SalesPeriod &period) const
{
    // The dates are the organizer's calendar days, not the UTC bounds used in the queries.
    return {{QStringLiteral("currency_code"), m_currency},
            {QStringLiteral("start_date"), period.start.toString(Qt::ISODate)},
            {QStringLiteral("end_date"), period.end.toString(Qt::ISODate)}};
}

// Sums paid orders by the calendar day they were created and in total; each order's ticket count
// comes from a subquery.
QJsonObject AnalyticsStore::sales(const SalesPeriod &period) const
{
    struct Day {
        double revenue = 0;
        qint64 tickets = 0;
        qint64 orders = 0;
    };
    // A QMap keeps the days in ascending order, so the series comes out sorted by date.
    QMap<QDate, Day> days;
    QSqlQuery query = m_db.run(QStringLiteral("SELECT o.created_at, s.amount_total,"
                                              " (SELECT COUNT(*) FROM tickets t WHERE t.order_id = o.id)") +
                                   kOrdersInScope + QStringLiteral(" AND ") + kPaid,
                               scope(period));
    double revenue = 0;
    qint64 tickets = 0;
    qint64 orders = 0;
    while (query.next()) {
        // The creation time is mapped to a day through the same calendar that built the period's
        // bounds.
        Day &day = days[m_calendar.dayOf(query.value(0).toString())];
        day.revenue += query.value(1).toDouble();
        day.tickets += query.value(2).toLongLong();
        ++day.orders;
        revenue += query.value(1).toDouble();
        tickets += query.value(2).toLongLong();
        ++orders;
    }
    // Days without sales are left out; readers draw them at 0.
    QJsonArray byDay;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        byDay.append(QJsonObject{{QStringLiteral("date"), it.key().toString(Qt::ISODate)},
                                 {QStringLiteral("revenue"), it->revenue},
                                 {QStringLiteral("tickets_sold"), it->tickets},
                                 {QStringLiteral("orders"), it->orders}});
    }
    return {{QStringLiteral("kpis"),
             QJsonObject{{QStringLiteral("total_revenue"), revenue},
                         {QStringLiteral("tickets_sold"), tickets},
                         {QStringLiteral("orders_paid"), orders},
                         {QStringLiteral("average_order"), orders ? revenue / double(orders) : 0.0}}},
            {QStringLiteral("series"), QJsonObject{{QStringLiteral("sales_by_day"), byDay}}},
            {QStringLiteral("meta"), meta(period)}};
}

// Lists the organizer's events that had paid revenue or at least one visit in the period, with
// per-event totals.
QJsonObject AnalyticsStore::popular(const SalesPeriod &period, const QString &sort) const
{
    // Seven binds: organizer and bounds for the paid-orders subquery, the same three for the
    // visits subquery, then the organizer for the outer WHERE. No event id is bound, so no event
    // filter applies.
    const QVariantList values{m_organizerId,  period.fromUtc, period.toUtc, m_organizerId,
                              period.fromUtc, period.toUtc,   m_organizerId};
    QJsonArray events = m_db.all(
        QStringLiteral(
            "SELECT e.id, e.uuid, e.name, COALESCE(p.revenue, 0) AS revenue, COALESCE(p.tickets, 0) AS "
            "tickets,"
            " COALESCE(v.viewers, 0) AS viewers,"
            " (SELECT SUM(c.capacity) FROM event_schedule c WHERE c.event_id = e.id) AS capacity"
            " FROM events e"
            " LEFT JOIN (SELECT o.event_id, SUM(s.amount_total) AS revenue,"
            "   SUM((SELECT COUNT(*) FROM tickets t WHERE t.order_id = o.id)) AS tickets"
            "   FROM orders o JOIN order_sales s ON s.order_id = o.id JOIN events x ON x.id = o.event_id"
            "   WHERE x.organizer_id = ? AND o.created_at >= ? AND o.created_at < ? AND ") +
            kPaid +
            QStringLiteral(
                " GROUP BY o.event_id) p ON p.event_id = e.id"
                " LEFT JOIN (SELECT event_id, COUNT(*) AS viewers FROM site_visits WHERE organizer_id = ?"
                "   AND visited_at >= ? AND visited_at < ? GROUP BY event_id) v ON v.event_id = e.id"
                " WHERE e.organizer_id = ? AND (p.revenue IS NOT NULL OR v.viewers IS NOT NULL)"),
        values, [](const QSqlRecord &row) {
            // capacity sums the event's schedule capacities; NULL or 0 leaves pct_of_capacity
            // null. 45 tickets of 60 give 75.0. uniq_viewers is the number of visit rows in the
            // period.
            const qint64 tickets = row.value(QStringLiteral("tickets")).toLongLong();
            const qint64 capacity = row.value(QStringLiteral("capacity")).toLongLong();
            return QJsonObject{
                {QStringLiteral("event_uuid"), row.value(QStringLiteral("uuid")).toString()},
                {QStringLiteral("event_id"), row.value(QStringLiteral("id")).toLongLong()},
                {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
                {QStringLiteral("revenue"), row.value(QStringLiteral("revenue")).toDouble()},
                {QStringLiteral("tickets_sold"), tickets},
                {QStringLiteral("pct_of_capacity"),
                 capacity > 0 ? QJsonValue(percent(double(tickets), double(capacity))) : QJsonValue()},
                {QStringLiteral("uniq_viewers"), row.value(QStringLiteral("viewers")).toLongLong()}};
        });
    // An unknown or empty sort falls back to tickets_sold.
    const QString key = sort == u"revenue" ? QStringLiteral("revenue")
                        : sort == u"views" ? QStringLiteral("uniq_viewers")
                                           : QStringLiteral("tickets_sold");
    // The descending stable sort keeps the SQL row order among equal values. The array is then
    // rebuilt in that order, which also decides ties in topCard.
    QList<QJsonValue> sorted(events.begin(), events.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&key](const QJsonValue &a, const QJsonValue &b) {
        return a[key].toDouble() > b[key].toDouble();
    });
    events = QJsonArray();
    for (const QJsonValue &event : sorted) {
        events.append(event);
    }
    // Day count including both ends, at least 1; 60 tickets over a 30-day period give a velocity
    // of 2 per day.
    const double days = double(std::max<qint64>(1, period.start.daysTo(period.end) + 1));
    return {{QStringLiteral("top_cards"),
             QJsonObject{
                 {QStringLiteral("top_by_tickets"), topCard(events, QStringLiteral("tickets_sold"))},
                 {QStringLiteral("top_by_revenue"), topCard(events, QStringLiteral("revenue"))},
                 {QStringLiteral("top_by_views"), topCard(events, QStringLiteral("uniq_viewers"))},
                 {QStringLiteral("top_by_velocity"), topCard(events, QStringLiteral("tickets_sold"), days)}}},
            {QStringLiteral("events"), events},
            {QStringLiteral("meta"), meta(period)}};
}

// Walks every visit in the period once. Visits without utm_source are split by referrer, and
// tagged visits are grouped into rows by the fields groupBy picks.
QJsonObject AnalyticsStore::utm(const SalesPeriod &period, const QString &groupBy) const
{
    struct Row {
        QString source, medium, campaign, content;
        double revenue = 0;
        qint64 views = 0;
        qint64 orders = 0;
    };
    // An unknown or empty groupBy groups by source alone.
    const QStringList fields = groupBy == u"source_medium"
                                   ? QStringList{QStringLiteral("source"), QStringLiteral("medium")}
                               : groupBy == u"campaign" ? QStringList{QStringLiteral("campaign")}
                               : groupBy == u"content"  ? QStringList{QStringLiteral("content")}
                                                        : QStringList{QStringLiteral("source")};
    // rows is keyed by the grouping values. sources counts visits per source label, and campaigns
    // sums paid revenue per campaign label.
    QMap<QStringList, Row> rows;
    QList<QString> rowOrder;
    QMap<QString, qint64> sources;
    QMap<QString, double> campaigns;
    qint64 visits = 0;
    qint64 tagged = 0;
    qint64 taggedSales = 0;
    double taggedRevenue = 0;
    qint64 direct = 0, internal = 0, external = 0;
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT v.utm_source, v.utm_medium, v.utm_campaign, v.utm_content, v.referrer,"
                       " o.id IS NOT NULL, COALESCE(") +
            kPaid + QStringLiteral(", 0), COALESCE(s.amount_total, 0)") + kVisitsInScope +
            QStringLiteral(" ORDER BY v.visited_at, v.id"),
        scope(period));
    while (query.next()) {
        ++visits;
        // Columns 0 to 3 hold the utm parts, 4 the referrer, 5 whether any order is linked, 6
        // whether it is paid and 7 its sale amount. Unpaid orders contribute no amount.
        const bool paid = query.value(6).toBool();
        const double amount = paid ? query.value(7).toDouble() : 0.0;
        // Visits without utm_source never reach rows or campaigns; they count only towards total
        // visits, the "—" source and one referrer bucket.
        if (query.value(0).isNull()) {
            const QString referrer = query.value(4).toString();
            (referrer == u"direct" ? direct : referrer == u"internal" ? internal : external)++;
            sources[QStringLiteral("—")]++;
            continue;
        }
        ++tagged;
        // Missing parts become "—". An empty but non-null utm_source therefore counts as tagged
        // yet shares the "—" source entry.
        const Row visit{dash(query.value(0)), dash(query.value(1)), dash(query.value(2)),
                        dash(query.value(3))};
        sources[visit.source]++;
        if (paid) {
            ++taggedSales;
            taggedRevenue += amount;
            campaigns[visit.campaign] += amount;
        }
        QStringList key;
        for (const QString &field : fields) {
            key.append(field == u"source"     ? visit.source
                       : field == u"medium"   ? visit.medium
                       : field == u"campaign" ? visit.campaign
                                              : visit.content);
        }
        auto it = rows.find(key);
        if (it == rows.end()) {
            // A new row starts with the first visit's labels and zero totals, because the visit
            // Row's counters keep their defaults.
            it = rows.insert(key, visit);
        }
        // Parts outside the grouping stay only while every visit of the row agrees on them.
        const auto agree = [](QString &kept, const QString &seen) {
            if (kept != seen) {
                kept = QStringLiteral("—");
            }
        };
        // The grouping parts always agree within a row, so only the other parts can collapse. When
        // grouping by campaign, two visits from different sources give the row the source "—".
        agree(it->source, visit.source);
        agree(it->medium, visit.medium);
        agree(it->campaign, visit.campaign);
        agree(it->content, visit.content);
        ++it->views;
        // orders counts visits with any linked order, paid or not, while revenue adds only paid
        // amounts.
        it->orders += query.value(5).toBool() ? 1 : 0;
        it->revenue += amount;
    }

    QList<Row> sortedRows = rows.values();
    // Highest revenue first, then most views; the sort is stable, so remaining ties keep the map's
    // key order.
    std::stable_sort(sortedRows.begin(), sortedRows.end(), [](const Row &a, const Row &b) {
        return a.revenue != b.revenue ? a.revenue > b.revenue : a.views > b.views;
    });
    QJsonArray rowsJson;
    for (const Row &row : sortedRows) {
        // conversion_rate is orders over views: 1 order in 4 views gives 25.0.
        rowsJson.append(
            QJsonObject{{QStringLiteral("source"), row.source},
                        {QStringLiteral("medium"), row.medium},
                        {QStringLiteral("campaign"), row.campaign},
                        {QStringLiteral("content"), row.content},
                        {QStringLiteral("revenue"), row.revenue},
                        {QStringLiteral("views"), row.views},
                        {QStringLiteral("orders"), row.orders},
                        {QStringLiteral("conversion_rate"), percent(double(row.orders), double(row.views))}});
    }
    QList<std::pair<QString, qint64>> bySource(sources.keyValueBegin(), sources.keyValueEnd());
    // Sources are sorted by visit count, with ties kept in the map's alphabetical order. The first
    // five are named and the rest are summed.
    std::stable_sort(bySource.begin(), bySource.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray distribution;
    qint64 other = 0;
    for (qsizetype i = 0; i < bySource.size(); ++i) {
        if (i < kTopSources) {
            distribution.append(QJsonObject{{QStringLiteral("label"), bySource[i].first},
                                            {QStringLiteral("value"), bySource[i].second}});
        } else {
            other += bySource[i].second;
        }
    }
    // "__other" appears only when there are more than five sources.
    if (other > 0) {
        distribution.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("__other")},
                                        {QStringLiteral("value"), other}});
    }
    // Only paid tagged visits feed this list; it is sorted from highest revenue to lowest.
    QList<std::pair<QString, double>> byCampaign(campaigns.keyValueBegin(), campaigns.keyValueEnd());
    std::stable_sort(byCampaign.begin(), byCampaign.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray campaignRevenue;
    for (const auto &[label, revenue] : byCampaign) {
        campaignRevenue.append(
            QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("revenue"), revenue}});
    }
    const auto sessions = [](qint64 count) { return QJsonObject{{QStringLiteral("sessions"), count}}; };
    // unique_visitors reports the same total as total_visits. In unattributed, internal referrers
    // are reported as no_utm and every other non-direct referrer as unknown.
    return {{QStringLiteral("flags"), QJsonObject{{QStringLiteral("has_traffic"), visits > 0},
                                                  {QStringLiteral("has_utm_labels"), tagged > 0},
                                                  {QStringLiteral("utm_filter_active"), false}}},
            {QStringLiteral("kpis"), QJsonObject{{QStringLiteral("total_visits"), visits},
                                                 {QStringLiteral("unique_visitors"), visits},
                                                 {QStringLiteral("tagged_sales_count"), taggedSales},
                                                 {QStringLiteral("tagged_revenue"), taggedRevenue}}},
            {QStringLiteral("charts"), QJsonObject{{QStringLiteral("sources_distribution"), distribution},
                                                   {QStringLiteral("campaign_revenue"), campaignRevenue}}},
            {QStringLiteral("rows"), rowsJson},
            {QStringLiteral("unattributed"), QJsonObject{{QStringLiteral("direct"), sessions(direct)},
                                                         {QStringLiteral("no_utm"), sessions(internal)},
                                                         {QStringLiteral("unknown"), sessions(external)}}},
            {QStringLiteral("meta"), meta(period)}};
}

// Builds a six-step funnel from visit stages and order counts. It then breaks visits down by
// device and channel, orders by payment method, and events by views.
QJsonObject AnalyticsStore::conversion(const SalesPeriod &period, const QString &locale) const
{
    const QVariantList visitScope = scope(period);
    // Neither aggregate has a GROUP BY, so each yields one row even when nothing matches; SUMs
    // over no rows are NULL and read as 0. A visit counts towards buy_click, select_session and
    // select_ticket when its reached value is at least 2, 3 or 4.
    const QSqlRecord visits = *m_db.one(
        QStringLiteral("SELECT COUNT(*), SUM(v.reached >= 2), SUM(v.reached >= 3), SUM(v.reached >= 4),"
                       " SUM(v.checkout)") +
            kVisitsInScope,
        visitScope);
    // Reuses the visit bind list, since the orders scope clause takes the same five values.
    const QSqlRecord orders = *m_db.one(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(") + kPaid +
                                            QStringLiteral("), 0)") + kOrdersInScope,
                                        visitScope);

    // Steps the visits do not cover (orders made without a recorded visit) are raised to the
    // next step's count and marked as estimates.
    const QStringList keys{QStringLiteral("page_open"),      QStringLiteral("buy_click"),
                           QStringLiteral("select_session"), QStringLiteral("select_ticket"),
                           QStringLiteral("order_created"),  QStringLiteral("paid")};
    QList<qint64> counts{visits.value(0).toLongLong(), visits.value(1).toLongLong(),
                         visits.value(2).toLongLong(), visits.value(3).toLongLong(),
                         orders.value(0).toLongLong(), orders.value(1).toLongLong()};
    QList<bool> inferred(counts.size(), false);
    // Walking back from the next-to-last step lets a raise cascade. Counts 10, 6, 4, 3, 5, 2
    // become 10, 6, 5, 5, 5, 2, with select_session and select_ticket marked inferred.
    for (qsizetype i = counts.size() - 2; i >= 0; --i) {
        if (counts[i] < counts[i + 1]) {
            counts[i] = counts[i + 1];
            inferred[i] = true;
        }
    }
    QJsonArray funnel;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        // The drop is null for the first step and after a zero step; going from 10 to 6 gives
        // 40.0.
        const QJsonValue drop =
            i == 0 || counts[i - 1] == 0
                ? QJsonValue()
                : QJsonValue(percent(double(counts[i - 1] - counts[i]), double(counts[i - 1])));
        funnel.append(QJsonObject{{QStringLiteral("key"), keys[i]},
                                  {QStringLiteral("count"), counts[i]},
                                  {QStringLiteral("inferred"), inferred[i]},
                                  {QStringLiteral("drop_from_prev_pct"), drop},
                                  {QStringLiteral("step_index"), i + 1}});
    }

    // column is spliced into the SQL and is given only fixed column names. Per value, it counts
    // visits, checkouts and paid linked orders, largest group first.
    const auto breakdown = [&](const QString &column, const QString &name) {
        return m_db.all(QStringLiteral("SELECT v.") + column +
                            QStringLiteral(", COUNT(*), SUM(v.checkout), COALESCE(SUM(") + kPaid +
                            QStringLiteral("), 0)") + kVisitsInScope + QStringLiteral(" GROUP BY v.") +
                            column + QStringLiteral(" ORDER BY COUNT(*) DESC"),
                        visitScope, [&name](const QSqlRecord &row) {
                            return QJsonObject{
                                {name, row.value(0).toString()},
                                {QStringLiteral("page_views_pairs"), row.value(1).toLongLong()},
                                {QStringLiteral("checkout_started"), row.value(2).toLongLong()},
                                {QStringLiteral("ch_purchase_sessions"), row.value(3).toLongLong()}};
                        });
    };
    // Groups every order in scope, paid or not, by payment method. label is null when the key has
    // no title in the request locale.
    const QJsonArray byPayment = m_db.all(
        QStringLiteral("SELECT s.payment_method, COUNT(*), SUM(") + kPaid + QStringLiteral(")") +
            kOrdersInScope + QStringLiteral(" GROUP BY s.payment_method ORDER BY COUNT(*) DESC"),
        visitScope, [&locale](const QSqlRecord &row) {
            const QString key = row.value(0).toString();
            const QString title = OrderCatalog::paymentTitle(key, locale);
            return QJsonObject{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), title.isEmpty() ? QJsonValue() : QJsonValue(title)},
                               {QStringLiteral("orders"), row.value(1).toLongLong()},
                               {QStringLiteral("paid"), row.value(2).toLongLong()},
                               {QStringLiteral("conversion_pct"),
                                percent(row.value(2).toDouble(), row.value(1).toDouble())}};
        });
    // The same null-or-id rule as scope().
    const QVariant event = period.eventId ? QVariant(*period.eventId) : QVariant();
    // Eight binds: organizer and bounds for the visit subquery, bounds for the paid-order
    // subquery, then the organizer and the event filter twice. Events never visited are left out,
    // but an event visited only outside the period stays, with zero views.
    const QJsonArray byEvent = m_db.all(
        QStringLiteral("SELECT e.id, e.name, (SELECT COUNT(*) FROM site_visits v WHERE v.event_id = e.id"
                       " AND v.organizer_id = ? AND v.visited_at >= ? AND v.visited_at < ?) AS views,"
                       " (SELECT COUNT(*) FROM orders o WHERE o.event_id = e.id AND ") +
            kPaid +
            QStringLiteral(" AND o.created_at >= ? AND o.created_at < ?) AS paid FROM events e"
                           " WHERE e.organizer_id = ? AND (? IS NULL OR e.id = ?)"
                           " AND EXISTS (SELECT 1 FROM site_visits v WHERE v.event_id = e.id)"
                           " ORDER BY views DESC, e.id"),
        QVariantList{m_organizerId, period.fromUtc, period.toUtc, period.fromUtc, period.toUtc, m_organizerId,
                     event, event},
        [](const QSqlRecord &row) {
            return QJsonObject{{QStringLiteral("event_id"), row.value(0).toLongLong()},
                               {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
                               {QStringLiteral("page_views_pairs"), row.value(2).toLongLong()},
                               {QStringLiteral("orders_paid"), row.value(3).toLongLong()},
                               {QStringLiteral("conversion_view_to_paid_pct"),
                                percent(row.value(3).toDouble(), row.value(2).toDouble())}};
        });
    // The KPIs use the funnel's first and last counts after raising. Checkout-to-paid divides by
    // the larger of paid and checkouts, so it never exceeds 100: 3 paid with 2 checkouts gives
    // 100.0.
    const qint64 views = counts[0];
    const qint64 paid = counts[5];
    return {
        {QStringLiteral("kpis"),
         QJsonObject{{QStringLiteral("event_page_view_pairs"), views},
                     {QStringLiteral("orders_paid"), paid},
                     {QStringLiteral("conversion_view_to_paid_pct"), percent(double(paid), double(views))},
                     {QStringLiteral("conversion_checkout_to_paid_pct"),
                      percent(double(paid), double(std::max(paid, visits.value(4).toLongLong())))}}},
        {QStringLiteral("funnel"), funnel},
        {QStringLiteral("by_device"), breakdown(QStringLiteral("device"), QStringLiteral("device"))},
        {QStringLiteral("by_traffic_channel"),
         breakdown(QStringLiteral("channel"), QStringLiteral("channel"))},
        {QStringLiteral("by_payment_method"), byPayment},
        {QStringLiteral("by_event"), byEvent},
        {QStringLiteral("meta"), meta(period)}};
}
