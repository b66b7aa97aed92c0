#pragma once

#include "data/OrderFilters.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tivora {

// One order of the list as its card reads it; absent fields are empty or 0.
struct OrderListItem {
    QString signature;
    QString number; // as the service wrote it, an integer without a fraction
    QString name;   // trimmed user_name, else "—"
    QString email;  // trimmed, may be empty
    QString eventName;
    int ticketsCount = 0;
    double amount = 0;
    QString currencyCode;
    QString currencySymbol;
    QString createdAt;
    qint64 statusId = 0;
    QString statusName;

    static OrderListItem fromJson(const QJsonObject &order);
    bool operator==(const OrderListItem &) const = default;
};

// A text to translate: its key and values; a plain text instead when `key` is empty.
struct ShownText {
    QString key;
    QVariantMap values;
    QString plain;
    bool isEmpty() const { return key.isEmpty() && plain.isEmpty(); }
};

// The period of the chips and the filter sheet: one date when both are the same day, both
// joined, or the one end that is set; dates by formatShortDate. Empty without dates.
ShownText periodText(const QString &dateFrom, const QString &dateTo, const QString &language);

// The active filter chips, in this order: event, period, payment.
struct FilterChip {
    QString kind; // event, period, payment
    ShownText text;
    bool locked = false; // the route's event: shown with a lock, not removable
};
QList<FilterChip> activeFilterChips(const AdvancedOrderFilters &filters, const QString &lockedEventUuid,
                                    const QString &language);
// The filters without one chip's; the locked event stays.
AdvancedOrderFilters withoutChip(const AdvancedOrderFilters &filters, const QString &kind,
                                 const QString &lockedEventUuid);

// The filter sheet's working copy.
// Reset: the locked event alone, or nothing.
AdvancedOrderFilters resetFilters(const QString &lockedEventUuid, const QString &lockedEventName);
// Applying: the copy, except that a locked event always stays, with its route name when it has
// one, else the copy's.
AdvancedOrderFilters appliedFilters(const AdvancedOrderFilters &copy, const QString &lockedEventUuid,
                                    const QString &lockedEventName);
// Pressing a preset: the highlighted one clears both dates, another sets its range.
AdvancedOrderFilters withPresetToggled(const AdvancedOrderFilters &copy, const QString &presetId,
                                       const QDate &today);
// The event's name as the sheet shows it: the route's name for the locked event.
QString shownEventName(const AdvancedOrderFilters &copy, const QString &lockedEventUuid,
                       const QString &lockedEventName);

} // namespace tivora
