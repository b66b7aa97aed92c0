#pragma once

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>

// Days as the organizer lives them: dates in the query are calendar days in the organizer's
// time zone, while times are stored in UTC.
class SalesCalendar {
public:
    explicit SalesCalendar(const QString &zoneId);

    // "YYYY-MM-DD", or nullopt when the text is no such date.
    static std::optional<QDate> parseDate(const QString &text);
    // The stored UTC time at which this day starts.
    QString dayStart(QDate day) const;
    // The organizer's calendar day of a stored UTC time.
    QDate dayOf(const QString &storedTime) const;
    QDate today() const;

private:
    QTimeZone m_zone;
};
