/*
 * Builds a dense daily series by indexing the entries by their date string and then walking the
 * range one day at a time. A missing day gets 0. An invalid range, or one whose end comes before
 * its start, gives empty lists.
 */
#include "DailyRevenue.h"

#include <QHash>
#include <QJsonObject>

DailyRevenue DailyRevenue::fromSalesByDay(const QJsonArray &salesByDay, const QDate &start, const QDate &end)
{
    DailyRevenue series;
    if (!start.isValid() || !end.isValid() || end < start)
        return series;
    QHash<QString, double> byDate;
    for (const QJsonValue &entry : salesByDay) {
        const QJsonObject day = entry.toObject();
        const QString date = day.value(QLatin1String("date")).toString();
        // Only the first entry for a date counts, and any later duplicates are ignored.
        if (!byDate.contains(date))
            byDate.insert(date, day.value(QLatin1String("revenue")).toDouble());
    }
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        const QString date = day.toString(Qt::ISODate);
        series.dates << date;
        // Dates are matched as exact strings against the ISO form, so an entry in any other form
        // never matches.
        series.values << byDate.value(date, 0.0);
    }
    return series;
}
