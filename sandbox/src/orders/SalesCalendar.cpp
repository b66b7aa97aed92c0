/*
 * Converts between the organizer's calendar days and UTC stored times through one QTimeZone fixed
 * at construction.
 */
#include "orders/SalesCalendar.h"

#include "events/EventStore.h"

#include <QDateTime>

SalesCalendar::SalesCalendar(const QString &zoneId)
    : m_zone(zoneId.toUtf8())
{
    // An unknown or empty zone id falls back to UTC, so conversions never run against an invalid
    // zone.
    if (!m_zone.isValid()) {
        m_zone = QTimeZone::utc();
    }
}

std::optional<QDate> SalesCalendar::parseDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    // The length check accepts only the exact ten-character YYYY-MM-DD form.
    if (!date.isValid() || text.trimmed().size() != 10) {
        return std::nullopt;
    }
    return date;
}

QString SalesCalendar::dayStart(QDate day) const
{
    // Midnight in the zone: in a zone at UTC+2, day D starts at 22:00 UTC on D-1.
    return storedTime(QDateTime(day, QTime(0, 0), m_zone).toUTC());
}

QDate SalesCalendar::dayOf(const QString &storedTime) const
{
    return QDateTime::fromString(storedTime, Qt::ISODate).toTimeZone(m_zone).date();
}

QDate SalesCalendar::today() const
{
    return QDateTime::currentDateTimeUtc().toTimeZone(m_zone).date();
}
