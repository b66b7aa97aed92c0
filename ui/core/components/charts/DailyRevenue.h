#pragma once

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QStringList>

// Revenue per calendar day, ready for the chart: every day of the range has a value.
struct DailyRevenue {
    QStringList dates; // "YYYY-MM-DD"
    QList<double> values;

    // From start to end, both included: the revenue of the first entry with that `date`, else 0.
    static DailyRevenue fromSalesByDay(const QJsonArray &salesByDay, const QDate &start, const QDate &end);
};
