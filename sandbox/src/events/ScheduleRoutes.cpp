/*
 * Serves the list, create, update and delete routes for an event's schedule slots. addEventRoute
 * hands each handler the request, the resolved event and the database. Create and update both fill
 * a Slot through applyChanges, turn it into SQL parameters with slotValues, then read the row back
 * with kSelectSlot and render it with slotJson. A slot with paid orders refuses both update and
 * delete. A row in event_schedule_visibility_unset hides the slot's visible flag from the JSON
 * until an update sends visible explicitly.
 */
#include "events/ScheduleRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/Router.h"

#include <QJsonArray>

namespace {

// Upper bounds checked in applyChanges: the name length in characters, and the inclusive maximum
// capacity.
constexpr qsizetype kMaxSlotName = 100;
constexpr qint64 kMaxCapacity = 1'000'000;

// The two computed flags come back in every read. has_paid_orders is read as a column, and
// visibility_unset is computed per row with EXISTS against the marker table.
const QString kSelectSlot = QStringLiteral(
    "SELECT id, name, date_start, date_end, capacity, visible, has_paid_orders,"
    " EXISTS (SELECT 1 FROM event_schedule_visibility_unset u WHERE u.slot_id = event_schedule.id)"
    " AS visibility_unset FROM event_schedule");

// Holds the values that will be written. A nullopt capacity is stored as NULL, and name and end go
// through Database::nullable. visible starts as true for a new slot.
struct Slot {
    QString name;
    QString start;
    QString end;
    std::optional<qint64> capacity;
    bool visible = true;
};

// The visible key is present only when the slot has no marker row, so clients can tell "not set
// yet" from false.
QJsonObject slotJson(const QSqlRecord &row)
{
    QJsonObject slot{
        {QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
        {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
        {QStringLiteral("date_start"), row.value(QStringLiteral("date_start")).toString()},
        {QStringLiteral("date_end"), Database::json(row, QStringLiteral("date_end"))},
        {QStringLiteral("capacity"), Database::json(row, QStringLiteral("capacity"))},
        {QStringLiteral("has_paid_orders"), row.value(QStringLiteral("has_paid_orders")).toBool()}};
    if (!row.value(QStringLiteral("visibility_unset")).toBool()) {
        slot.insert(QStringLiteral("visible"), row.value(QStringLiteral("visible")).toBool());
    }
    return slot;
}

// Yields nullopt both for an unreadable calendarId and for a slot owned by another event. The
// event_id condition keeps one event's routes from reaching another's slots.
std::optional<QSqlRecord> findSlot(const Database &db, qint64 eventId, const HttpRequest &request)
{
    const std::optional<qint64> id = idParam(request, QStringLiteral("calendarId"));
    if (!id) {
        return std::nullopt;
    }
    return db.one(kSelectSlot + QStringLiteral(" WHERE id = ? AND event_id = ?"), {*id, eventId});
}

// Returns an empty string when the field is absent or not a valid time; the caller only sees the
// failure through the Validator. The message turns underscores into spaces, so date_start gives
// "The date start field is required."
QString time(Validator &input, const QString &field, bool required)
{
    if (!input.has(field)) {
        if (required) {
            input.fail(field,
                       QStringLiteral("The %1 field is required.").arg(QString(field).replace(u'_', u' ')));
        }
        return {};
    }
    const QString value = normalizedTime(input.input().value(field).toString());
    if (value.isEmpty()) {
        input.fail(field,
                   QStringLiteral("The %1 is not a valid date.").arg(QString(field).replace(u'_', u' ')));
    }
    return value;
}

// Fields left out keep their value; a new slot starts from the defaults.
void applyChanges(Validator &input, Slot &slot, bool creating)
{
    // input.present decides whether a field was sent at all. Each branch touches only its own
    // field, which is how an update keeps what was left out.
    if (input.present(QStringLiteral("name"))) {
        slot.name = input.optionalText(QStringLiteral("name"));
        if (slot.name.size() > kMaxSlotName) {
            input.fail(QStringLiteral("name"),
                       QStringLiteral("The name must not be greater than %1 characters.").arg(kMaxSlotName));
        }
    }
    // date_start is required on create even when missing. On update, sending the key without a
    // value also fails, because required is true here.
    if (creating || input.present(QStringLiteral("date_start"))) {
        slot.start = time(input, QStringLiteral("date_start"), true);
    }
    if (input.present(QStringLiteral("date_end"))) {
        slot.end = time(input, QStringLiteral("date_end"), false);
    }
    // The check runs on the merged slot. On an update that sends only date_end, the new end is
    // compared with the stored start. The comparison is on the normalized strings as text.
    if (!slot.end.isEmpty() && !slot.start.isEmpty() && slot.end < slot.start) {
        input.fail(QStringLiteral("date_end"),
                   QStringLiteral("The date end must be a date after or equal to date start."));
    }
    // A capacity that is present but has no value clears the limit to NULL. Otherwise it must be
    // an integer from 0 to kMaxCapacity.
    if (input.present(QStringLiteral("capacity"))) {
        slot.capacity = input.has(QStringLiteral("capacity"))
                            ? std::optional(input.integer(QStringLiteral("capacity"), 0, 0, kMaxCapacity))
                            : std::nullopt;
    }
    // Passing the current value as the default leaves visibility unchanged when the request omits
    // it.
    slot.visible = input.boolean(QStringLiteral("visible"), slot.visible);
}

// The order must match both column lists: the INSERT after event_id, and the UPDATE SET before id.
QVariantList slotValues(const Slot &slot)
{
    return {Database::nullable(slot.name), slot.start, Database::nullable(slot.end),
            slot.capacity ? QVariant(*slot.capacity) : QVariant(), slot.visible};
}

HttpResponse paidOrders(const QString &action)
{
    return Envelope::fail(422, QStringLiteral("A slot with paid orders cannot be %1.").arg(action));
}

// The event id is put first so the values line up with the INSERT's six placeholders.
HttpResponse create(const HttpRequest &request, const EventRef &event, const Database &db)
{
    Validator input(request);
    Slot slot;
    applyChanges(input, slot, true);
    if (!input.passes()) {
        return input.failure();
    }
    QVariantList values{event.eventId};
    values.append(slotValues(slot));
    const qint64 id = db.insert(QStringLiteral("INSERT INTO event_schedule"
                                               " (event_id, name, date_start, date_end, capacity, visible)"
                                               " VALUES (?, ?, ?, ?, ?, ?)"),
                                values);
    // Reading the row back returns the database's own values for has_paid_orders and
    // visibility_unset instead of assuming them.
    return Envelope::ok(slotJson(*db.one(kSelectSlot + QStringLiteral(" WHERE id = ?"), {id})), 201,
                        QStringLiteral("Slot added"));
}

HttpResponse update(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findSlot(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    // A slot with paid orders cannot be changed at all, even a field unrelated to the orders.
    if (row->value(QStringLiteral("has_paid_orders")).toBool()) {
        return paidOrders(QStringLiteral("changed"));
    }
    // A NULL date_end becomes an empty string here. That keeps the order check in applyChanges
    // from running against a missing end.
    Slot slot{row->value(QStringLiteral("name")).toString(),
              row->value(QStringLiteral("date_start")).toString(),
              row->value(QStringLiteral("date_end")).toString(), std::nullopt,
              row->value(QStringLiteral("visible")).toBool()};
    if (!row->isNull(QStringLiteral("capacity"))) {
        slot.capacity = row->value(QStringLiteral("capacity")).toLongLong();
    }
    Validator input(request);
    applyChanges(input, slot, false);
    if (!input.passes()) {
        return input.failure();
    }
    const qint64 id = row->value(QStringLiteral("id")).toLongLong();
    QVariantList values = slotValues(slot);
    values.append(id);
    db.update(QStringLiteral("UPDATE event_schedule SET name = ?, date_start = ?, date_end = ?, capacity = ?,"
                             " visible = ? WHERE id = ?"),
              values);
    // Only an explicit visible value removes the marker row, after which slotJson starts reporting
    // visible.
    if (input.has(QStringLiteral("visible"))) {
        db.update(QStringLiteral("DELETE FROM event_schedule_visibility_unset WHERE slot_id = ?"), {id});
    }
    return Envelope::ok(slotJson(*db.one(kSelectSlot + QStringLiteral(" WHERE id = ?"), {id})), 200,
                        QStringLiteral("Slot updated"));
}

HttpResponse slotList(const HttpRequest &, const EventRef &event, const Database &db)
{
    // Slots are listed by start time, with id breaking ties so slots that share a start keep a
    // stable order.
    return Envelope::ok(db.all(kSelectSlot + QStringLiteral(" WHERE event_id = ? ORDER BY date_start, id"),
                               {event.eventId}, slotJson));
}

HttpResponse remove(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<QSqlRecord> row = findSlot(db, event.eventId, request);
    if (!row) {
        return Envelope::notFound();
    }
    if (row->value(QStringLiteral("has_paid_orders")).toBool()) {
        return paidOrders(QStringLiteral("deleted"));
    }
    // The paid-orders check above runs first, so only slots without paid orders reach this delete.
    db.update(QStringLiteral("DELETE FROM event_schedule WHERE id = ?"), {row->value(QStringLiteral("id"))});
    return Envelope::ok(QJsonValue(), 200, QStringLiteral("Slot deleted"));
}

} // namespace

// {calendarId} in the single-slot path is the parameter findSlot reads.
void addScheduleRoutes(Router &router, const EventServices &services)
{
    const QString list = QStringLiteral("/events/{uuid}/schedule");
    const QString one = list + QStringLiteral("/{calendarId}");
    addEventRoute(router, services, QStringLiteral("GET"), list, &slotList);
    addEventRoute(router, services, QStringLiteral("POST"), list, &create);
    addEventRoute(router, services, QStringLiteral("PUT"), one, &update);
    addEventRoute(router, services, QStringLiteral("DELETE"), one, &remove);
}
