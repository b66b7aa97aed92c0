/*
 * Serves an event's participants as a paged JSON list and as a spreadsheet download, and adds
 * sandbox control endpoints on a second router. filterOf builds one WHERE with its bound values
 * from the entered and search query parameters, and both the list and the export use it. generate
 * fills a new published event with many participants in one transaction. One shared ExportPace
 * links the export route with the control endpoint that sets its byte rate.
 */
#include "events/ParticipantRoutes.h"

#include "api/Envelope.h"
#include "api/Pagination.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "events/ParticipantWorkbook.h"
#include "http/BodySource.h"
#include "http/Router.h"
#include "lookups/Currencies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// A participant counts as entered only when all of their tickets are checked in. One with zero
// tickets is never entered.
const QString kEntered = QStringLiteral("(tickets_total > 0 AND tickets_checked_in >= tickets_total)");

// The WHERE text and its values are kept in step: each placeholder added to where gets its value
// appended in the same order.
struct Filter {
    QString where;
    QVariantList values;
};

// Only constant fragments are joined; the search and event go in as values.
Filter filterOf(const HttpRequest &request, qint64 eventId)
{
    Filter filter{QStringLiteral(" WHERE event_id = ?"), {eventId}};
    // Only "yes" and "no" filter. Any other value, or none, leaves the entered state unfiltered.
    const QString entered = request.queryValue(u"entered");
    if (entered == u"yes") {
        filter.where += QStringLiteral(" AND ") + kEntered;
    } else if (entered == u"no") {
        filter.where += QStringLiteral(" AND NOT ") + kEntered;
    }
    // Trimmed and lower-cased, then escaped with the backslash first, so "a_b" becomes the pattern
    // %a\_b% and its underscore matches only itself. search_folded is the lower-cased text that
    // the search is compared with.
    QString search = request.queryValue(u"search").trimmed().toLower();
    if (!search.isEmpty()) {
        search.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        filter.where += QStringLiteral(" AND search_folded LIKE ? ESCAPE '\\'");
        filter.values.append(u'%' + search + u'%');
    }
    return filter;
}

// NULL or text that is not a JSON array gives an empty array.
QJsonValue jsonArrayOf(const QSqlRecord &row, const QString &field)
{
    return QJsonDocument::fromJson(row.value(field).toString().toUtf8()).array();
}

// entered_status is worked out with the same rule as kEntered, so it agrees with the entered
// filter.
QJsonObject participantJson(const QSqlRecord &row)
{
    const qint64 total = row.value(QStringLiteral("tickets_total")).toLongLong();
    const qint64 checkedIn = row.value(QStringLiteral("tickets_checked_in")).toLongLong();
    return {{QStringLiteral("participant_key"), row.value(QStringLiteral("participant_key")).toString()},
            {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
            {QStringLiteral("email"), Database::json(row, QStringLiteral("email"))},
            {QStringLiteral("phone"), Database::json(row, QStringLiteral("phone"))},
            {QStringLiteral("contact_fields"), jsonArrayOf(row, QStringLiteral("contact_fields"))},
            {QStringLiteral("last_order_at"), Database::json(row, QStringLiteral("last_order_at"))},
            {QStringLiteral("orders_count"), row.value(QStringLiteral("orders_count")).toLongLong()},
            {QStringLiteral("tickets_count"), row.value(QStringLiteral("tickets_count")).toLongLong()},
            {QStringLiteral("tickets_total"), total},
            {QStringLiteral("tickets_checked_in"), checkedIn},
            {QStringLiteral("entered_status"),
             total > 0 && checkedIn >= total ? QStringLiteral("entered") : QStringLiteral("not_entered")},
            {QStringLiteral("custom_answers"), jsonArrayOf(row, QStringLiteral("custom_answers"))}};
}

qint64 countOf(const Database &db, const QString &where, const QVariantList &values)
{
    return db.one(QStringLiteral("SELECT COUNT(*) FROM participants") + where, values)->value(0).toLongLong();
}

// The page is ordered by the latest order first, with id as a tie-break. The counts object and the
// event name cover the whole event, whatever the filter, while the total passed to paginated is
// the count that matches the filter. For example, with 10 participants, 4 of them entered, and
// entered=no, the items total is 6 and counts shows 10, 4 and 6.
HttpResponse list(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const Filter filter = filterOf(request, event.eventId);
    const PageRequest page = PageRequest::from(request);
    QVariantList values = filter.values;
    values.append({page.perPage, qint64(page.offset())});
    QSqlQuery query = db.run(QStringLiteral("SELECT * FROM participants") + filter.where +
                                 QStringLiteral(" ORDER BY last_order_at DESC, id DESC LIMIT ? OFFSET ?"),
                             values);
    QJsonArray items;
    while (query.next()) {
        items.append(participantJson(query.record()));
    }
    const QString eventOnly = QStringLiteral(" WHERE event_id = ?");
    const qint64 all = countOf(db, eventOnly, {event.eventId});
    const qint64 entered = countOf(db, eventOnly + QStringLiteral(" AND ") + kEntered, {event.eventId});
    const std::optional<QSqlRecord> name =
        db.one(QStringLiteral("SELECT name FROM events WHERE id = ?"), {event.eventId});
    const QJsonObject extra{
        {QStringLiteral("counts"), QJsonObject{{QStringLiteral("total"), all},
                                               {QStringLiteral("entered"), entered},
                                               {QStringLiteral("not_entered"), all - entered}}},
        {QStringLiteral("event"),
         QJsonObject{{QStringLiteral("name"), Database::json(*name, QStringLiteral("name"))}}}};
    return paginated(request, items, countOf(db, filter.where, filter.values), extra);
}

// How the export goes out; tests make it slow to follow its progress.
struct ExportPace {
    // Zero is the starting value and is passed to the response's delivery rate as it is.
    qint64 bytesPerSecond = 0;
};

// Uses the same filter and order as the list but no paging. The first row holds the headers, and
// each participant adds eight cells in the same order; a null value becomes an empty QVariant.
HttpResponse exportWorkbook(const HttpRequest &request, const EventRef &event, const Database &db,
                            const ExportPace &pace)
{
    const Filter filter = filterOf(request, event.eventId);
    QSqlQuery query = db.run(QStringLiteral("SELECT * FROM participants") + filter.where +
                                 QStringLiteral(" ORDER BY last_order_at DESC, id DESC"),
                             filter.values);
    QList<QVariantList> rows{{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                              QStringLiteral("Orders"), QStringLiteral("Tickets"),
                              QStringLiteral("Checked in"), QStringLiteral("Status"),
                              QStringLiteral("Last order")}};
    while (query.next()) {
        const QJsonObject participant = participantJson(query.record());
        QVariantList cells;
        for (const char *key : {"name", "email", "phone", "orders_count", "tickets_count",
                                "tickets_checked_in", "entered_status", "last_order_at"}) {
            cells.append(participant.value(QString::fromLatin1(key)).toVariant());
        }
        rows.append(cells);
    }
    const std::optional<QByteArray> workbook = participantWorkbook(rows);
    if (!workbook) {
        return Envelope::fail(500, QStringLiteral("The workbook could not be written"));
    }
    // Each run of characters outside letters, digits, dot, underscore and hyphen becomes one
    // underscore, so "Jazz Night: Live" gives participants-Jazz_Night_Live.xlsx.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]+"));
    const QString eventName =
        db.one(QStringLiteral("SELECT name FROM events WHERE id = ?"), {event.eventId})->value(0).toString();
    const QString filename =
        QStringLiteral("participants-") + QString(eventName).replace(unsafe, QStringLiteral("_"));
    HttpResponse response;
    response.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    response.stream = std::make_shared<BytesBody>(*workbook);
    response.delivery.bytesPerSecond = pace.bytesPerSecond;
    response.headers.append(
        {"Content-Disposition", "attachment; filename=\"" + filename.toUtf8() + ".xlsx\""});
    return response;
}

// A published event "Crowd (N)" with N plain participants, for long lists.
HttpResponse generate(const HttpRequest &request, const EventServices &services)
{
    Validator input(request);
    // Defaults to 5000 and is held to 1 through 50000.
    const qint64 count = input.integer(QStringLiteral("count"), 5000, 1, 50000);
    QString email = input.optionalText(QStringLiteral("email"));
    if (email.isEmpty()) {
        email = QStringLiteral("demo@tivora.app");
    }
    const std::optional<User> user = services.accounts.findByEmail(email);
    // The email must belong to a user who has an organizer. The error is recorded on the validator
    // and then returned by the passes check below.
    if (!user || !user->organizerId) {
        input.fail(QStringLiteral("email"), QStringLiteral("The selected email is invalid."));
    }
    if (!input.passes()) {
        return input.failure();
    }
    const Database &db = services.events.db();
    QString uuid;
    // The event, its standard category and every participant are written in one transaction, so a
    // failure leaves none of them.
    db.transaction([&] {
        EventFields fields;
        fields.name = QStringLiteral("Crowd (%1)").arg(count);
        fields.timezone = QStringLiteral("UTC");
        fields.published = true;
        fields.currencyId = Currencies::idOf(QStringLiteral("EUR"));
        const qint64 eventId = services.events.create(*user->organizerId, fields).value_or(0);
        // A free standard category, since no price is given.
        services.events.addSystemCategory(eventId, std::nullopt);
        // Prepared once and executed for each participant.
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO participants (event_id, participant_key, name, email, search_folded, last_order_at,"
            " tickets_total, tickets_checked_in) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Guest i+1 gets key crowd-<eventId>-<i>, search text "guest n guestn@..." in lower case
        // and a last order i+1 minutes before now, so guest 1 comes first in the list. Each has
        // one ticket, checked in when i is odd: with count 4, guests 2 and 4 are entered.
        for (qint64 i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Guest %1").arg(i + 1);
            const QString address = QStringLiteral("guest%1@crowd.example").arg(i + 1);
            Database::execute(insert, {eventId, QStringLiteral("crowd-%1-%2").arg(eventId).arg(i), name,
                                       address, (name + u' ' + address).toLower(),
                                       storedTime(now.addSecs(-60 * (i + 1))), i % 2});
        }
        uuid = db.one(QStringLiteral("SELECT uuid FROM events WHERE id = ?"), {eventId})->value(0).toString();
    });
    // Answers 201 with the new event's uuid, read back inside the transaction, and the number of
    // participants made.
    return Envelope::ok(
        QJsonObject{{QStringLiteral("event_uuid"), uuid}, {QStringLiteral("participants"), count}}, 201);
}

} // namespace

// The export route and the export control endpoint share one ExportPace, so a rate set through
// control applies to every later export.
void addParticipantRoutes(Router &router, Router &control, const EventServices &services)
{
    const Database &db = services.events.db();
    auto pace = std::make_shared<ExportPace>();
    const QString path = QStringLiteral("/events/{uuid}/participants");
    router.add(QStringLiteral("GET"), path,
               forEvent(services, [&db](const HttpRequest &request, const EventRef &event) {
                   return list(request, event, db);
               }));
    router.add(QStringLiteral("GET"), path + QStringLiteral("/export"),
               forEvent(services, [&db, pace](const HttpRequest &request, const EventRef &event) {
                   return exportWorkbook(request, event, db, *pace);
               }));
    control.add(QStringLiteral("POST"), QStringLiteral("/__sandbox/participants/generate"),
                [services](const HttpRequest &request) { return generate(request, services); });
    control.add(
        QStringLiteral("POST"), QStringLiteral("/__sandbox/participants/export"),
        [pace](const HttpRequest &request) {
            // The rate must be a JSON number of at least 0. The stored value is sent back in the
            // reply.
            const QJsonValue rate = Validator(request).input().value(QStringLiteral("bytes_per_second"));
            if (!rate.isDouble() || rate.toDouble() < 0) {
                return Envelope::fail(422, QStringLiteral("bytes_per_second must be a number >= 0"));
            }
            pace->bytesPerSecond = rate.toInteger();
            return Envelope::ok(QJsonObject{{QStringLiteral("bytes_per_second"), pace->bytesPerSecond}});
        });
}
