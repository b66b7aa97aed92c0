/*
 * Exposes the conversion report to QML: KPI cards, funnel steps, and breakdown cards for the
 * chosen dimension. Every getter rebuilds its list from report(), which reads the base class's
 * AnalyticsReads on each call, so nothing is cached here. Without reads or without a conversion
 * report, report() is an empty object, and the getters return zeros or empty lists. The breakdown
 * picks both the report list and the three columns of breakdownCards; setBreakdown emits
 * breakdownChanged and changed, so every property tied to changed is read again.
 */
#include "AnalyticsConversionModel.h"

#include "api/AnalyticsReads.h"
#include "data/AnalyticsRows.h"
#include "data/AnalyticsRules.h"

#include <algorithm>

namespace tivora {

namespace {

// Also the only values setBreakdown accepts, and the order of the pills.
const QStringList Breakdowns{QStringLiteral("device"), QStringLiteral("channel"), QStringLiteral("payment"),
                             QStringLiteral("event")};
// Used for the zero-filled placeholder funnel, and to decide which step keys get a translated
// label.
const QStringList StepKeys{QStringLiteral("page_open"),      QStringLiteral("buy_click"),
                           QStringLiteral("select_session"), QStringLiteral("select_ticket"),
                           QStringLiteral("order_created"),  QStringLiteral("paid")};

const char *listOf(const QString &breakdown)
{
    if (breakdown == QLatin1String("channel"))
        return "by_traffic_channel";
    if (breakdown == QLatin1String("payment"))
        return "by_payment_method";
    if (breakdown == QLatin1String("event"))
        return "by_event";
    // Device and any other value read the device list.
    return "by_device";
}

// A column's caption key and field, and whether it is a percent rather than a count.
struct Column {
    const char *labelKey;
    const char *field;
    bool percent;
};

// Always three columns; device and channel share the default set.
QList<Column> columnsOf(const QString &breakdown)
{
    if (breakdown == QLatin1String("payment"))
        return {{"orders", "orders", false}, {"paid", "paid", false}, {"conversion", "conversion_pct", true}};
    if (breakdown == QLatin1String("event"))
        return {{"views", "page_views_pairs", false},
                {"paid", "orders_paid", false},
                {"conversion", "conversion_view_to_paid_pct", true}};
    return {{"views", "page_views_pairs", false},
            {"checkout", "checkout_started", false},
            {"purchases", "ch_purchase_sessions", false}};
}

} // namespace

QJsonObject AnalyticsConversionModel::report() const
{
    // An empty object without reads or a conversion report, so every getter degrades to zeros or
    // empty lists.
    return reads() ? reads()->conversion().value_or(QJsonObject()) : QJsonObject();
}

bool AnalyticsConversionModel::pending() const
{
    // A reload that already has a report does not count as pending, so the old figures stay on
    // screen.
    return loading() && !hasReport();
}

bool AnalyticsConversionModel::hasReport() const
{
    return reads() && reads()->conversion().has_value();
}

double AnalyticsConversionModel::largestCount() const
{
    double largest = 0;
    // A report without a funnel gives 0.
    for (const QJsonValue &step : report().value(QStringLiteral("funnel")).toArray())
        largest = std::max(largest, reportNumber(step[QStringLiteral("count")]));
    return largest;
}

bool AnalyticsConversionModel::funnelEmpty() const
{
    const double views = reportNumber(
        report().value(QStringLiteral("kpis")).toObject().value(QStringLiteral("event_page_view_pairs")));
    // Clamping to 1 means a largest count of 0 or 1 still counts as empty. Example: counts [1,0,0]
    // with 0 views is empty; with 3 views it is not.
    return std::max(1.0, largestCount()) <= 1 && views == 0;
}

QVariantList AnalyticsConversionModel::kpiCards() const
{
    const QJsonObject kpis = report().value(QStringLiteral("kpis")).toObject();
    const auto figure = [&](const char *field) { return reportNumber(kpis.value(QLatin1String(field))); };
    // These percents use two decimals, while breakdown columns use one.
    return {card(t(QStringLiteral("analytics.conversion.kpi.views")), count(figure("event_page_view_pairs"))),
            card(t(QStringLiteral("analytics.conversion.kpi.paid")), count(figure("orders_paid"))),
            card(t(QStringLiteral("analytics.conversion.kpi.viewToPaid")),
                 percentText(figure("conversion_view_to_paid_pct"), 2, language())),
            card(t(QStringLiteral("analytics.conversion.kpi.checkoutToPaid")),
                 percentText(figure("conversion_checkout_to_paid_pct"), 2, language()))};
}

QVariantList AnalyticsConversionModel::steps() const
{
    const auto label = [this](const QString &key) {
        return t(QStringLiteral("analytics.conversion.steps.") + key);
    };
    QVariantList steps;
    const QJsonArray funnel = report().value(QStringLiteral("funnel")).toArray();
    // Placeholder steps carry a null drop and are numbered from 1.
    if (funnel.isEmpty()) {
        // Nothing tracked yet: the six steps at 0.
        for (qsizetype i = 0; i < StepKeys.size(); ++i)
            steps.append(QVariantMap{{QStringLiteral("stepIndex"), int(i + 1)},
                                     {QStringLiteral("stepKey"), StepKeys.at(i)},
                                     {QStringLiteral("label"), label(StepKeys.at(i))},
                                     {QStringLiteral("count"), 0.0},
                                     {QStringLiteral("dropFromPrevPct"), QVariant()},
                                     {QStringLiteral("inferred"), false}});
        return steps;
    }
    for (const QJsonValue &value : funnel) {
        const QJsonObject step = value.toObject();
        const QString key = step.value(QStringLiteral("key")).toString();
        const QJsonValue drop = step.value(QStringLiteral("drop_from_prev_pct"));
        // A key outside StepKeys is shown raw, since it has no translation.
        steps.append(QVariantMap{
            {QStringLiteral("stepIndex"), int(reportNumber(step.value(QStringLiteral("step_index"))))},
            {QStringLiteral("stepKey"), key},
            {QStringLiteral("label"), StepKeys.contains(key) ? label(key) : key},
            {QStringLiteral("count"), reportNumber(step.value(QStringLiteral("count")))},
            {QStringLiteral("dropFromPrevPct"),
             drop.isNull() || drop.isUndefined() ? QVariant() : QVariant(reportNumber(drop))},
            {QStringLiteral("inferred"), step.value(QStringLiteral("inferred")).toBool()}});
    }
    return steps;
}

void AnalyticsConversionModel::setBreakdown(const QString &breakdown)
{
    // Unknown ids and the current value are ignored without emitting anything.
    if (breakdown == m_breakdown || !Breakdowns.contains(breakdown))
        return;
    m_breakdown = breakdown;
    emit breakdownChanged();
    emit changed();
}

QVariantList AnalyticsConversionModel::breakdownPills() const
{
    QVariantList pills;
    for (const QString &id : Breakdowns)
        pills.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("label"), t(QStringLiteral("analytics.conversion.breakdown.") + id)}});
    return pills;
}

QVariantList AnalyticsConversionModel::breakdownCards() const
{
    // Passed to breakdownCardTitle, which builds each card's title from the entry.
    const Translate translate = translator();
    const QList<Column> columns = columnsOf(m_breakdown);
    QVariantList cards;
    // A missing list gives no cards.
    for (const QJsonValue &value : report().value(QLatin1String(listOf(m_breakdown))).toArray()) {
        const QJsonObject entry = value.toObject();
        QVariantList figures;
        for (const Column &column : columns) {
            const double figure = reportNumber(entry.value(QLatin1String(column.field)));
            figures.append(
                QVariantMap{{QStringLiteral("label"),
                             t(QStringLiteral("analytics.conversion.row.") + QLatin1String(column.labelKey))},
                            {QStringLiteral("value"),
                             column.percent ? percentText(figure, 1, language()) : count(figure)}});
        }
        cards.append(QVariantMap{{QStringLiteral("title"), breakdownCardTitle(m_breakdown, entry, translate)},
                                 {QStringLiteral("columns"), figures}});
    }
    return cards;
}

} // namespace tivora
