/*
 * Turns order JSON into list items and holds the orders list's filter rules: which chips show,
 * what removing a chip, resetting or applying the sheet does, and how a date preset toggles. Each
 * filter function takes AdvancedOrderFilters by value and returns a changed copy, so the sheet's
 * working copy is never edited in place. A non-empty locked event uuid is kept through chip
 * removal and applying, and reset keeps only that event. Dates travel as "yyyy-MM-dd" text, the
 * format presets are written in.
 */
#include "OrderListRules.h"

#include "data/OrderText.h"
#include "i18n/Formatters.h"

namespace tivora {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// A missing or non-string field gives an empty string, so callers test isEmpty rather than
// presence.
QString text(const QJsonObject &object, const char *field)
{
    return object.value(QLatin1String(field)).toString().trimmed();
}

// A number or a numeric text; 0 for anything else.
double numeric(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : value.toString().toDouble();
}

ShownText translated(const char *key, const QVariantMap &values = {})
{
    // The key is always set and plain stays empty, so the result never counts as empty.
    return {QString::fromLatin1(key), values, {}};
}

} // namespace

OrderListItem OrderListItem::fromJson(const QJsonObject &order)
{
    OrderListItem item;
    item.signature = order.value(QLatin1String("signature")).toString();
    item.number = orderNumberText(order);
    item.name = text(order, "user_name");
    // The name is trimmed first, so a name of only spaces also becomes the dash.
    if (item.name.isEmpty())
        item.name = QStringLiteral("—");
    item.email = text(order, "user_email");
    // Without an "event" object, toObject gives an empty object and the event name comes out
    // empty.
    item.eventName = text(order.value(QLatin1String("event")).toObject(), "name");
    // The int cast drops the fraction: "3.7" gives 3.
    item.ticketsCount = int(numeric(order.value(QLatin1String("tickets_count"))));
    item.amount = numeric(order.value(QLatin1String("amount_total")));
    item.currencyCode = text(order, "currency_code");
    item.currencySymbol = text(order, "currency_symbol");
    item.createdAt = order.value(QLatin1String("created_at")).toString();
    item.statusId = jsonId(order.value(QLatin1String("status_id")));
    item.statusName = text(order, "status_name");
    return item;
}

ShownText periodText(const QString &dateFrom, const QString &dateTo, const QString &language)
{
    const QString from = dateFrom.isEmpty() ? QString() : formatShortDate(dateFrom, language);
    const QString to = dateTo.isEmpty() ? QString() : formatShortDate(dateTo, language);
    // Checked before the two-ended case so that a one-day range reads as a single date; the raw
    // strings are compared, not the formatted ones.
    if (!from.isEmpty() && dateFrom == dateTo)
        return translated("ordersFilters.rangeSingle", {{QStringLiteral("date"), from}});
    if (!from.isEmpty() && !to.isEmpty())
        return translated("ordersFilters.rangeBoth",
                          {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
    if (!from.isEmpty())
        return translated("ordersFilters.rangeFrom", {{QStringLiteral("from"), from}});
    if (!to.isEmpty())
        return translated("ordersFilters.rangeTo", {{QStringLiteral("to"), to}});
    // With neither date set the default ShownText is empty, and activeFilterChips then leaves the
    // period chip out.
    return {};
}

QList<FilterChip> activeFilterChips(const AdvancedOrderFilters &filters, const QString &lockedEventUuid,
                                    const QString &language)
{
    QList<FilterChip> chips;
    if (!filters.eventUuid.isEmpty()) {
        const QString name = filters.eventName.trimmed();
        // The chip is locked only when a locked uuid is given and matches; a trimmed event name
        // shows as plain text, otherwise the generic translated caption.
        chips.append({QStringLiteral("event"),
                      name.isEmpty() ? translated("ordersFilters.chipEvent") : ShownText{{}, {}, name},
                      !lockedEventUuid.isEmpty() && filters.eventUuid == lockedEventUuid});
    }
    const ShownText period = periodText(filters.dateFrom, filters.dateTo, language);
    if (!period.isEmpty())
        chips.append({QStringLiteral("period"), period, false});
    if (!filters.paymentMethod.isEmpty()) {
        const QString title = filters.paymentMethodTitle.trimmed();
        chips.append({QStringLiteral("payment"),
                      title.isEmpty() ? translated("ordersFilters.chipPayment") : ShownText{{}, {}, title},
                      false});
    }
    return chips;
}

AdvancedOrderFilters withoutChip(const AdvancedOrderFilters &filters, const QString &kind,
                                 const QString &lockedEventUuid)
{
    AdvancedOrderFilters result = filters;
    // Removing the locked event's chip falls through every branch and returns the filters
    // unchanged, as does any unknown kind.
    if (kind == QLatin1String("event") &&
        (lockedEventUuid.isEmpty() || filters.eventUuid != lockedEventUuid)) {
        result.eventUuid.clear();
        result.eventName.clear();
    } else if (kind == QLatin1String("period")) {
        result.dateFrom.clear();
        result.dateTo.clear();
    } else if (kind == QLatin1String("payment")) {
        result.paymentMethod.clear();
        result.paymentMethodTitle.clear();
    }
    return result;
}

AdvancedOrderFilters resetFilters(const QString &lockedEventUuid, const QString &lockedEventName)
{
    AdvancedOrderFilters filters;
    filters.eventUuid = lockedEventUuid;
    // The name is kept only alongside a locked uuid, so a reset without one holds no event at all.
    filters.eventName = lockedEventUuid.isEmpty() ? QString() : lockedEventName;
    return filters;
}

AdvancedOrderFilters appliedFilters(const AdvancedOrderFilters &copy, const QString &lockedEventUuid,
                                    const QString &lockedEventName)
{
    AdvancedOrderFilters applied = copy;
    if (!lockedEventUuid.isEmpty()) {
        const bool sameEvent = copy.eventUuid == lockedEventUuid;
        applied.eventUuid = lockedEventUuid;
        // The route's name wins; the copy's own name is used only when the copy already holds the
        // locked event. Example: locked "A" with no route name and a copy on event "B" named "Bee"
        // gives uuid "A" with an empty name.
        applied.eventName =
            !lockedEventName.isEmpty() ? lockedEventName : (sameEvent ? copy.eventName : QString());
    }
    return applied;
}

AdvancedOrderFilters withPresetToggled(const AdvancedOrderFilters &copy, const QString &presetId,
                                       const QDate &today)
{
    AdvancedOrderFilters result = copy;
    // When presetOf reports the copy's dates as the pressed preset, pressing it again clears both
    // ends.
    if (presetOf(copy.dateFrom, copy.dateTo, today) == presetId) {
        result.dateFrom.clear();
        result.dateTo.clear();
        return result;
    }
    // An id that matches no preset leaves the dates as they were; the loop does not stop early, so
    // the last preset with a matching id is the one that is set.
    for (const DatePreset &preset : datePresets(today)) {
        if (preset.id == presetId) {
            result.dateFrom = preset.from.toString(DateFormat);
            result.dateTo = preset.to.toString(DateFormat);
        }
    }
    return result;
}

QString shownEventName(const AdvancedOrderFilters &copy, const QString &lockedEventUuid,
                       const QString &lockedEventName)
{
    if (!lockedEventUuid.isEmpty() && copy.eventUuid == lockedEventUuid && !lockedEventName.isEmpty())
        return lockedEventName;
    // The copy's name is used for any other event, and for the locked event when the route gives
    // no name.
    return copy.eventName;
}

} // namespace tivora
