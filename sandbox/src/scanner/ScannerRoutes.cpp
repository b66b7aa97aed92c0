/*
 * Turns the door scanner's HTTP requests into calls on ScannerStore and answers them as JSON. A
 * live scan validates the code and the optional event, looks up the ticket, then judges, checks
 * in, logs and gathers figures inside one db.transaction call. Offline devices upload batches to
 * sync, where each entry is first looked up by its client nonce and otherwise judged the same way.
 * Undo, history, per-event stats and the manifest are thin reads or updates over the same store.
 * addScannerRoutes wires the organizer-guarded and per-event handlers, and addScannerControlRoutes
 * adds the sandbox route that builds a large event.
 */
#include "scanner/ScannerRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "auth/AuthGuard.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/Router.h"
#include "scanner/ScannerDemoData.h"
#include "scanner/ScannerStore.h"

#include <QDateTime>
#include <QHash>

namespace {

// Longest accepted qrcode for a live scan; sync does not reject longer codes but cuts them to this
// length before logging.
constexpr qsizetype kMaxCode = 255;
// Longest client_nonce a sync entry may carry; a longer one fails validation for the whole batch.
constexpr qsizetype kMaxNonce = 64;
// History size when limit is missing or not an integer.
constexpr int kDefaultHistory = 50;
// Upper bound for the history limit; requested values are clamped into 1..kMaxHistory.
constexpr int kMaxHistory = 200;
// Device clocks drift; an entry further ahead than this waits for a later upload.
constexpr qint64 kFutureToleranceSecs = 5 * 60;
// Ticket count for large-event when none is given, passed to Validator::integer along with the
// bounds 1 and kMaxLargeEvent.
constexpr qint64 kDefaultLargeEvent = 100'000;
constexpr qint64 kMaxLargeEvent = 200'000;

// Scan answers carry `result` next to the envelope's fields, also when they fail.
HttpResponse scanAnswer(int status, const QString &result, const QString &message, const QJsonValue &data)
{
    // success is true only for Success, so an already-checked-in ticket gets status 200 but
    // success false.
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("success"), result == ScanResult::Success},
                                                  {QStringLiteral("result"), result},
                                                  {QStringLiteral("message"), message},
                                                  {QStringLiteral("data"), data}});
}

// Maps a judged result to the HTTP status and message of the scan answer.
std::pair<int, QString> statusAndMessage(const QString &result)
{
    if (result == ScanResult::Success) {
        return {200, QStringLiteral("Ticket checked in")};
    }
    if (result == ScanResult::AlreadyCheckedIn) {
        return {200, QStringLiteral("Ticket already checked in")};
    }
    // A ticket of another event is answered 404, the same status as an unknown code, while
    // refunded and unpaid orders get 422.
    if (result == ScanResult::WrongEvent) {
        return {404, QStringLiteral("Ticket belongs to another event")};
    }
    if (result == ScanResult::Refunded) {
        return {422, QStringLiteral("Order has been refunded")};
    }
    return {422, QStringLiteral("Order is not paid")}; // a found ticket is only "not found" when unpaid
}

HttpResponse scan(const HttpRequest &request, qint64 organizerId, const EventStore &events)
{
    Validator input(request);
    const QString code = input.text(QStringLiteral("qrcode"));
    // The error is recorded but validation goes on, so a bad event_uuid is reported in the same
    // failure.
    if (code.size() > kMaxCode) {
        input.fail(QStringLiteral("qrcode"),
                   QStringLiteral("The qrcode must not be greater than %1 characters.").arg(kMaxCode));
    }
    const QString eventUuid = input.optionalText(QStringLiteral("event_uuid"));
    std::optional<qint64> selected;
    // idOf is asked with the organizer id, so the uuid of another organizer's event fails just
    // like an unknown one.
    if (!eventUuid.isEmpty()) {
        selected = events.idOf(organizerId, eventUuid);
        if (!selected) {
            input.fail(QStringLiteral("event_uuid"), QStringLiteral("The selected event uuid is invalid."));
        }
    }
    if (!input.passes()) {
        return input.failure();
    }

    const Database &db = events.db();
    const ScannerStore store(db);
    // One timestamp is used for both the log row and the check-in, so the two match.
    const QString now = nowStored();
    ScanLogEntry entry{.organizerId = organizerId,
                       .code = code,
                       .result = ScanResult::NotFound,
                       .source = QStringLiteral("scan"),
                       .scannedAt = now,
                       .selectedEventId = selected};
    // Without a selected event, 0 is passed as the preferred event id.
    const std::optional<ScannedTicket> ticket = store.findTicket(organizerId, code, selected.value_or(0));
    if (!ticket) {
        // Unknown codes are still logged, with no ticket, before the 404 answer.
        store.log(entry);
        return scanAnswer(404, ScanResult::NotFound, QStringLiteral("Ticket not found"), QJsonValue());
    }

    QString result;
    QJsonObject data;
    db.transaction([&] {
        result = store.judge(*ticket, selected);
        // Read before checkIn, so previous_check_ins lists only earlier check-ins, reverted ones
        // included, and not the one made by this scan.
        const QJsonArray previous = store.checkins(ticket->id);
        QJsonValue checkin;
        if (result == ScanResult::Success) {
            checkin = store.checkIn(ticket->id, now, QStringLiteral("scan"));
        } else if (result == ScanResult::AlreadyCheckedIn) {
            // For a repeat scan, the door is shown the unreverted check-in that blocked this one.
            checkin = store.activeCheckin(ticket->id);
        }
        entry.result = result;
        // Points into the optional declared above, which outlives the lambda and the log call.
        entry.ticket = &*ticket;
        store.log(entry);
        // expected_event is filled only when a selected event differs from the ticket's own event;
        // otherwise it is null.
        const bool otherEvent = selected && *selected != ticket->eventId;
        data = {{QStringLiteral("ticket"), ticket->ticket},
                {QStringLiteral("order"), ticket->order},
                {QStringLiteral("event"), ticket->event},
                {QStringLiteral("expected_event"),
                 otherEvent ? QJsonValue(store.eventSummary(*selected)) : QJsonValue()},
                {QStringLiteral("checkin"), checkin},
                {QStringLiteral("previous_check_ins"), previous},
                // What the door shows: the selected event's figures, else the ticket's.
                {QStringLiteral("stats"), store.stats(selected.value_or(ticket->eventId), std::nullopt)}};
    });
    // result was set inside the transaction lambda; it is read here to choose the status.
    const auto [status, message] = statusAndMessage(result);
    return scanAnswer(status, result, message, data);
}

// A missing or unparsable id, a check-in of another organizer and one that is already reverted all
// give the same 404.
HttpResponse revert(const HttpRequest &request, qint64 organizerId, const Database &db)
{
    const std::optional<qint64> id = idParam(request, QStringLiteral("id"));
    const std::optional<QJsonObject> reverted = id ? ScannerStore(db).revert(organizerId, *id) : std::nullopt;
    if (!reverted) {
        return Envelope::notFound();
    }
    return Envelope::ok(*reverted, 200, QStringLiteral("Check-in cancelled"));
}

HttpResponse history(const HttpRequest &request, qint64 organizerId, const EventStore &events)
{
    std::optional<qint64> eventId;
    // An unknown or foreign event uuid gives 404 rather than a validation error, unlike the scan
    // route.
    const QString eventUuid = request.queryValue(u"event_uuid").trimmed();
    if (!eventUuid.isEmpty()) {
        eventId = events.idOf(organizerId, eventUuid);
        if (!eventId) {
            return Envelope::notFound();
        }
    }
    bool ok = false;
    const int asked = request.queryValue(u"limit").toInt(&ok);
    // For example limit=500 gives 200, limit=0 gives 1, and limit=abc or no limit gives 50.
    const int limit = ok ? std::clamp(asked, 1, kMaxHistory) : kDefaultHistory;
    return Envelope::ok(QJsonObject{
        {QStringLiteral("history"), ScannerStore(events.db()).history(organizerId, eventId, limit)}});
}

// calendar_id must be a positive integer and name a slot of this event; "abc" or "0" fails
// validation, and a slot of another event gives 404.
HttpResponse checkinStats(const HttpRequest &request, const EventRef &event, const Database &db)
{
    std::optional<qint64> calendarId;
    const QString calendar = request.queryValue(u"calendar_id").trimmed();
    if (!calendar.isEmpty()) {
        bool ok = false;
        calendarId = calendar.toLongLong(&ok);
        if (!ok || *calendarId <= 0) {
            // A validator over an empty object is built only to produce the standard failure
            // answer for this one field.
            Validator input(QJsonObject{});
            input.fail(QStringLiteral("calendar_id"), QStringLiteral("The calendar id must be an integer."));
            return input.failure();
        }
        if (!db.one(QStringLiteral("SELECT 1 FROM event_schedule WHERE id = ? AND event_id = ?"),
                    {*calendarId, event.eventId})) {
            return Envelope::notFound();
        }
    }
    return Envelope::ok(ScannerStore(db).stats(event.eventId, calendarId));
}

HttpResponse manifest(const HttpRequest &, const EventRef &event, const Database &db)
{
    // The envelope around text the store already wrote, rather than a parsed copy of it.
    HttpResponse response;
    response.body = "{\"success\":true,\"data\":" + ScannerStore(db).manifestJson(event.eventId) + '}';
    return response;
}

// One uploaded check-in after validation; fields are trimmed, and they may be empty when their
// check failed.
struct SyncEntry {
    QString nonce;
    QString code;
    QString scannedAt;
};

// A string, a null or a missing field passes the type check; null and missing then fail as
// required. Any other type fails as "must be a string" and yields an empty text, e.g. a number
// under key "checkins.2.ticket_code".
QString entryText(Validator &input, const QJsonObject &item, const QString &prefix, const QString &field)
{
    const QString key = prefix + field;
    const QJsonValue value = item.value(field);
    if (!value.isString() && !value.isNull() && !value.isUndefined()) {
        input.fail(key, QStringLiteral("The %1 must be a string.").arg(key));
        return {};
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        input.fail(key, QStringLiteral("The %1 field is required.").arg(key));
    }
    return text;
}

// Collects every error before the caller checks passes(). Items that are not objects are skipped;
// items with bad fields are still appended, but the caller returns the failure before using them.
QList<SyncEntry> syncEntries(Validator &input)
{
    const QJsonValue list = input.input().value(QStringLiteral("checkins"));
    if (list.isUndefined() || list.isNull()) {
        input.fail(QStringLiteral("checkins"), QStringLiteral("The checkins field is required."));
        return {};
    }
    if (!list.isArray()) {
        input.fail(QStringLiteral("checkins"), QStringLiteral("The checkins must be an array."));
        return {};
    }
    const QJsonArray items = list.toArray();
    QList<SyncEntry> entries;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Keys carry the item index, so an error names the offending entry, e.g.
        // "checkins.0.scanned_at".
        const QString prefix = QStringLiteral("checkins.%1.").arg(i);
        if (!items[i].isObject()) {
            const QString key = QStringLiteral("checkins.%1").arg(i);
            input.fail(key, QStringLiteral("The %1 must be an object.").arg(key));
            continue;
        }
        const QJsonObject item = items[i].toObject();
        SyncEntry entry{entryText(input, item, prefix, QStringLiteral("client_nonce")),
                        entryText(input, item, prefix, QStringLiteral("ticket_code")),
                        entryText(input, item, prefix, QStringLiteral("scanned_at"))};
        if (entry.nonce.size() > kMaxNonce) {
            input.fail(prefix + QStringLiteral("client_nonce"),
                       QStringLiteral("The %1client_nonce must not be greater than %2 characters.")
                           .arg(prefix)
                           .arg(kMaxNonce));
        }
        entries.append(entry);
    }
    return entries;
}

QString syncOne(const ScannerStore &store, const EventRef &event, const SyncEntry &entry,
                const QDateTime &latest)
{
    // A known nonce returns its stored result at once, with no new judging, check-in or log row,
    // so a resent entry cannot check in twice.
    if (const std::optional<QString> known = store.syncedResult(event.eventId, entry.nonce)) {
        return *known;
    }
    // Not remembered, so the client keeps the entry and a later upload is judged afresh.
    const QString at = normalizedTime(entry.scannedAt);
    if (at.isEmpty() || QDateTime::fromString(at, Qt::ISODate) > latest) {
        return ScanResult::Skipped;
    }
    // The lookup prefers the synced event, but it can still return a ticket of another event of
    // the organizer; judge then answers WrongEvent.
    const std::optional<ScannedTicket> ticket =
        store.findTicket(event.organizerId, entry.code, event.eventId);
    const QString result = ticket ? store.judge(*ticket, event.eventId) : ScanResult::NotFound;
    if (result == ScanResult::Success) {
        // The device's scan time, not the upload time, becomes the check-in time.
        store.checkIn(ticket->id, at, QStringLiteral("sync"));
    }
    store.log({.organizerId = event.organizerId,
               .code = entry.code.left(kMaxCode),
               .result = result,
               .source = QStringLiteral("sync"),
               .scannedAt = at,
               .ticket = ticket ? &*ticket : nullptr,
               .selectedEventId = event.eventId});
    // Every judged result is remembered, NotFound and WrongEvent included, so a resend gets the
    // same answer.
    store.rememberSynced(event.eventId, entry.nonce, entry.code, result);
    return result;
}

HttpResponse sync(const HttpRequest &request, const EventRef &event, const Database &db)
{
    Validator input(request);
    const QList<SyncEntry> entries = syncEntries(input);
    if (!input.passes()) {
        return input.failure();
    }
    const ScannerStore store(db);
    // Computed once per batch: with the five minute tolerance an entry scanned four minutes ahead
    // of now is judged, and one six minutes ahead is Skipped.
    const QDateTime latest = QDateTime::currentDateTimeUtc().addSecs(kFutureToleranceSecs);
    QJsonArray results;
    QHash<QString, qint64> counts;
    // One transaction: a resent batch finds every nonce of the first upload or none of them.
    db.transaction([&] {
        for (const SyncEntry &entry : entries) {
            const QString result = syncOne(store, event, entry, latest);
            // Counts are keyed by result string.
            ++counts[result];
            results.append(QJsonObject{{QStringLiteral("client_nonce"), entry.nonce},
                                       {QStringLiteral("result"), result},
                                       {QStringLiteral("ticket_code"), entry.code}});
        }
    });
    // Success is reported as "applied" and the rest under their own result names; value() gives 0
    // for results that did not occur.
    const QJsonObject summary{{QStringLiteral("applied"), counts.value(ScanResult::Success)},
                              {ScanResult::AlreadyCheckedIn, counts.value(ScanResult::AlreadyCheckedIn)},
                              {ScanResult::Refunded, counts.value(ScanResult::Refunded)},
                              {ScanResult::WrongEvent, counts.value(ScanResult::WrongEvent)},
                              {ScanResult::NotFound, counts.value(ScanResult::NotFound)},
                              {ScanResult::Skipped, counts.value(ScanResult::Skipped)}};
    return Envelope::ok(
        QJsonObject{{QStringLiteral("results"), results}, {QStringLiteral("summary"), summary}});
}

HttpResponse largeEvent(const HttpRequest &request, const Accounts &accounts, const EventStore &events)
{
    Validator input(request);
    // Defaults to kDefaultLargeEvent and must lie within 1..kMaxLargeEvent.
    const qint64 tickets = input.integer(QStringLiteral("tickets"), kDefaultLargeEvent, 1, kMaxLargeEvent);
    QString email = input.optionalText(QStringLiteral("email"));
    // Without an email, a fixed demo account is used.
    if (email.isEmpty()) {
        email = QStringLiteral("demo@tivora.app");
    }
    const std::optional<User> user = accounts.findByEmail(email);
    // The account must exist and belong to an organizer, since the event is created for that
    // organizer.
    if (!user || !user->organizerId) {
        input.fail(QStringLiteral("email"), QStringLiteral("The selected email is invalid."));
    }
    if (!input.passes()) {
        return input.failure();
    }
    // Reached only when user holds an organizer id, because any failure returned above; tickets is
    // at most 200000 and fits in int.
    const LargeEvent made = createLargeEvent(events, *user->organizerId, int(tickets));
    return Envelope::ok(QJsonObject{{QStringLiteral("uuid"), made.uuid},
                                    {QStringLiteral("name"), made.name},
                                    {QStringLiteral("calendar_id"), made.calendarId},
                                    {QStringLiteral("tickets"), made.tickets}},
                        201);
}

} // namespace

void addScannerRoutes(Router &router, const EventServices &services)
{
    const EventStore &events = services.events;
    const Database &db = events.db();
    // Wraps a handler so requireOrganizer supplies the organizer id; services and events are
    // captured by reference and must outlive the router's handlers.
    const auto organizer = [&services](OrganizerHandler handler) {
        return requireOrganizer(services.accounts, services.tokens, std::move(handler));
    };

    router.add(QStringLiteral("POST"), QStringLiteral("/tickets/scan"),
               organizer([&events](const HttpRequest &request, qint64 organizerId) {
                   return scan(request, organizerId, events);
               }));
    // Before /tickets/scan/{id}, which would take "history" for an id.
    router.add(QStringLiteral("GET"), QStringLiteral("/tickets/scan/history"),
               organizer([&events](const HttpRequest &request, qint64 organizerId) {
                   return history(request, organizerId, events);
               }));
    router.add(QStringLiteral("DELETE"), QStringLiteral("/tickets/scan/{id}"),
               organizer([&db](const HttpRequest &request, qint64 organizerId) {
                   return revert(request, organizerId, db);
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/scanner/events"),
               organizer([&db](const HttpRequest &, qint64 organizerId) {
                   return Envelope::ok(
                       QJsonObject{{QStringLiteral("events"), ScannerStore(db).scannerEvents(organizerId)}});
               }));

    // These handlers take an EventRef built from {uuid} instead of an organizer id.
    const QString checkin = QStringLiteral("/events/{uuid}/checkin");
    addEventRoute(router, services, QStringLiteral("GET"), checkin + QStringLiteral("/stats"), &checkinStats);
    addEventRoute(router, services, QStringLiteral("GET"), checkin + QStringLiteral("/manifest"), &manifest);
    addEventRoute(router, services, QStringLiteral("POST"), checkin + QStringLiteral("/sync"), &sync);
}

void addScannerControlRoutes(Router &router, const Accounts &accounts, const EventStore &events)
{
    // Registered under kControlBase without the organizer wrapper; the email in the body picks the
    // organizer.
    router.add(
        QStringLiteral("POST"), kControlBase + QStringLiteral("/scanner/large-event"),
        [&accounts, &events](const HttpRequest &request) { return largeEvent(request, accounts, events); });
}
