#include "ZonedWallClock.h"

namespace tivora::wallclock {

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;

// The offset in force at a moment given in milliseconds since the epoch.
qint64 offsetMsAt(const QTimeZone &zone, qint64 utcMs)
{
    return qint64(zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone::utc()))) * 1000;
}

} // namespace

QTimeZone zoneOf(const QString &eventZone)
{
    const QString id = eventZone.trimmed();
    if (id.isEmpty() || id == QLatin1String("UTC"))
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString foreignZoneName(const QString &eventZone)
{
    const QByteArray id = zoneOf(eventZone).id();
    return id == QTimeZone::systemTimeZoneId() ? QString() : QString::fromUtf8(id);
}

QDate dateIn(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.isValid() ? moment.toTimeZone(zone).date() : QDate();
}

QTime timeIn(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.isValid() ? moment.toTimeZone(zone).time() : QTime();
}

QDateTime momentOf(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    if (!date.isValid() || !time.isValid())
        return {};
    // The reading as if it were UTC; the real moment is that minus the offset in force then.
    // Around one change of offset there are two candidates, the offsets of the day before and
    // the day after: a candidate holds when the zone has its offset at the moment it names.
    const qint64 asUtc = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 before = offsetMsAt(zone, asUtc - kDayMs);
    const qint64 after = offsetMsAt(zone, asUtc + kDayMs);
    qint64 found = -1;
    bool any = false;
    for (const qint64 offset : {before, after}) {
        const qint64 candidate = asUtc - offset;
        if (offsetMsAt(zone, candidate) != offset)
            continue;
        // The earlier of two is the first time the clock shows the reading.
        if (!any || candidate < found)
            found = candidate;
        any = true;
    }
    // Skipped: with the offset from before the change the moment falls after it, as late on
    // the clock as the gap is long.
    if (!any)
        found = asUtc - before;
    return QDateTime::fromMSecsSinceEpoch(found, QTimeZone::utc());
}

QDateTime nextFullHour(const QDateTime &now, const QTimeZone &zone)
{
    if (!now.isValid())
        return {};
    // Cleared on the zone's clock, counted on the real one: within an hour that happens twice
    // the start of the hour is the one this moment belongs to.
    const QTime time = timeIn(now, zone);
    const qint64 intoHour = qint64(time.minute()) * 60'000 + time.second() * 1000 + time.msec();
    return QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch() - intoHour + 3'600'000, QTimeZone::utc());
}

} // namespace tivora::wallclock
