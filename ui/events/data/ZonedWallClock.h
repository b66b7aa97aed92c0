#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

namespace tivora::wallclock {

// The zone an event's times are shown and picked in: its IANA zone, or the device's when the
// zone is absent, unknown or "UTC" (the service's "not set").
QTimeZone zoneOf(const QString &eventZone);
// The zone's id when it is not the device's, for a caption naming it; empty otherwise.
QString foreignZoneName(const QString &eventZone);

// What a clock in the zone reads at the moment.
QDate dateIn(const QDateTime &moment, const QTimeZone &zone);
QTime timeIn(const QDateTime &moment, const QTimeZone &zone);

// The moment a clock in the zone reads `date` `time` (seconds and milliseconds kept). A reading
// the zone skips (clocks moved forward) moves forward by the gap; a reading that happens twice
// (clocks moved back) is the first of the two.
QDateTime momentOf(const QDate &date, const QTime &time, const QTimeZone &zone);

// The next full hour on the zone's clock: minutes, seconds and milliseconds cleared, plus an hour.
QDateTime nextFullHour(const QDateTime &now, const QTimeZone &zone);

} // namespace tivora::wallclock
