#include "ScheduleText.h"

#include "i18n/Formatters.h"

namespace tivora::scheduleText {

namespace {

// The formatter's own rule reads no zone as the device's: hand it the zone only when it is
// another, so an unknown name never reaches it.
QString zoneName(const QTimeZone &zone)
{
    return zone.id() == QTimeZone::systemTimeZoneId() ? QString() : QString::fromUtf8(zone.id());
}

QDateTime momentOf(const QJsonValue &value)
{
    return value.isString() ? readDate(value.toString()) : QDateTime();
}

} // namespace

QString date(const QDateTime &moment, const QTimeZone &zone, const QString &language)
{
    return formatDateInTimezone(moment, zoneName(zone), QStringLiteral("yMMMd"), language);
}

QString time(const QDateTime &moment, const QTimeZone &zone, const QString &language)
{
    return formatDateInTimezone(moment, zoneName(zone), QStringLiteral("jmm"), language);
}

QString when(const QJsonObject &slot, const QTimeZone &zone, const QString &language)
{
    const QDateTime start = momentOf(slot.value(QStringLiteral("date_start")));
    if (!start.isValid())
        return {};
    const QString startText =
        formatDateInTimezone(start, zoneName(zone), QStringLiteral("yMMMdjmm"), language);
    const QDateTime end = momentOf(slot.value(QStringLiteral("date_end")));
    return end.isValid() ? startText + QStringLiteral(" – ") + time(end, zone, language) : startText;
}

} // namespace tivora::scheduleText
