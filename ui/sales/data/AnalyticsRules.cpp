/*
 * Turns sales report JSON into the sales tab's figures: day ranges for the period presets and the
 * equal-length period just before them, percent deltas and their display form, revenue and ticket
 * totals, and a per-day revenue series. Every figure is read through reportNumber, so a missing,
 * non-numeric or non-finite value counts as 0 instead of failing. salesKpis ties these together:
 * current totals from the current report, deltas only when a previous report is given.
 */
#include "AnalyticsRules.h"

#include "i18n/Formatters.h"

#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tivora {

namespace {

// Shared by the range texts and by dailyRevenue's per-day lookup keys, so the report's dates must
// match this form to be found.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// A missing series or sales_by_day gives an empty array, so the callers sum or loop over nothing.
QJsonArray salesByDay(const QJsonObject &report)
{
    return report.value(QStringLiteral("series")).toObject().value(QStringLiteral("sales_by_day")).toArray();
}

// Only the first ten characters are parsed, so a full timestamp counts by its date part; an absent
// field gives an invalid QDate, which dailyRevenue turns into an empty list.
QDate metaDate(const QJsonObject &report, const QString &field)
{
    return QDate::fromString(report.value(QStringLiteral("meta")).toObject().value(field).toString().left(10),
                             Qt::ISODate);
}

} // namespace

QString DateRange::startText() const
{
    return start.toString(DateFormat);
}

QString DateRange::endText() const
{
    return end.toString(DateFormat);
}

int presetDays(const QString &preset)
{
    if (preset == QLatin1String("7d"))
        return 7;
    if (preset == QLatin1String("30d"))
        return 30;
    return 90;
}

DateRange rangeForPreset(const QString &preset, const QDate &today)
{
    const int days = presetDays(preset);
    // Both ends are inclusive, so the start lies days − 1 back: "7d" with today the 10th starts on
    // the 4th, seven days in all.
    return {today.addDays(-(days - 1)), today, days};
}

DateRange rangeForPreset(const QString &preset, const QDateTime &now)
{
    // Moving to local time first makes the range follow the machine's calendar rather than UTC's.
    return rangeForPreset(preset, now.toLocalTime().date());
}

DateRange previousRange(const DateRange &range)
{
    // Ends the day before the range starts and keeps its length: the 11th to the 17th gives the
    // 4th to the 10th.
    const QDate end = range.start.addDays(-1);
    return {end.addDays(-(range.days - 1)), end, range.days};
}

std::optional<double> calcDeltaPercent(double current, double previous)
{
    // NaN or infinity on either side gives no delta.
    if (!std::isfinite(current) || !std::isfinite(previous))
        return std::nullopt;
    // Avoids dividing by zero: 0 against 0 is an unchanged 0%, any other value against 0 has no
    // percent.
    if (previous == 0)
        return current == 0 ? std::optional<double>(0.0) : std::nullopt;
    // The absolute divisor keeps the sign of the change even for a negative previous value: 50
    // against −100 gives (50 + 100) ÷ 100 × 100 = 150, up.
    return (current - previous) / std::abs(previous) * 100.0;
}

std::optional<DeltaDisplay> deltaDisplay(std::optional<double> delta)
{
    if (!delta)
        return std::nullopt;
    // The direction is taken from the unrounded value, so 0.3 reads "up" with a percent of 0.
    const QString direction = *delta > 0   ? QStringLiteral("up")
                              : *delta < 0 ? QStringLiteral("down")
                                           : QStringLiteral("flat");
    // lround rounds halves away from zero: 12.5 shows as 13.
    return DeltaDisplay{direction, int(std::lround(std::abs(*delta)))};
}

double reportNumber(const QJsonValue &value)
{
    // A non-finite double counts as 0 rather than spreading into sums.
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0;
    if (value.isString()) {
        bool ok = false;
        // Text such as "12.5" is parsed; text that does not parse, or parses to a non-finite
        // value, counts as 0.
        const double parsed = value.toString().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

double reportTickets(const QJsonObject &salesReport)
{
    double sum = 0;
    // A day that is not an object, or lacks tickets_sold, adds 0.
    for (const QJsonValue &day : salesByDay(salesReport))
        sum += reportNumber(day.toObject().value(QStringLiteral("tickets_sold")));
    return sum;
}

double reportRevenue(const QJsonObject &salesReport)
{
    return reportNumber(
        salesReport.value(QStringLiteral("kpis")).toObject().value(QStringLiteral("total_revenue")));
}

SalesKpis salesKpis(const std::optional<QJsonObject> &current, const std::optional<QJsonObject> &previous)
{
    SalesKpis kpis;
    // Without a current report revenue and tickets stay 0, and any deltas then compare 0 against
    // the previous period.
    if (current) {
        kpis.revenue = reportRevenue(*current);
        kpis.tickets = reportTickets(*current);
    }
    // Without a previous report both deltas stay empty and the totals are unaffected.
    if (previous) {
        kpis.revenueDelta = deltaDisplay(calcDeltaPercent(kpis.revenue, reportRevenue(*previous)));
        kpis.ticketsDelta = deltaDisplay(calcDeltaPercent(kpis.tickets, reportTickets(*previous)));
    }
    return kpis;
}

QList<double> dailyRevenue(const QJsonObject &salesReport, const QDate &from, const QDate &to)
{
    // An invalid or reversed bound gives an empty series rather than one with days.
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    // The first entry of a day counts.
    QHash<QString, double> byDate;
    for (const QJsonValue &value : salesByDay(salesReport)) {
        const QJsonObject day = value.toObject();
        // Cut to ten characters so a timestamp matches the "yyyy-MM-dd" keys used below.
        const QString date = day.value(QStringLiteral("date")).toString().left(10);
        if (!byDate.contains(date))
            byDate.insert(date, reportNumber(day.value(QStringLiteral("revenue"))));
    }
    QList<double> values;
    // One value per calendar day, both ends included: the 4th to the 10th gives seven values.
    for (QDate day = from; day <= to; day = day.addDays(1))
        values.append(byDate.value(day.toString(DateFormat), 0.0));
    return values;
}

QList<double> dailyRevenue(const QJsonObject &salesReport)
{
    return dailyRevenue(salesReport, metaDate(salesReport, QStringLiteral("start_date")),
                        metaDate(salesReport, QStringLiteral("end_date")));
}

QString reportCurrency(const QJsonObject &report)
{
    const QString code =
        report.value(QStringLiteral("meta")).toObject().value(QStringLiteral("currency_code")).toString();
    // An absent or empty code falls back to EUR.
    return code.isEmpty() ? QStringLiteral("EUR") : code;
}

} // namespace tivora
