/*
 * Works out the status an event shows: a badge made of a tone and a translation key or, in a list
 * row, the share of tickets sold. A list row checks the archive filter first, then the sold share
 * of a published event. Every case left, and every card and detail view, goes through datedStatus,
 * which checks draft, future dates, distance to the start and past in that order. Cards and list
 * rows use the list keys; the detail view uses the detail keys and prefers the nearest calendar
 * slot's start.
 */
#include "EventStatus.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tivora {

namespace {

// One translation key per outcome, so datedStatus can produce list or detail labels from the same
// steps.
struct StatusKeys {
    const char *draft;
    const char *live;
    const char *soon;
    const char *past;
};

constexpr StatusKeys listKeys{"eventStatus.draft", "eventStatus.live", "eventStatus.soon",
                              "eventStatus.past"};
constexpr StatusKeys detailKeys{"eventDetail.badge.draft", "eventDetail.badge.live", "eventDetail.badge.soon",
                                "eventDetail.badge.past"};

// Leaves soldShare empty, so the result is always a badge.
DisplayStatus badge(StatusTone tone, const char *key)
{
    return DisplayStatus{.tone = tone, .labelKey = QString::fromLatin1(key)};
}

// A bare date means midnight UTC, as a browser reads it; date-times without an offset are
// local time.
QDateTime readStart(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Ten characters is the length of a bare "yyyy-MM-dd" date; anything else is read as an ISO
    // date-time with milliseconds, and an unreadable text yields an invalid QDateTime.
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0), QTimeZone::utc()) : QDateTime();
    }
    return QDateTime::fromString(trimmed, Qt::ISODateWithMs);
}

// Steps shared by every variant once the archive and the sold share are settled.
DisplayStatus datedStatus(const EventRecord &event, const std::optional<QString> &start, const QDateTime &now,
                          const StatusKeys &keys)
{
    // Checked first, so an unpublished event is a draft even when it has future dates.
    if (!isPublished(event))
        return badge(StatusTone::Neutral, keys.draft);
    if (event.has_future_dates)
        return badge(StatusTone::Success, keys.live);
    if (start && !start->isEmpty()) {
        // An unreadable start compares as neither ahead nor behind and ends up "past".
        const QDateTime startsAt = readStart(*start);
        if (startsAt.isValid() && now.isValid()) {
            // Days from now to the start, positive when the start is ahead: 10 days ahead gives
            // "soon" (more than 7), 3 days ahead gives "live", and a start one hour ago is
            // negative and falls through to "past".
            const double days = static_cast<double>(now.msecsTo(startsAt)) / 86'400'000.0;
            if (days > 7)
                return badge(StatusTone::Warning, keys.soon);
            if (days >= 0)
                return badge(StatusTone::Success, keys.live);
        }
    }
    return badge(StatusTone::Neutral, keys.past);
}

// No share when there are no stats or the total is missing, zero or negative, so the caller falls
// back to a dated badge.
std::optional<double> soldShare(const EventRecord &event)
{
    if (!event.stats || event.stats->tickets_total.value_or(0) <= 0)
        return std::nullopt;
    const double share = event.stats->tickets_sold.value_or(0) / *event.stats->tickets_total * 100;
    // A sold count above the total is clamped to 100 and a negative one to 0; a non-finite result
    // becomes 0.
    return std::isfinite(share) ? std::clamp(share, 0.0, 100.0) : 0.0;
}

} // namespace

// A set organizer_publish_status wins even when it is false; with neither field set the event
// counts as unpublished.
bool isPublished(const EventRecord &event)
{
    if (event.organizer_publish_status)
        return *event.organizer_publish_status;
    return event.is_published.value_or(false);
}

int DisplayStatus::soldPercent() const
{
    // Adding 0.5 before flooring rounds halves up: 49.5 gives 50, 49.4 gives 49.
    return soldShare ? static_cast<int>(std::floor(*soldShare + 0.5)) : 0;
}

DisplayStatus listDisplayStatus(const EventRecord &event, bool underArchivedFilter, const QDateTime &now)
{
    // The archive filter outranks everything else, including the draft state.
    if (underArchivedFilter)
        return badge(StatusTone::Neutral, "eventStatus.archived");
    if (isPublished(event)) {
        if (const auto share = soldShare(event))
            return DisplayStatus{.soldShare = share};
    }
    return datedStatus(event, event.start_date, now, listKeys);
}

DisplayStatus cardDisplayStatus(const EventRecord &event, const QDateTime &now)
{
    return datedStatus(event, event.start_date, now, listKeys);
}

DisplayStatus detailDisplayStatus(const EventRecord &event, const QDateTime &now)
{
    // An empty nearest-slot start counts as missing and falls back to start_date.
    std::optional<QString> start = event.nearest_calendar ? event.nearest_calendar->date_start : std::nullopt;
    if (!start || start->isEmpty())
        start = event.start_date;
    return datedStatus(event, start, now, detailKeys);
}

QString toneName(StatusTone tone)
{
    switch (tone) {
    case StatusTone::Success:
        return QStringLiteral("success");
    case StatusTone::Warning:
        return QStringLiteral("warning");
    case StatusTone::Neutral:
        // Neutral, and any value outside the three cases, reaches the "neutral" return below.
        break;
    }
    return QStringLiteral("neutral");
}

} // namespace tivora
