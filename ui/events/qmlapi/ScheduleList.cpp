#include "ScheduleList.h"

#include "AppContext.h"
#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/ScheduleMutations.h"
#include "data/ScheduleRules.h"
#include "data/ScheduleText.h"
#include "data/ZonedWallClock.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

namespace {

bool hasNothing(const QPointer<QueryObserver> &query, bool (*shape)(const QJsonValue &))
{
    return query && !shape(query->data());
}

bool isArray(const QJsonValue &value)
{
    return value.isArray();
}

bool isObject(const QJsonValue &value)
{
    return value.isObject();
}

// Nothing to show and no read under way: a retry shows the placeholders again.
bool failedEmpty(const QPointer<QueryObserver> &query, bool (*shape)(const QJsonValue &))
{
    return hasNothing(query, shape) && query->isError() && !query->isFetching();
}

} // namespace

ScheduleList::ScheduleList(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &ScheduleList::read);
}

ScheduleList::~ScheduleList()
{
    delete m_detail;
    delete m_slots;
}

void ScheduleList::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void ScheduleList::follow()
{
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    const EventQueries queries(m_context->core()->api(), cache);
    followQuery(cache, m_detail, queries.eventDetail(m_uuid), this, [this] { read(); });
    followQuery(cache, m_slots, queries.eventSchedule(m_uuid), this, [this] { read(); });
    read();
}

void ScheduleList::read()
{
    m_sorted = zoneKnown() && m_slots ? schedule::sorted(m_slots->data().toArray()) : QJsonArray();
    m_rows.clear();
    const QTimeZone zone = wallclock::zoneOf(timezone());
    const QString language = m_context ? m_context->i18n()->language() : QStringLiteral("en");
    for (const QJsonValue &value : std::as_const(m_sorted)) {
        const QJsonObject slot = value.toObject();
        const QJsonValue name = slot.value(QStringLiteral("name"));
        const std::optional<qint64> capacity = schedule::capacityOf(slot);
        m_rows.append(
            QVariantMap{{QStringLiteral("slotId"), slot.value(QStringLiteral("id")).toVariant()},
                        {QStringLiteral("name"), name.isString() ? name.toString() : QString()},
                        {QStringLiteral("when"), scheduleText::when(slot, zone, language)},
                        {QStringLiteral("seats"), capacity && m_context
                                                      ? m_context->t(QStringLiteral("schedule.row.capacity"),
                                                                     {{QStringLiteral("count"), *capacity}})
                                                      : QString()},
                        {QStringLiteral("hidden"), !schedule::isVisible(slot)},
                        {QStringLiteral("hasOrders"), schedule::isReadOnly(slot)}});
    }
    emit changed();
}

// Times are shown in the event's zone only: without the event there is nothing to show.
bool ScheduleList::zoneKnown() const
{
    return m_detail && m_detail->data().isObject();
}

bool ScheduleList::loading() const
{
    return !failed() && (hasNothing(m_slots, isArray) || !zoneKnown());
}

bool ScheduleList::failed() const
{
    return failedEmpty(m_slots, isArray) || failedEmpty(m_detail, isObject);
}

QString ScheduleList::timezone() const
{
    const QJsonValue zone = m_detail ? m_detail->data()[QLatin1String("timezone")] : QJsonValue();
    return zone.isString() ? zone.toString() : QString();
}

QString ScheduleList::zoneCaption() const
{
    const QString name = wallclock::foreignZoneName(timezone());
    return name.isEmpty() || !m_context
               ? QString()
               : m_context->t(QStringLiteral("schedule.zoneCaption"), {{QStringLiteral("zone"), name}});
}

QJsonObject ScheduleList::slot(int row) const
{
    return row >= 0 && row < m_sorted.size() ? m_sorted.at(row).toObject() : QJsonObject();
}

void ScheduleList::refresh()
{
    if (m_slots)
        m_slots->refetch();
    if (m_detail)
        m_detail->refetch();
}

void ScheduleList::remove(int row)
{
    const QJsonObject target = slot(row);
    if (!m_context || m_removing || target.isEmpty())
        return;
    m_removing = true;
    emit removingChanged();
    const ScheduleMutations mutations(EventQueries(m_context->core()->api(), m_context->core()->queries()),
                                      m_context->core()->queries(), m_uuid);
    thenAlive(mutations.remove(target.value(QStringLiteral("id"))), this, [this](const ApiResult &result) {
        m_removing = false;
        emit removingChanged();
        if (result.ok()) {
            m_context->toasts()->success(m_context->t(QStringLiteral("schedule.toast.deleted")));
        } else if (!result.error->canceled) {
            m_context->toasts()->error(m_context->t(QStringLiteral("schedule.toast.deleteFailed")),
                                       serviceMessage(result.error).value_or(QString()));
        }
    });
}

} // namespace tivora
