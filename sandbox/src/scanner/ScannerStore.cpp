/*
 * Reads and writes the scanner's tables: ticket lookup by code, check-ins and their undo, the scan
 * log, nonces of synced uploads, and the figures and manifest a door device shows. findTicket
 * turns one joined row into a ScannedTicket, judge decides a result from the selected event, the
 * order's state and any active check-in, and checkIn, log and rememberSynced record the outcome;
 * the routes call them in that order inside their own transaction. A check-in counts as active
 * while its reverted_at is null, and judge, stats and the manifest all go by that. The manifest is
 * written by hand into one byte array.
 */
#include "scanner/ScannerStore.h"

#include "db/Database.h"
#include "events/EventStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace {

// Inner join on events, so every found ticket has an event and its organizer; left joins keep
// tickets that have no order or no slot.
const QString kSelectTicket = QStringLiteral(
    "SELECT t.id, t.event_id, t.code, t.category_name, t.price, t.currency_code, t.calendar_id,"
    " s.date_start AS calendar_starts_at, e.uuid AS event_uuid, e.name AS event_name,"
    " o.id AS order_id, o.signature, o.number, o.status_id, o.is_refunded,"
    " o.buyer_name, o.buyer_email, o.buyer_phone"
    " FROM tickets t JOIN events e ON e.id = t.event_id"
    " LEFT JOIN orders o ON o.id = t.order_id"
    " LEFT JOIN event_schedule s ON s.id = t.calendar_id");

// Tickets that admit someone; refunded and unpaid ones do not count as sold.
const QString kAdmits = QStringLiteral(" AND (o.id IS NULL OR (o.status_id = 2 AND o.is_refunded = 0))");

// A null column becomes an empty string, not JSON null.
QString textOf(const QSqlRecord &row, const QString &field)
{
    return row.value(field).toString();
}

// Null stays JSON null; any other value is sent as a double.
QJsonValue nullableNumber(const QVariant &value)
{
    return value.isNull() ? QJsonValue() : QJsonValue(value.toDouble());
}

void appendString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            // High nibble first, then low nibble.
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Null becomes the JSON literal null; anything else is written as a quoted, escaped string.
void appendText(QByteArray &out, const QVariant &value)
{
    if (value.isNull()) {
        out += "null";
    } else {
        appendString(out, value.toString());
    }
}

void appendInteger(QByteArray &out, const QVariant &value)
{
    out += value.isNull() ? QByteArray("null") : QByteArray::number(value.toLongLong());
}

void appendNumber(QByteArray &out, const QVariant &value)
{
    // Shortest form that reads back to the same double, so 12.5 is written as 12.5 and 20.0 as 20.
    out += value.isNull() ? QByteArray("null")
                          : QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// {"id": column, "<field>": the next column}, or null when the id column is null.
void appendIdAndText(QByteArray &out, const QSqlQuery &query, int idColumn, const char *field)
{
    // Only the id column decides null; a null text beside a present id is written inside the
    // object, e.g. {"id":7,"checked_in_at":null}.
    if (query.isNull(idColumn)) {
        out += "null";
        return;
    }
    out += "{\"id\":";
    appendInteger(out, query.value(idColumn));
    out += ",\"";
    out += field;
    out += "\":";
    appendText(out, query.value(idColumn + 1));
    out += '}';
}

// Null stays JSON null; any other value is sent as a 64-bit integer.
QJsonValue nullableId(const QVariant &value)
{
    return value.isNull() ? QJsonValue() : QJsonValue(value.toLongLong());
}

} // namespace

bool ScannedTicket::refunded() const
{
    // Only a ticket with an order can be refunded: either the order's refund flag is set or its
    // status is Refunded or Cancelled.
    return hasOrder &&
           (isRefunded || statusId == OrderStatus::Refunded || statusId == OrderStatus::Cancelled);
}

QString nowStored()
{
    return storedTime(QDateTime::currentDateTimeUtc());
}

ScannerStore::ScannerStore(const Database &db)
    : m_db(db)
{}

// ORDER BY t.event_id = ? DESC puts a ticket of the preferred event first when one code exists in
// several of the organizer's events, then the lowest ticket id. With the code in events 3 and 5
// and preferred id 5, event 5's ticket wins; otherwise the lower ticket id does.
std::optional<ScannedTicket> ScannerStore::findTicket(qint64 organizerId, const QString &code,
                                                      qint64 preferredEventId) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(kSelectTicket + QStringLiteral(" WHERE t.code = ? AND e.organizer_id = ?"
                                                " ORDER BY t.event_id = ? DESC, t.id LIMIT 1"),
                 {code, organizerId, preferredEventId});
    if (!row) {
        return std::nullopt;
    }
    ScannedTicket found;
    found.id = row->value(QStringLiteral("id")).toLongLong();
    found.eventId = row->value(QStringLiteral("event_id")).toLongLong();
    found.ticket = {{QStringLiteral("id"), found.id},
                    {QStringLiteral("code"), textOf(*row, QStringLiteral("code"))},
                    {QStringLiteral("category_name"), Database::json(*row, QStringLiteral("category_name"))},
                    {QStringLiteral("price"), nullableNumber(row->value(QStringLiteral("price")))},
                    {QStringLiteral("currency_code"), Database::json(*row, QStringLiteral("currency_code"))}};
    // Without an order, statusId, isRefunded and order keep their defaults.
    found.hasOrder = !row->isNull(QStringLiteral("order_id"));
    if (found.hasOrder) {
        found.statusId = row->value(QStringLiteral("status_id")).toLongLong();
        found.isRefunded = row->value(QStringLiteral("is_refunded")).toBool();
        found.order = QJsonObject{
            {QStringLiteral("signature"), textOf(*row, QStringLiteral("signature"))},
            {QStringLiteral("number"), row->value(QStringLiteral("number")).toLongLong()},
            {QStringLiteral("status_id"), found.statusId},
            {QStringLiteral("buyer"),
             QJsonObject{{QStringLiteral("name"), textOf(*row, QStringLiteral("buyer_name"))},
                         {QStringLiteral("email"), textOf(*row, QStringLiteral("buyer_email"))},
                         {QStringLiteral("phone"), textOf(*row, QStringLiteral("buyer_phone"))}}}};
    }
    // Filled for every ticket; calendar_id and calendar_starts_at are null when the ticket has no
    // slot.
    found.event = {
        {QStringLiteral("uuid"), textOf(*row, QStringLiteral("event_uuid"))},
        {QStringLiteral("name"), Database::json(*row, QStringLiteral("event_name"))},
        {QStringLiteral("calendar_id"), Database::json(*row, QStringLiteral("calendar_id"))},
        {QStringLiteral("calendar_starts_at"), Database::json(*row, QStringLiteral("calendar_starts_at"))}};
    return found;
}

// Order of checks decides the answer: a refunded ticket of another event reports WrongEvent, and
// an unpaid ticket reports NotFound before any check-in is looked at.
QString ScannerStore::judge(const ScannedTicket &ticket, std::optional<qint64> selectedEventId) const
{
    if (selectedEventId && *selectedEventId != ticket.eventId) {
        return ScanResult::WrongEvent;
    }
    if (ticket.refunded()) {
        return ScanResult::Refunded;
    }
    if (ticket.unpaid()) {
        return ScanResult::NotFound;
    }
    if (!activeCheckin(ticket.id).isNull()) {
        return ScanResult::AlreadyCheckedIn;
    }
    return ScanResult::Success;
}

// Null when the ticket has no unreverted check-in; otherwise the id and time of one such row.
QJsonValue ScannerStore::activeCheckin(qint64 ticketId) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT id, checked_in_at FROM checkins WHERE ticket_id = ? AND reverted_at IS NULL"),
        {ticketId});
    if (!row) {
        return QJsonValue();
    }
    return QJsonObject{{QStringLiteral("id"), row->value(0).toLongLong()},
                       {QStringLiteral("checked_in_at"), row->value(1).toString()}};
}

// Every check-in of the ticket, reverted ones included, oldest first with id breaking ties.
QJsonArray ScannerStore::checkins(qint64 ticketId) const
{
    return m_db.all(
        QStringLiteral("SELECT id, checked_in_at, source, reverted_at FROM checkins"
                       " WHERE ticket_id = ? ORDER BY checked_in_at, id"),
        {ticketId}, [](const QSqlRecord &row) {
            return QJsonObject{
                {QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
                {QStringLiteral("checked_in_at"), textOf(row, QStringLiteral("checked_in_at"))},
                {QStringLiteral("source"), textOf(row, QStringLiteral("source"))},
                {QStringLiteral("reverted_at"), Database::json(row, QStringLiteral("reverted_at"))}};
        });
}

// Inserts without looking for an active check-in; callers run judge first. at is stored exactly as
// given.
QJsonObject ScannerStore::checkIn(qint64 ticketId, const QString &at, const QString &source) const
{
    const qint64 id = m_db.insert(
        QStringLiteral("INSERT INTO checkins (ticket_id, checked_in_at, source) VALUES (?, ?, ?)"),
        {ticketId, at, source});
    return {{QStringLiteral("id"), id}, {QStringLiteral("checked_in_at"), at}};
}

// Marks the row reverted instead of deleting it, so it stays in the ticket's list and judge lets
// the ticket in again. A check-in that is already reverted or belongs to another organizer changes
// no row and gives nullopt.
std::optional<QJsonObject> ScannerStore::revert(qint64 organizerId, qint64 checkinId) const
{
    const QString now = nowStored();
    const int changed = m_db.update(
        QStringLiteral("UPDATE checkins SET reverted_at = ? WHERE id = ? AND reverted_at IS NULL"
                       " AND ticket_id IN (SELECT t.id FROM tickets t JOIN events e ON e.id = t.event_id"
                       " WHERE e.organizer_id = ?)"),
        {now, checkinId, organizerId});
    if (changed == 0) {
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("id"), checkinId}, {QStringLiteral("reverted_at"), now}};
}

void ScannerStore::log(const ScanLogEntry &entry) const
{
    // event_id and ticket_id come from the ticket and are null for unknown codes;
    // selected_event_id is stored apart from them.
    m_db.insert(
        QStringLiteral("INSERT INTO ticket_scans (organizer_id, event_id, selected_event_id, ticket_id,"
                       " code, result, source, scanned_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {entry.organizerId, entry.ticket ? QVariant(entry.ticket->eventId) : QVariant(),
         entry.selectedEventId ? QVariant(*entry.selectedEventId) : QVariant(),
         entry.ticket ? QVariant(entry.ticket->id) : QVariant(), entry.code, entry.result, entry.source,
         entry.scannedAt});
}

// Newest scans first, at most limit rows; the limit is bound as the last value.
QJsonArray ScannerStore::history(qint64 organizerId, std::optional<qint64> eventId, int limit) const
{
    // Only constant fragments are joined; the values are bound.
    QString where = QStringLiteral(" WHERE l.organizer_id = ?");
    QVariantList values{organizerId};
    if (eventId) {
        // A scan belongs to the event it was made for; without one, to the ticket's event.
        where += QStringLiteral(" AND COALESCE(l.selected_event_id, l.event_id) = ?");
        values.append(*eventId);
    }
    values.append(limit);
    // The shown event prefers the ticket's own event, while the filter below prefers the selected
    // one, so a WrongEvent scan made at event A for a ticket of B is listed under A but shows B.
    return m_db.all(
        QStringLiteral("SELECT l.id, l.result, l.scanned_at, l.code, o.buyer_name, o.number,"
                       " e.id AS event_id, e.uuid AS event_uuid, e.name AS event_name"
                       " FROM ticket_scans l"
                       " LEFT JOIN tickets t ON t.id = l.ticket_id"
                       " LEFT JOIN orders o ON o.id = t.order_id"
                       " LEFT JOIN events e ON e.id = COALESCE(l.event_id, l.selected_event_id)") +
            where + QStringLiteral(" ORDER BY l.scanned_at DESC, l.id DESC LIMIT ?"),
        values, [](const QSqlRecord &row) {
            QJsonValue event;
            // event is null only when the scan had neither a ticket nor a selected event.
            if (!row.isNull(QStringLiteral("event_id"))) {
                event =
                    QJsonObject{{QStringLiteral("uuid"), textOf(row, QStringLiteral("event_uuid"))},
                                {QStringLiteral("name"), Database::json(row, QStringLiteral("event_name"))}};
            }
            return QJsonObject{
                {QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
                {QStringLiteral("result"), textOf(row, QStringLiteral("result"))},
                {QStringLiteral("scanned_at"), textOf(row, QStringLiteral("scanned_at"))},
                {QStringLiteral("code"), textOf(row, QStringLiteral("code"))},
                {QStringLiteral("buyer_name"), textOf(row, QStringLiteral("buyer_name"))},
                {QStringLiteral("order_number"), Database::json(row, QStringLiteral("number"))},
                {QStringLiteral("event"), event}};
        });
}

// COUNT(*) counts the tickets that admit someone, and COUNT(c.id) those among them with an
// unreverted check-in.
QJsonObject ScannerStore::stats(qint64 eventId, std::optional<qint64> calendarId) const
{
    QString sql = QStringLiteral("SELECT COUNT(*), COUNT(c.id) FROM tickets t"
                                 " LEFT JOIN orders o ON o.id = t.order_id"
                                 " LEFT JOIN checkins c ON c.ticket_id = t.id AND c.reverted_at IS NULL"
                                 " WHERE t.event_id = ?") +
                  kAdmits;
    QVariantList values{eventId};
    if (calendarId) {
        sql += QStringLiteral(" AND t.calendar_id = ?");
        values.append(*calendarId);
    }
    const std::optional<QSqlRecord> row = m_db.one(sql, values);
    const qint64 total = row->value(0).toLongLong();
    const qint64 entered = row->value(1).toLongLong();
    // One decimal place: 1 entered of 3 gives round(333.3) / 10 = 33.3, and 0 tickets gives 0.
    const double percent = total > 0 ? std::round(double(entered) * 1000.0 / double(total)) / 10.0 : 0.0;
    return {{QStringLiteral("entered_count"), entered},
            {QStringLiteral("tickets_total"), total},
            {QStringLiteral("percent"), percent}};
}

QByteArray ScannerStore::manifestJson(qint64 eventId) const
{
    // One pass over one joined query: an event may have a hundred thousand tickets.
    QSqlQuery query = m_db.prepare(QStringLiteral(
        "SELECT t.id, t.code, t.category_name, t.price, t.currency_code,"
        " o.id, o.is_refunded, o.status_id, o.signature, o.number, o.buyer_name, o.buyer_email,"
        " c.id, c.checked_in_at, s.id, s.date_start"
        " FROM tickets t"
        " LEFT JOIN orders o ON o.id = t.order_id"
        " LEFT JOIN checkins c ON c.ticket_id = t.id AND c.reverted_at IS NULL"
        " LEFT JOIN event_schedule s ON s.id = t.calendar_id"
        " WHERE t.event_id = ? ORDER BY t.id"));
    // Forward-only lets the driver drop rows once read, which matters for a result this large.
    query.setForwardOnly(true);
    Database::execute(query, {eventId});

    // The event summary and stats are small, so they go through QJsonDocument; only the tickets
    // are written by hand.
    const QJsonObject event = eventSummary(eventId);
    QByteArray out = "{\"event\":" + QJsonDocument(event).toJson(QJsonDocument::Compact) +
                     ",\"synced_at\":\"" + nowStored().toLatin1() + "\",\"stats\":" +
                     QJsonDocument(stats(eventId, std::nullopt)).toJson(QJsonDocument::Compact) +
                     ",\"tickets\":[";
    // Written by hand: a QJsonObject per ticket takes seconds at this size.
    bool first = true;
    while (query.next()) {
        // Every object but the first gets a leading comma.
        out += first ? "{\"id\":" : ",{\"id\":";
        first = false;
        appendInteger(out, query.value(0));
        out += ",\"code\":";
        appendText(out, query.value(1));
        out += ",\"category_name\":";
        appendText(out, query.value(2));
        out += ",\"price\":";
        appendNumber(out, query.value(3));
        out += ",\"currency_code\":";
        appendText(out, query.value(4));
        out += ",\"order\":";
        // Column 5 is the order id; order is null when the ticket has none.
        if (query.isNull(5)) {
            out += "null";
        } else {
            out += query.value(6).toBool() ? "{\"is_refunded\":true" : "{\"is_refunded\":false";
            out += ",\"status_id\":";
            appendInteger(out, query.value(7));
            out += ",\"signature\":";
            appendText(out, query.value(8));
            out += ",\"number\":";
            appendInteger(out, query.value(9));
            out += ",\"buyer\":{\"name\":";
            // Buyer name and email go through toString, so a null becomes "" rather than null,
            // unlike the other text fields.
            appendString(out, query.value(10).toString());
            out += ",\"email\":";
            appendString(out, query.value(11).toString());
            out += "}}";
        }
        out += ",\"checkin\":";
        // Columns 12 and 13 are the active check-in's id and time, 14 and 15 the slot's id and
        // start.
        appendIdAndText(out, query, 12, "checked_in_at");
        out += ",\"calendar\":";
        appendIdAndText(out, query, 14, "date_start");
        out += '}';
    }
    out += "]}";
    return out;
}

QJsonArray ScannerStore::scannerEvents(qint64 organizerId) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Midnight UTC of today, in stored form.
    const QString today = storedTime(QDateTime(now.date(), QTime(0, 0), Qt::UTC));
    // The next slot starts today or later, or is still running.
    return m_db.all(
        QStringLiteral("SELECT uuid, name, next_id, next_start FROM ("
                       " SELECT e.id, e.uuid, e.name,"
                       " (SELECT s.id FROM event_schedule s WHERE s.event_id = e.id"
                       "  AND (s.date_start >= ? OR COALESCE(s.date_end, s.date_start) > ?)"
                       "  ORDER BY s.date_start, s.id LIMIT 1) AS next_id,"
                       " (SELECT MIN(s.date_start) FROM event_schedule s WHERE s.event_id = e.id"
                       "  AND (s.date_start >= ? OR COALESCE(s.date_end, s.date_start) > ?)) AS next_start"
                       " FROM events e"
                       " WHERE e.organizer_id = ? AND e.is_published = 1 AND e.is_archived = 0)"
                       " WHERE next_id IS NOT NULL ORDER BY next_start, id"),
        {today, storedTime(now), today, storedTime(now), organizerId}, [](const QSqlRecord &row) {
            return QJsonObject{
                {QStringLiteral("uuid"), textOf(row, QStringLiteral("uuid"))},
                {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
                {QStringLiteral("next_calendar"),
                 QJsonObject{{QStringLiteral("id"), nullableId(row.value(QStringLiteral("next_id")))},
                             {QStringLiteral("date_start"), textOf(row, QStringLiteral("next_start"))}}}};
        });
}

// An unknown event id gives an empty object.
QJsonObject ScannerStore::eventSummary(qint64 eventId) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(QStringLiteral("SELECT uuid, name FROM events WHERE id = ?"), {eventId});
    if (!row) {
        return {};
    }
    return {{QStringLiteral("uuid"), textOf(*row, QStringLiteral("uuid"))},
            {QStringLiteral("name"), Database::json(*row, QStringLiteral("name"))}};
}

// Nonces are kept per event, so the same nonce sent for another event is judged anew.
std::optional<QString> ScannerStore::syncedResult(qint64 eventId, const QString &nonce) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT result FROM checkin_sync_nonces WHERE event_id = ? AND client_nonce = ?"),
        {eventId, nonce});
    return row ? std::optional(row->value(0).toString()) : std::nullopt;
}

// created_at records when the result was stored, not when the scan happened.
void ScannerStore::rememberSynced(qint64 eventId, const QString &nonce, const QString &code,
                                  const QString &result) const
{
    m_db.insert(QStringLiteral("INSERT INTO checkin_sync_nonces (event_id, client_nonce, ticket_code, result,"
                               " created_at) VALUES (?, ?, ?, ?, ?)"),
                {eventId, nonce, code, result, nowStored()});
}
