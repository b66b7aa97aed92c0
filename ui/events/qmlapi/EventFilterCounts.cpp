/*
 * Builds the events tab's filter pills: one cached count query per filter, with labels translated
 * each time pills() is read.
 */
#include "EventFilterCounts.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "data/EventFilters.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

namespace tivora {

EventFilterCounts::EventFilterCounts(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Without a context no observers are created, so pills() returns an empty list and never
    // touches the context.
    if (!m_context)
        return;
    const EventQueries queries(m_context->core()->api(), m_context->core()->queries());
    for (const EventListFilter &filter : eventListFilters()) {
        // Observers are appended in filter order, so m_counts.at(i) belongs to filters.at(i); each
        // one is parented to this object.
        QueryObserver *count = m_context->core()->queries()->watch(queries.eventCount(filter.id), this);
        connect(count, &QueryObserver::changed, this, &EventFilterCounts::pillsChanged);
        m_counts.append(count);
    }
    // Labels are translated on each read, so a language change only has to re-emit pillsChanged.
    connect(m_context, &AppContext::languageChanged, this, &EventFilterCounts::pillsChanged);
}

QVariantList EventFilterCounts::pills() const
{
    QVariantList pills;
    const QList<EventListFilter> &filters = eventListFilters();
    // The bound checks both sizes, so an empty m_counts gives no pills.
    for (qsizetype i = 0; i < filters.size() && i < m_counts.size(); ++i) {
        // The last known total, also while a refetch fails.
        const int total = m_counts.at(i)->total();
        pills.append(QVariantMap{{QStringLiteral("id"), filters.at(i).id},
                                 {QStringLiteral("label"), m_context->t(filters.at(i).labelKey)},
                                 {QStringLiteral("count"), total >= 0 ? QVariant(total) : QVariant()}});
    }
    return pills;
}

} // namespace tivora
