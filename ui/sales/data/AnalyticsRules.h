#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tivora {

// A period of local calendar days, both ends included.
struct DateRange {
    QDate start;
    QDate end;
    int days = 0;

    QString startText() const; // "YYYY-MM-DD"
    QString endText() const;
    bool operator==(const DateRange &) const = default;
};

// 7d, 30d or 90d (anything else counts as 90 days), ending today.
int presetDays(const QString &preset);
DateRange rangeForPreset(const QString &preset, const QDate &today);
DateRange rangeForPreset(const QString &preset, const QDateTime &now); // now's local date
// The same number of days just before the range.
DateRange previousRange(const DateRange &range);

// (current − previous) ÷ |previous| × 100; 0 for 0 against 0; none against 0 or for a value
// that is not a finite number.
std::optional<double> calcDeltaPercent(double current, double previous);

// What a KPI card shows of a delta: none, or a direction and a whole percent.
struct DeltaDisplay {
    QString direction; // up, down, flat
    int percent = 0;   // the absolute delta, rounded
};
std::optional<DeltaDisplay> deltaDisplay(std::optional<double> delta);

// One figure of the sales report read loosely: counts may come as floats or text.
double reportNumber(const QJsonValue &value);
// The report's sum of tickets_sold over sales_by_day (0 without a report).
double reportTickets(const QJsonObject &salesReport);
double reportRevenue(const QJsonObject &salesReport);

// The KPI pair of the sales tab against the previous period: the deltas only when the previous
// report was read (a failed previous read hides them and nothing else).
struct SalesKpis {
    double revenue = 0;
    double tickets = 0;
    std::optional<DeltaDisplay> revenueDelta;
    std::optional<DeltaDisplay> ticketsDelta;
};
SalesKpis salesKpis(const std::optional<QJsonObject> &current, const std::optional<QJsonObject> &previous);

// One revenue per calendar day from `from` to `to` inclusive; days missing from sales_by_day
// are 0.
QList<double> dailyRevenue(const QJsonObject &salesReport, const QDate &from, const QDate &to);
// As above over the report's own meta dates.
QList<double> dailyRevenue(const QJsonObject &salesReport);

// The currency of a tab: the report's meta.currency_code, else EUR.
QString reportCurrency(const QJsonObject &report);

} // namespace tivora
