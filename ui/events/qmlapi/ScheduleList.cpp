/*
 * Fills EventSubList's hooks for the schedule: the query to follow, how slot records are sorted
 * and turned into rows, and how one is deleted. Rows need the timezone from the event detail, so
 * the list stays empty and reports loading until that detail arrives, and a failed detail load
 * counts as a failure of the list.
 */
#include "ScheduleList.h"

#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/ScheduleMutations.h"
#include "data/ScheduleRules.h"
#include "data/ScheduleText.h"
#include "data/ZonedWallClock.h"

namespace tivora {

// The base gets the translation keys for the toasts after a deletion and after a failed one.
ScheduleList::ScheduleList(QObject *parent)
    : EventSubList({"schedule.toast.deleted", "schedule.toast.deleteFailed", true}, parent)
{}

QueryOptions ScheduleList::listQuery(const EventQueries &queries) const
{
    return queries.eventSchedule(uuid());
}

// Times are shown in the event's zone only: without the event there is nothing to show.
QJsonArray ScheduleList::ordered(const QJsonArray &list) const
{
    return hasDetail() ? schedule::sorted(list) : QJsonArray();
}

QVariantList ScheduleList::rowsOf(const QJsonArray &records) const
{
    // The zone and the language are read once and shared by every row.
    QVariantList rows;
    const QTimeZone zone = wallclock::zoneOf(timezone());
    const QString lang = language();
    for (const QJsonValue &value : records) {
        const QJsonObject slot = value.toObject();
        const QJsonValue name = slot.value(QStringLiteral("name"));
        const std::optional<qint64> capacity = schedule::capacityOf(slot);
        // A non-string name becomes empty; seats stays empty when capacityOf finds no capacity;
        // hasOrders uses the same isReadOnly test that makes the editor show a slot only.
        rows.append(
            QVariantMap{{QStringLiteral("slotId"), slot.value(QStringLiteral("id")).toVariant()},
                        {QStringLiteral("name"), name.isString() ? name.toString() : QString()},
                        {QStringLiteral("when"), scheduleText::when(slot, zone, lang)},
                        {QStringLiteral("seats"), capacity ? text(QStringLiteral("schedule.row.capacity"),
                                                                  {{QStringLiteral("count"), *capacity}})
                                                           : QString()},
                        {QStringLiteral("hidden"), !schedule::isVisible(slot)},
                        {QStringLiteral("hasOrders"), schedule::isReadOnly(slot)}});
    }
    return rows;
}

bool ScheduleList::loading() const
{
    // Also loading while the detail is still missing and nothing has failed, e.g. once the list
    // has arrived but the event detail has not.
    return EventSubList::loading() || (!failed() && !hasDetail());
}

bool ScheduleList::failed() const
{
    return EventSubList::failed() || detailFailed();
}

QString ScheduleList::timezone() const
{
    // A missing or non-string timezone gives an empty string.
    const QJsonValue zone = detail().value(QLatin1String("timezone"));
    return zone.isString() ? zone.toString() : QString();
}

QString ScheduleList::zoneCaption() const
{
    const QString name = wallclock::foreignZoneName(timezone());
    return name.isEmpty() ? QString()
                          : text(QStringLiteral("schedule.zoneCaption"), {{QStringLiteral("zone"), name}});
}

QFuture<ApiResult> ScheduleList::removal(const QJsonObject &record) const
{
    // Deletes by the record's id through ScheduleMutations.
    return ScheduleMutations(queries(), cache(), uuid()).remove(record.value(QStringLiteral("id")));
}

QString ScheduleList::failureDetail(const ApiResult &result) const
{
    // The service's own message, or empty when it gives none.
    return serviceMessage(result.error).value_or(QString());
}

} // namespace tivora
