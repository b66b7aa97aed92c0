/*
 * Fills in the tickets list's event-specific hooks on the shared sub-list base: the categories
 * query for the event's uuid, the sort by language, turning each record into a row of ready texts,
 * and deleting categories that are not system ones. Currency comes from the event detail the base
 * holds.
 */
#include "TicketCategoryList.h"

#include "api/EventQueries.h"
#include "api/TicketCategoryMutations.h"
#include "data/TicketCategoryRules.h"

namespace tivora {

// Hands the base its toast text keys and a flag; rows and deletion come from the overrides below.
TicketCategoryList::TicketCategoryList(QObject *parent)
    : EventSubList({"tickets.toast.deleted", "tickets.toast.deleteFailed", true}, parent)
{}

QueryOptions TicketCategoryList::listQuery(const EventQueries &queries) const
{
    return queries.ticketCategories(uuid());
}

QJsonArray TicketCategoryList::ordered(const QJsonArray &list) const
{
    return ticketCategory::sorted(list, language());
}

QVariantList TicketCategoryList::rowsOf(const QJsonArray &records) const
{
    QVariantList rows;
    // Language and currency are read once, outside the loop, and shared by every row.
    const QString lang = language();
    const QString symbol = currencySymbol();
    const QString code = currencyCode();
    for (const QJsonValue &value : records) {
        const QJsonObject category = value.toObject();
        const bool system = category.value(QStringLiteral("is_system")).toBool();
        QString name = ticketCategory::rowName(category, lang);
        // A system row keeps its name and gains a translated suffix, e.g. "Standard · <system
        // text>".
        if (system)
            name += QStringLiteral(" · ") + text(QStringLiteral("tickets.row.system"));
        // An empty result from priceText shows the translated free text, so the detail reads
        // "<free> · <stock>".
        const QString price = ticketCategory::priceText(category.value(QStringLiteral("price")), symbol, code)
                                  .value_or(text(QStringLiteral("tickets.free")));
        const CategoryText stock = ticketCategory::stockText(category);
        // Only a string colour is passed on; null or a missing colour becomes an empty string,
        // which reads as no colour.
        const QJsonValue color = category.value(QStringLiteral("color"));
        rows.append(QVariantMap{
            {QStringLiteral("categoryId"), category.value(QStringLiteral("id")).toVariant()},
            {QStringLiteral("name"), name},
            {QStringLiteral("detail"), price + QStringLiteral(" · ") + text(stock.key, stock.values)},
            {QStringLiteral("color"), color.isString() ? color.toString() : QString()},
            {QStringLiteral("system"), system}});
    }
    return rows;
}

QString TicketCategoryList::currencyCode() const
{
    // A missing currency object or code yields an empty string, since toObject on a missing value
    // gives an empty object.
    return detail().value(QLatin1String("currency")).toObject().value(QLatin1String("code")).toString();
}

QString TicketCategoryList::currencySymbol() const
{
    return detail().value(QLatin1String("currency")).toObject().value(QLatin1String("symbol")).toString();
}

bool TicketCategoryList::removable(const QJsonObject &record) const
{
    // Only system categories are kept; a record without the flag counts as removable.
    return !record.value(QStringLiteral("is_system")).toBool();
}

QFuture<ApiResult> TicketCategoryList::removal(const QJsonObject &record) const
{
    // A mutations object is built for each removal, bound to this event's uuid and the shared
    // cache.
    return TicketCategoryMutations(queries(), cache(), uuid()).remove(record.value(QStringLiteral("id")));
}

QString TicketCategoryList::failureDetail(const ApiResult &result) const
{
    // An error without a known detail gives an empty string.
    return ticketCategory::failureDetail(result.error).value_or(QString());
}

} // namespace tivora
