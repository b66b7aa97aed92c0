/*
 * Turns the UTM report of the reads into the UTM tab's cards, bar lists, rows and unattributed
 * buckets. Every getter goes through report(), which gives an empty object when there are no reads
 * or no report yet, so each figure falls back without failing. Texts go through the base's
 * translator, and money is shown in the report's currency.
 */
#include "AnalyticsUtmModel.h"

#include "api/AnalyticsReads.h"
#include "data/AnalyticsRows.h"
#include "data/AnalyticsRules.h"

namespace tivora {

QJsonObject AnalyticsUtmModel::report() const
{
    return reads() ? reads()->utm().value_or(QJsonObject()) : QJsonObject();
}

bool AnalyticsUtmModel::flag(const char *name) const
{
    // A missing flags object or flag reads false.
    return report().value(QStringLiteral("flags")).toObject().value(QLatin1String(name)).toBool();
}

bool AnalyticsUtmModel::pending() const
{
    // Pending covers only the time before the first report; once a report exists, reloads keep
    // showing it.
    return loading() && !hasReport();
}

bool AnalyticsUtmModel::hasReport() const
{
    return reads() && reads()->utm().has_value();
}

bool AnalyticsUtmModel::hasTraffic() const
{
    return flag("has_traffic");
}

bool AnalyticsUtmModel::noLabels() const
{
    // True only when neither flag is set; with no report both flags read false, so this is also
    // true.
    return !flag("has_utm_labels") && !flag("utm_filter_active");
}

QVariantList AnalyticsUtmModel::kpiCards() const
{
    const QJsonObject kpis = report().value(QStringLiteral("kpis")).toObject();
    const auto figure = [&](const char *field) { return reportNumber(kpis.value(QLatin1String(field))); };
    return {card(t(QStringLiteral("analytics.utm.kpi.totalVisits")), count(figure("total_visits"))),
            card(t(QStringLiteral("analytics.utm.kpi.uniqueVisitors")), count(figure("unique_visitors"))),
            card(t(QStringLiteral("analytics.utm.kpi.taggedSales")), count(figure("tagged_sales_count"))),
            card(t(QStringLiteral("analytics.utm.kpi.taggedRevenue")),
                 money(figure("tagged_revenue"), currency()))};
}

// label is a plain function pointer, so each chart maps its raw labels with its own rule; the
// value field differs per chart, e.g. "value" for sources and "revenue" for campaigns.
QVariantList AnalyticsUtmModel::chartEntries(const QString &chart, const QString &valueField,
                                             QString (*label)(const QString &, const Translate &),
                                             qsizetype limit) const
{
    const Translate translate = translator();
    QVariantList entries;
    const QJsonArray list = report().value(QStringLiteral("charts")).toObject().value(chart).toArray();
    for (const QJsonValue &entry : list) {
        // A negative limit takes every entry; campaigns pass CampaignsShown, so they get at most
        // six bars.
        if (limit >= 0 && entries.size() >= limit)
            break;
        entries.append(QVariantMap{
            {QStringLiteral("label"), label(entry[QStringLiteral("label")].toString(), translate)},
            {QStringLiteral("value"), reportNumber(entry[valueField])}});
    }
    return entries;
}

QVariantList AnalyticsUtmModel::sources() const
{
    return chartEntries(QStringLiteral("sources_distribution"), QStringLiteral("value"), utmSourceLabel);
}

QVariantList AnalyticsUtmModel::campaigns() const
{
    return chartEntries(QStringLiteral("campaign_revenue"), QStringLiteral("revenue"), utmCampaignLabel,
                        CampaignsShown);
}

QString AnalyticsUtmModel::currency() const
{
    return reportCurrency(report());
}

QVariantList AnalyticsUtmModel::rows() const
{
    const Translate translate = translator();
    const AnalyticsScreenModel *shown = screen();
    // Without a screen, the rows are titled as if grouped by source, the first grouping.
    const QString groupBy = shown ? shown->utmGroupBy() : QStringLiteral("source");
    const QString code = currency();
    QVariantList rows;
    for (const QJsonValue &value : report().value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        // The grouping decides how each row's title and sub-line are built.
        const UtmRowTexts texts = utmRowTexts(row, groupBy, translate);
        rows.append(QVariantMap{
            {QStringLiteral("title"), texts.title},
            {QStringLiteral("subLine"), texts.subLine},
            {QStringLiteral("revenueText"), money(reportNumber(row.value(QStringLiteral("revenue"))), code)},
            {QStringLiteral("viewsText"), count(reportNumber(row.value(QStringLiteral("views"))), false)},
            {QStringLiteral("ordersText"), count(reportNumber(row.value(QStringLiteral("orders"))), false)},
            {QStringLiteral("conversionText"),
             percentText(reportNumber(row.value(QStringLiteral("conversion_rate"))), 1, language())}});
    }
    return rows;
}

QVariantList AnalyticsUtmModel::unattributed() const
{
    const QJsonObject buckets = report().value(QStringLiteral("unattributed")).toObject();
    QVariantList cards;
    // Buckets keep this fixed order, and a bucket with zero or negative sessions is left out; e.g.
    // direct 0 and no_utm 12 give only the no_utm card.
    for (const char *key : {"direct", "no_utm", "unknown"}) {
        const double sessions =
            reportNumber(buckets.value(QLatin1String(key)).toObject().value(QStringLiteral("sessions")));
        if (sessions <= 0)
            continue;
        // Title and description keys share this prefix, e.g.
        // analytics.utm.unattributed.direct.title.
        const QString prefix = QStringLiteral("analytics.utm.unattributed.") + QLatin1String(key);
        cards.append(QVariantMap{{QStringLiteral("key"), QLatin1String(key)},
                                 {QStringLiteral("title"), t(prefix + QStringLiteral(".title"))},
                                 {QStringLiteral("description"), t(prefix + QStringLiteral(".description"))},
                                 {QStringLiteral("sessionsText"), count(sessions)}});
    }
    return cards;
}

} // namespace tivora
