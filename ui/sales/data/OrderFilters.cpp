/*
 * Builds the order list's query from the status filter, search, route event and advanced filters,
 * counts how many advanced filters are active, and offers the date presets of the filter sheet
 * along with a way to recognise one from two dates. OrderListQuery is the single place both the
 * cache key and the page request parameters come from, so the two carry the same values;
 * orderListQuery normalises the inputs by trimming them and picking the event before either is
 * built.
 */
#include "OrderFilters.h"

namespace tivora {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// An empty text becomes JSON null, so an unset filter has one fixed form in the cache key.
QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

int countActiveFilters(const AdvancedOrderFilters &filters, const QString &lockedEventUuid)
{
    int count = 0;
    // The event locked by the route does not count, so a list opened for one event starts at 0.
    if (!filters.eventUuid.isEmpty() && filters.eventUuid != lockedEventUuid)
        ++count;
    // Both dates together count as one filter, as does either one alone.
    if (!filters.dateFrom.isEmpty() || !filters.dateTo.isEmpty())
        ++count;
    if (!filters.paymentMethod.isEmpty())
        ++count;
    return count;
}

QList<DatePreset> datePresets(const QDate &today)
{
    const auto preset = [](const char *id, const QDate &from, const QDate &to) {
        const QString name = QString::fromLatin1(id);
        return DatePreset{name, QStringLiteral("ordersFilters.preset.") + name, from, to};
    };
    // The order matters, since presetOf returns the first match: on the 1st of a month "today" and
    // "this_month" cover the same day and "today" wins. last7 reaches six days back because both
    // ends are included.
    return {preset("today", today, today), preset("yesterday", today.addDays(-1), today.addDays(-1)),
            preset("last7", today.addDays(-6), today), preset("last30", today.addDays(-29), today),
            preset("this_month", QDate(today.year(), today.month(), 1), today)};
}

QList<DatePreset> datePresets(const QDateTime &now)
{
    // Uses the local date so the presets follow the machine's calendar.
    return datePresets(now.toLocalTime().date());
}

std::optional<QString> presetOf(const QString &dateFrom, const QString &dateTo, const QDate &today)
{
    // No dates set means no preset, not a match against anything.
    if (dateFrom.isEmpty() && dateTo.isEmpty())
        return std::nullopt;
    for (const DatePreset &preset : datePresets(today)) {
        // Compared as strings, so the dates must be exactly "yyyy-MM-dd" to be recognised.
        if (preset.from.toString(DateFormat) == dateFrom && preset.to.toString(DateFormat) == dateTo)
            return preset.id;
    }
    return std::nullopt;
}

QJsonObject OrderListQuery::cacheKeyPart() const
{
    // Absent values are written as null, so an empty and an unset filter give the same key.
    return {{QStringLiteral("filter"), filter},
            {QStringLiteral("search"), search},
            {QStringLiteral("eventUuid"), orNull(eventUuid)},
            {QStringLiteral("statusId"), statusId ? QJsonValue(*statusId) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("dateFrom"), orNull(dateFrom)},
            {QStringLiteral("dateTo"), orNull(dateTo)},
            {QStringLiteral("paymentMethod"), orNull(paymentMethod)}};
}

QueryParams OrderListQuery::pageParams(int page, int perPage) const
{
    // An absent statusId is passed as an invalid QVariant; the other values go as they are.
    return {{QStringLiteral("page"), page},
            {QStringLiteral("per_page"), perPage},
            {QStringLiteral("status"), statusId ? QVariant(*statusId) : QVariant()},
            {QStringLiteral("search"), search},
            {QStringLiteral("event_uuid"), eventUuid},
            {QStringLiteral("date_from"), dateFrom},
            {QStringLiteral("date_to"), dateTo},
            {QStringLiteral("payment_method"), paymentMethod}};
}

OrderListQuery orderListQuery(const QString &filter, const QString &search, const QString &routeEventUuid,
                              const AdvancedOrderFilters &advanced, std::optional<qint64> statusId)
{
    // A non-blank advanced event wins over the route's; otherwise the trimmed route event is used,
    // while routeEventUuid itself is stored as given.
    const QString advancedEvent = advanced.eventUuid.trimmed();
    return {.filter = filter,
            .search = search.trimmed(),
            .routeEventUuid = routeEventUuid,
            .statusId = statusId,
            .eventUuid = advancedEvent.isEmpty() ? routeEventUuid.trimmed() : advancedEvent,
            .dateFrom = advanced.dateFrom.trimmed(),
            .dateTo = advanced.dateTo.trimmed(),
            .paymentMethod = advanced.paymentMethod.trimmed()};
}

} // namespace tivora
