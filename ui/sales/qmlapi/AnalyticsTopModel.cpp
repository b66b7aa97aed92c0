/*
 * Builds the top tab's four leader cards and its event rows from the popular report of the reads.
 * While that report is absent, the cards show dashes and the rows are empty.
 */
#include "AnalyticsTopModel.h"

#include "api/AnalyticsReads.h"
#include "data/AnalyticsRules.h"

#include <cmath>

namespace tivora {

QVariantList AnalyticsTopModel::cards() const
{
    // Both missing reads and a missing report give nullopt; the cards and the currency then come
    // from an empty object.
    const std::optional<QJsonObject> popular = reads() ? reads()->popular() : std::nullopt;
    const QJsonObject top = popular ? popular->value(QStringLiteral("top_cards")).toObject() : QJsonObject();
    const QString currency = reportCurrency(popular.value_or(QJsonObject()));
    // An absent leader reads "—".
    const auto leader = [&](const char *field, const char *labelKey, const auto &format) {
        const QJsonObject entry = top.value(QLatin1String(field)).toObject();
        const QString label = t(QStringLiteral("analytics.topCard.") + QLatin1String(labelKey));
        if (entry.isEmpty())
            return card(label, QStringLiteral("—"));
        return card(label, format(reportNumber(entry.value(QStringLiteral("value")))),
                    entry.value(QStringLiteral("name")).toString());
    };
    // Tickets and views use compact counts and revenue uses the report's currency; velocity is
    // rounded first, e.g. 3.6 tickets per day shows as 4.
    const auto compact = [this](double value) { return count(value); };
    return {leader("top_by_tickets", "tickets", compact),
            leader("top_by_revenue", "revenue", [&](double value) { return money(value, currency); }),
            leader("top_by_views", "views", compact),
            leader("top_by_velocity", "velocity", [this](double value) { return count(std::round(value)); })};
}

QVariantList AnalyticsTopModel::events() const
{
    const std::optional<QJsonObject> popular = reads() ? reads()->popular() : std::nullopt;
    if (!popular)
        return {};
    return topEventRows(popular->value(QStringLiteral("events")).toArray(), reportCurrency(*popular));
}

bool AnalyticsTopModel::pending() const
{
    // Pending only while loading and before any popular report has arrived, so an earlier report
    // stays shown during reloads.
    return loading() && reads() && !reads()->popular();
}

} // namespace tivora
