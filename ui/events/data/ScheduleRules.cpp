/*
 * Converts schedule slots between the service's JSON and the editor's form, applies the date and
 * time pickers, and builds the body for saving. A form holds start and end as moments. The pickers
 * rebuild a moment on the zone's clock through wallclock and leave the form untouched when the
 * result is invalid; only the start pickers move the end. payload turns the form back into JSON,
 * and sorted orders the slots for display.
 */
#include "ScheduleRules.h"

#include "ZonedWallClock.h"
#include "create/EventCreateRules.h"
#include "i18n/Formatters.h"

#include <algorithm>
#include <cmath>

namespace tivora::schedule {

namespace {

QDateTime dateOf(const QJsonValue &value)
{
    // A value that is not a string gives an invalid moment.
    return value.isString() ? readDate(value.toString()) : QDateTime();
}

// The start and end after a change of the start: the end follows when it fell before.
void keepEndAfterStart(ScheduleSlotForm &form)
{
    // Only a strictly earlier end is moved, to start + 2 h: start 18:00 with end 17:00 becomes
    // 18:00–20:00; an end equal to the start stays.
    if (form.end < form.start)
        form.end = form.start.addMSecs(DefaultLengthMs);
}

QString capacityText(const QJsonValue &capacity)
{
    // A text capacity is kept as typed; a number prints with 16 significant digits (250 gives
    // "250"); null or absent gives an empty field.
    if (capacity.isString())
        return capacity.toString();
    if (capacity.isDouble())
        return QString::number(capacity.toDouble(), 'g', 16);
    return {};
}

} // namespace

ScheduleSlotForm newSlot(const QDateTime &now, const QTimeZone &zone)
{
    ScheduleSlotForm form;
    form.start = wallclock::nextFullHour(now, zone);
    form.end = form.start.addMSecs(DefaultLengthMs);
    return form;
}

ScheduleSlotForm formFor(const QJsonObject &slot, const QDateTime &now, const QTimeZone &zone)
{
    // Starting from a new slot means an unreadable start keeps the next full hour.
    ScheduleSlotForm form = newSlot(now, zone);
    const QJsonValue name = slot.value(QStringLiteral("name"));
    form.name = name.isString() ? name.toString() : QString();
    const QDateTime start = dateOf(slot.value(QStringLiteral("date_start")));
    if (start.isValid())
        form.start = start;
    const QDateTime end = dateOf(slot.value(QStringLiteral("date_end")));
    // Uses the start as already settled, so a missing end equals the start and does not count as
    // ending before it.
    form.end = end.isValid() ? end : form.start;
    form.capacity = capacityText(slot.value(QStringLiteral("capacity")));
    form.visible = isVisible(slot);
    return form;
}

bool isVisible(const QJsonObject &slot)
{
    const QJsonValue visible = slot.value(QStringLiteral("visible"));
    // An explicit null counts as shown, like an absent key; any other non-bool value reads as
    // hidden.
    return visible.isUndefined() || visible.isNull() || visible.toBool();
}

bool isReadOnly(const QJsonObject &slot)
{
    // A missing or non-bool value reads as false, so the slot stays editable.
    return slot.value(QStringLiteral("has_paid_orders")).toBool();
}

std::optional<qint64> capacityOf(const QJsonObject &slot)
{
    const QJsonValue capacity = slot.value(QStringLiteral("capacity"));
    bool ok = capacity.isDouble();
    const double number =
        capacity.isString() ? capacity.toString().trimmed().toDouble(&ok) : capacity.toDouble();
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return qint64(std::llround(number));
}

QString digitsOnly(const QString &typed)
{
    QString kept;
    for (const QChar c : typed) {
        // Only ASCII 0–9 is kept; signs, separators and other scripts' digits are dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kept += c;
    }
    return kept;
}

void pickStartDate(ScheduleSlotForm &form, const QDate &day, const QTimeZone &zone)
{
    const QDateTime start = wallclock::momentOf(day, wallclock::timeIn(form.start, zone), zone);
    // An invalid moment from the picker leaves the start as it was and does not touch the end.
    if (!start.isValid())
        return;
    form.start = start;
    keepEndAfterStart(form);
}

void pickStartTime(ScheduleSlotForm &form, int hour, int minute, const QTimeZone &zone)
{
    const QDateTime start =
        wallclock::momentOf(wallclock::dateIn(form.start, zone), QTime(hour, minute), zone);
    if (!start.isValid())
        return;
    form.start = start;
    keepEndAfterStart(form);
}

void pickEndDate(ScheduleSlotForm &form, const QDate &day, const QTimeZone &zone)
{
    const QDateTime end = wallclock::momentOf(day, wallclock::timeIn(form.end, zone), zone);
    // The end pickers may leave the end before the start; endsBeforeStart is what catches that.
    if (end.isValid())
        form.end = end;
}

void pickEndTime(ScheduleSlotForm &form, int hour, int minute, const QTimeZone &zone)
{
    const QDateTime end = wallclock::momentOf(wallclock::dateIn(form.end, zone), QTime(hour, minute), zone);
    if (end.isValid())
        form.end = end;
}

bool endsBeforeStart(const ScheduleSlotForm &form)
{
    return form.end < form.start;
}

QJsonObject payload(const ScheduleSlotForm &form)
{
    // Both dates always go out in the form eventcreate::isoUtc gives, and visible is always sent.
    QJsonObject body{{QStringLiteral("date_start"), eventcreate::isoUtc(form.start)},
                     {QStringLiteral("date_end"), eventcreate::isoUtc(form.end)},
                     {QStringLiteral("visible"), form.visible}};
    const QString name = form.name.trimmed();
    if (!name.isEmpty())
        body.insert(QStringLiteral("name"), name);
    const QString capacity = form.capacity.trimmed();
    if (capacity.isEmpty()) {
        // An explicit null, so an emptied field clears the capacity rather than leaving it
        // unchanged.
        body.insert(QStringLiteral("capacity"), QJsonValue::Null);
    } else {
        bool ok = false;
        const double number = capacity.toDouble(&ok);
        // "12.4" is sent as 12 and "2.5" as 3; "-3" or "abc" leaves the key out entirely.
        if (ok && std::isfinite(number) && number >= 0)
            body.insert(QStringLiteral("capacity"), std::round(number));
    }
    return body;
}

QJsonArray sorted(const QJsonArray &records)
{
    QList<std::pair<QDateTime, QJsonValue>> keyed;
    // Each start is read once here rather than on every comparison.
    for (const QJsonValue &slot : records)
        keyed.append({dateOf(slot.toObject().value(QStringLiteral("date_start"))), slot});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        // Readable starts come before unreadable ones. Two unreadable starts compare as neither
        // earlier, and equal starts do too, so stable_sort keeps their input order.
        if (a.first.isValid() != b.first.isValid())
            return a.first.isValid();
        return a.first.isValid() && a.first < b.first;
    });
    QJsonArray ordered;
    for (const auto &entry : std::as_const(keyed))
        ordered.append(entry.second);
    return ordered;
}

} // namespace tivora::schedule
