/*
 * Holds the fixed table of event list filters and looks filters up by id, giving the status value
 * a list request needs.
 */
#include "EventFilters.h"

namespace tivora {

const QList<EventListFilter> &eventListFilters()
{
    // Built once on first use. "all" has no status, so the request leaves the parameter out.
    static const QList<EventListFilter> filters{
        {QStringLiteral("all"), QStringLiteral("events.filter.all"), std::nullopt},
        {QStringLiteral("published"), QStringLiteral("events.filter.published"), QStringLiteral("published")},
        {QStringLiteral("draft"), QStringLiteral("events.filter.draft"), QStringLiteral("drafts")},
        {QStringLiteral("archived"), QStringLiteral("events.filter.archived"), QStringLiteral("archive")},
    };
    return filters;
}

std::optional<EventListFilter> eventListFilter(const QString &id)
{
    for (const EventListFilter &filter : eventListFilters()) {
        if (filter.id == id)
            return filter;
    }
    return std::nullopt;
}

// Both "all" and an unknown id give nothing.
std::optional<QString> eventListStatus(const QString &filterId)
{
    const auto filter = eventListFilter(filterId);
    return filter ? filter->status : std::nullopt;
}

} // namespace tivora
