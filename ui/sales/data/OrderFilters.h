#pragma once

#include "api/QueryString.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

// The list's filters beyond the status pill and the search. Dates are local "YYYY-MM-DD".
struct AdvancedOrderFilters {
    QString eventUuid;
    QString eventName;
    QString dateFrom;
    QString dateTo;
    QString paymentMethod;
    QString paymentMethodTitle;
};

// 1 for an event other than the locked one, 1 when either date is set, 1 for a method.
int countActiveFilters(const AdvancedOrderFilters &filters, const QString &lockedEventUuid = {});

// A period preset of the filter sheet, computed on the local calendar.
struct DatePreset {
    QString id;       // today, yesterday, last7, last30, this_month
    QString labelKey; // ordersFilters.preset.<id>
    QDate from;
    QDate to;
};

// In the order the sheet shows them. Calendar days, never 24-hour steps: a day that is 23 or
// 25 hours long (a clock change) still counts as one.
QList<DatePreset> datePresets(const QDate &today);
// The same from the machine's local date of `now`.
QList<DatePreset> datePresets(const QDateTime &now);
// The first preset whose range equals both dates; none when the dates are empty or match none.
std::optional<QString> presetOf(const QString &dateFrom, const QString &dateTo, const QDate &today);

// Everything one list of orders depends on.
struct OrderListQuery {
    QString filter; // all, paid, pending, cancelled
    QString search; // trimmed; empty sends nothing
    QString routeEventUuid;
    std::optional<qint64> statusId;
    QString eventUuid; // the advanced event, else the route's
    QString dateFrom;
    QString dateTo;
    QString paymentMethod;

    // filter, search, eventUuid, statusId, dateFrom, dateTo, paymentMethod; absent ones null.
    QJsonObject cacheKeyPart() const;
    // One page of 20, empty values left out.
    QueryParams pageParams(int page, int perPage) const;
};

OrderListQuery orderListQuery(const QString &filter, const QString &search, const QString &routeEventUuid,
                              const AdvancedOrderFilters &advanced, std::optional<qint64> statusId);

} // namespace tivora
