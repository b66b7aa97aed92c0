/*
 * Exposes the sales tab to QML from the base class's AnalyticsReads: KPI cards, the current and
 * previous daily revenue series, and the top events. The chart's values come from currentValues
 * and previousValues, and their dates are built per day from the report's meta start_date, else
 * the start of the requested range. Each getter reads fresh on every call, and without reads it
 * returns empty or false.
 */
#include "AnalyticsSalesModel.h"

#include "api/AnalyticsReads.h"
#include "data/AnalyticsRules.h"

namespace tivora {

namespace {

// Converts the doubles for QML one by one, keeping their order.
QVariantList variants(const QList<double> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (double value : values)
        list.append(value);
    return list;
}

// One "YYYY-MM-DD" per day from `from`, as many as there are values.
QStringList datesFrom(const QDate &from, qsizetype days)
{
    QStringList dates;
    // An invalid start yields no dates at all, even when there are values.
    for (qsizetype i = 0; i < days && from.isValid(); ++i)
        dates.append(from.addDays(i).toString(Qt::ISODate));
    return dates;
}

QDate reportStart(const std::optional<QJsonObject> &report, const DateRange &asked)
{
    // A missing report or an unreadable start_date falls back to the start of the requested range.
    // Example: a start day with 3 values gives that day and the two after it.
    const QDate own = QDate::fromString(
        report
            ? report->value(QStringLiteral("meta")).toObject().value(QStringLiteral("start_date")).toString()
            : QString(),
        Qt::ISODate);
    return own.isValid() ? own : asked.start;
}

} // namespace

QVariantList AnalyticsSalesModel::kpiCards() const
{
    const AnalyticsReads *read = reads();
    if (!read)
        return {};
    const SalesKpis kpis = read->kpis();
    const QString code = currency();
    // No delta becomes a null QVariant, so the card shows none.
    const auto delta = [this](const std::optional<DeltaDisplay> &shown) -> QVariant {
        if (!shown)
            return {};
        return QVariantMap{{QStringLiteral("direction"), shown->direction},
                           {QStringLiteral("value"), t(QStringLiteral("analytics.deltaPct"),
                                                       {{QStringLiteral("value"), shown->percent}})}};
    };
    return {
        card(t(QStringLiteral("analytics.kpi.revenue")), money(kpis.revenue, code), {},
             delta(kpis.revenueDelta)),
        card(t(QStringLiteral("analytics.kpi.tickets")), count(kpis.tickets), {}, delta(kpis.ticketsDelta))};
}

bool AnalyticsSalesModel::salesPending() const
{
    // False without reads, even while loading.
    return loading() && reads() && !reads()->sales();
}

bool AnalyticsSalesModel::hasChart() const
{
    const std::optional<QJsonObject> sales = reads() ? reads()->sales() : std::nullopt;
    // Depends only on series.sales_by_day, while the plotted values come from currentValues.
    return sales && !sales->value(QStringLiteral("series"))
                         .toObject()
                         .value(QStringLiteral("sales_by_day"))
                         .toArray()
                         .isEmpty();
}

QVariantList AnalyticsSalesModel::chartValues() const
{
    return reads() ? variants(reads()->currentValues()) : QVariantList();
}

QStringList AnalyticsSalesModel::chartDates() const
{
    if (!reads())
        return {};
    // The number of dates follows the value count, not the report's own length.
    return datesFrom(reportStart(reads()->sales(), reads()->range()), reads()->currentValues().size());
}

QVariantList AnalyticsSalesModel::previousValues() const
{
    return reads() ? variants(reads()->previousValues()) : QVariantList();
}

QStringList AnalyticsSalesModel::previousDates() const
{
    if (!reads())
        return {};
    // The previous series starts from the previous report, else from the previous range.
    return datesFrom(reportStart(reads()->previousSales(), reads()->prevRange()),
                     reads()->previousValues().size());
}

QString AnalyticsSalesModel::currency() const
{
    const std::optional<QJsonObject> sales = reads() ? reads()->sales() : std::nullopt;
    // Without a sales report, reportCurrency is given an empty object.
    return reportCurrency(sales.value_or(QJsonObject()));
}

QStringList AnalyticsSalesModel::weekdayNames() const
{
    QStringList names;
    // The week starts on Monday.
    for (const char *day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})
        names.append(t(QStringLiteral("analytics.weekdayShort.") + QLatin1String(day)));
    return names;
}

QVariantList AnalyticsSalesModel::topEvents() const
{
    const std::optional<QJsonObject> popular = reads() ? reads()->popular() : std::nullopt;
    // Nothing is listed until the popular report is read.
    if (!popular)
        return {};
    // On this tab the money reads in the sales report's currency.
    return topEventRows(popular->value(QStringLiteral("events")).toArray(), currency(), TopShown);
}

bool AnalyticsSalesModel::topPending() const
{
    // Same as salesPending, for the popular report.
    return loading() && reads() && !reads()->popular();
}

} // namespace tivora
