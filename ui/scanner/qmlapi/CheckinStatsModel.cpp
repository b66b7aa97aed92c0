/*
 * Follows the check-in stats query for the current event through a QueryObserver and turns its
 * JSON into display strings. changed is emitted on each query update and after each re-follow.
 * Without an AppContext instance nothing is followed, and the getters fall back to zero.
 */
#include "CheckinStatsModel.h"

#include "AppContext.h"
#include "api/ScannerQueries.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QJsonObject>

namespace tivora {

CheckinStatsModel::CheckinStatsModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    follow();
}

CheckinStatsModel::~CheckinStatsModel()
{
    // m_stats is a QPointer, so this deletes nothing once the observer is already gone.
    delete m_stats;
}

void CheckinStatsModel::setEventUuid(const QString &uuid)
{
    if (uuid == m_eventUuid)
        return;
    m_eventUuid = uuid;
    emit eventUuidChanged();
    // Re-follows the query for the new event.
    follow();
}

void CheckinStatsModel::follow()
{
    if (!m_context)
        return;
    const ScannerQueries queries(m_context->core()->api());
    followQuery(m_context->core()->queries(), m_stats, queries.checkinStats(m_eventUuid), this,
                [this] { emit changed(); });
    emit changed();
}

bool CheckinStatsModel::loaded() const
{
    // An empty event never counts as loaded, even if the observer holds data.
    return !m_eventUuid.isEmpty() && m_stats && m_stats->data().isObject();
}

double CheckinStatsModel::field(const char *name) const
{
    // A missing field or a missing observer reads as 0.
    return m_stats ? m_stats->data().toObject().value(QLatin1String(name)).toDouble() : 0;
}

QString CheckinStatsModel::entered() const
{
    return formatNumber(field("entered_count"), false, m_context ? m_context->i18n()->language() : QString());
}

QString CheckinStatsModel::sold() const
{
    return formatNumber(field("tickets_total"), false, m_context ? m_context->i18n()->language() : QString());
}

QString CheckinStatsModel::percent() const
{
    // Four significant digits: 37.5 shows as "37.5%", 66.6667 as "66.67%".
    return QString::number(field("percent"), 'g', 4) + u'%';
}

} // namespace tivora
