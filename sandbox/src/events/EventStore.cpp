/*
 * Stores events in SQL tables and turns their rows into the JSON the routes send. EventFields goes
 * both ways: columnValues flattens it into bound values in kColumns order for create and save, and
 * fields rebuilds it from a raw row. Reads go through kSelectEvent, whose subqueries add schedule,
 * ticket and participant figures, and recordJson then adds lookups, the nearest slot and card
 * media with more queries per event. Every time is written as storedTime text, so the SQL compares
 * it with the current time as plain strings.
 */
#include "events/EventStore.h"

#include "db/Database.h"
#include "lookups/Currencies.h"
#include "lookups/Languages.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

// The derived figures are computed in SQL so a page of the list is one query.
const QString kSelectEvent = QStringLiteral(
    "SELECT e.*,"
    " (SELECT MIN(date_start) FROM event_schedule s WHERE s.event_id = e.id) AS start_date,"
    " (SELECT COUNT(*) FROM event_schedule s WHERE s.event_id = e.id) AS schedule_count,"
    " EXISTS (SELECT 1 FROM event_schedule s WHERE s.event_id = e.id"
    "         AND COALESCE(s.date_end, s.date_start) > ?) AS has_future_dates,"
    " (SELECT COUNT(*) FROM ticket_categories t WHERE t.event_id = e.id) AS ticket_categories_count,"
    " (SELECT COALESCE(SUM(sold), 0) FROM ticket_categories t WHERE t.event_id = e.id) AS tickets_sold,"
    // One unlimited category makes the whole event unlimited, which reads as 0.
    " (SELECT CASE WHEN COUNT(*) > 0 AND COUNT(quantity) = COUNT(*) THEN SUM(quantity) ELSE 0 END"
    "  FROM ticket_categories t WHERE t.event_id = e.id) AS tickets_total,"
    " (SELECT COALESCE(SUM(revenue), 0) FROM ticket_categories t WHERE t.event_id = e.id) AS revenue,"
    " (SELECT COUNT(*) FROM participants p WHERE p.event_id = e.id) AS participants_total,"
    " (SELECT COUNT(*) FROM participants p WHERE p.event_id = e.id AND p.tickets_total > 0"
    "  AND p.tickets_checked_in >= p.tickets_total) AS participants_entered"
    " FROM events e");

// Sixteen columns, in the order columnValues returns them. The INSERT in create puts uuid,
// organizer_id and demo_key before them and created_at and updated_at after, and save repeats the
// same order in its SET list, so a column added here must be added in all three places.
const QString kColumns = QStringLiteral(
    "name, name_folded, timezone, is_published, event_url, event_format, age_limit, dog_friendly,"
    " is_international, languages, currency_id, default_price, venue, contacts, checkout_contact_fields,"
    " description");

// The current time in stored form, which kSelectEvent's placeholder and the schedule queries
// compare with date_end or date_start.
QString nowText()
{
    return storedTime(QDateTime::currentDateTimeUtc());
}

// Anything that is not an object or an array, including null, strings and numbers, becomes SQL
// NULL.
QVariant jsonText(const QJsonValue &value)
{
    if (value.isObject()) {
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    return QVariant();
}

// NULL gives JSON null. Any other text comes back as an object, or else as an array; text that
// fails to parse gives an empty array, because a failed QJsonDocument is neither object nor array.
QJsonValue parsedJson(const QSqlRecord &row, const QString &field)
{
    if (row.isNull(field)) {
        return QJsonValue();
    }
    const QJsonDocument document = QJsonDocument::fromJson(row.value(field).toString().toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// nullopt binds as SQL NULL, so an unset age limit, currency or price clears the column on save.
template<typename T> QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The language ids always go in as a JSON array, so an empty list is written as [] and not NULL.
QVariantList columnValues(const EventFields &fields)
{
    QJsonArray languages;
    for (const qint64 id : fields.languages) {
        languages.append(id);
    }
    return {Database::nullable(fields.name),
            foldedName(fields.name),
            Database::nullable(fields.timezone),
            fields.published,
            Database::nullable(fields.eventUrl),
            fields.format,
            optionalValue(fields.ageLimit),
            fields.dogFriendly,
            fields.international,
            jsonText(languages),
            optionalValue(fields.currencyId),
            optionalValue(fields.defaultPrice),
            jsonText(fields.venue),
            jsonText(fields.contacts),
            jsonText(fields.checkoutContactFields),
            Database::nullable(fields.description)};
}

// Lower-cases the name, turns each run of characters outside a-z and 0-9 into one hyphen, trims
// hyphens from both ends and keeps at most 40 characters: "Jazz Night!" becomes "jazz-night".
// Letters outside ASCII count as separators, so a name made only of them gives an empty slug.
QString slugOf(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString slug = name.toLower().replace(separators, QStringLiteral("-"));
    while (slug.startsWith(u'-')) {
        slug.remove(0, 1);
    }
    while (slug.endsWith(u'-')) {
        slug.chop(1);
    }
    return slug.left(40);
}

// Public addresses come without a scheme, as the service hands them out.
QString publicUrl(const QString &name, const QString &uuid)
{
    // The fixed prefix, then the slug and a hyphen, then the first eight characters of the uuid.
    // An empty slug drops the hyphen too and leaves only the uuid part.
    const QString slug = slugOf(name);
    return QStringLiteral("tivora.app/e/") + (slug.isEmpty() ? QString() : slug + u'-') + uuid.left(8);
}

// Wraps a non-empty string field of the venue as {"name": text}. A missing venue, a missing field
// or empty text gives null.
QJsonValue named(const QJsonValue &venue, const QString &field)
{
    const QString text = venue.toObject().value(field).toString();
    return text.isEmpty() ? QJsonValue() : QJsonValue(QJsonObject{{QStringLiteral("name"), text}});
}

QJsonValue nullableNumber(const QSqlRecord &row, const QString &field)
{
    return row.isNull(field) ? QJsonValue() : QJsonValue(row.value(field).toDouble());
}

} // namespace

// Only lower-cases, so list must fold the search text the same way before comparing.
QString foldedName(const QString &name)
{
    return name.toLower();
}

QString storedTime(const QDateTime &time)
{
    // Converts to UTC first, so times given with different offsets compare correctly as text.
    // Milliseconds are dropped.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

// Tries the millisecond form first and then plain ISO, both on the trimmed text. A result that
// parses is rewritten in stored form, so 10:00 at offset +02:00 becomes 08:00 with Z.
QString normalizedTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    return time.isValid() ? storedTime(time) : QString();
}

EventStore::EventStore(const Database &db)
    : m_db(db)
{}

// Also filters by organizer, so another organizer's uuid gives nullopt, just as an unknown uuid
// does.
std::optional<qint64> EventStore::idOf(qint64 organizerId, const QString &uuid) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT id FROM events WHERE uuid = ? AND organizer_id = ?"), {uuid, organizerId});
    return row ? std::optional(row->value(0).toLongLong()) : std::nullopt;
}

// Reads the raw row, not kSelectEvent, so no derived figures are built. NULL columns map back to
// nullopt and JSON columns go through parsedJson, the reverse of columnValues.
std::optional<EventFields> EventStore::fields(qint64 eventId) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(QStringLiteral("SELECT * FROM events WHERE id = ?"), {eventId});
    if (!row) {
        return std::nullopt;
    }
    EventFields fields;
    fields.name = row->value(QStringLiteral("name")).toString();
    fields.timezone = row->value(QStringLiteral("timezone")).toString();
    fields.published = row->value(QStringLiteral("is_published")).toBool();
    fields.eventUrl = row->value(QStringLiteral("event_url")).toString();
    fields.format = row->value(QStringLiteral("event_format")).toString();
    if (!row->isNull(QStringLiteral("age_limit"))) {
        fields.ageLimit = row->value(QStringLiteral("age_limit")).toLongLong();
    }
    fields.dogFriendly = row->value(QStringLiteral("dog_friendly")).toBool();
    fields.international = row->value(QStringLiteral("is_international")).toBool();
    for (const QJsonValue &id : parsedJson(*row, QStringLiteral("languages")).toArray()) {
        fields.languages.append(id.toInteger());
    }
    if (!row->isNull(QStringLiteral("currency_id"))) {
        fields.currencyId = row->value(QStringLiteral("currency_id")).toLongLong();
    }
    if (!row->isNull(QStringLiteral("default_price"))) {
        fields.defaultPrice = row->value(QStringLiteral("default_price")).toDouble();
    }
    fields.venue = parsedJson(*row, QStringLiteral("venue"));
    fields.contacts = parsedJson(*row, QStringLiteral("contacts"));
    fields.checkoutContactFields = parsedJson(*row, QStringLiteral("checkout_contact_fields"));
    fields.description = row->value(QStringLiteral("description")).toString();
    return fields;
}

// Works on a copy, so the caller's fields keep their empty eventUrl. Only an empty address is
// replaced, and publicUrl needs the uuid made just before. created_at and updated_at get the same
// time.
std::optional<qint64> EventStore::create(qint64 organizerId, const EventFields &fields,
                                         const QString &demoKey) const
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EventFields stored = fields;
    if (stored.eventUrl.isEmpty()) {
        stored.eventUrl = publicUrl(fields.name, uuid);
    }
    const QString now = nowText();
    QVariantList values{uuid, organizerId, Database::nullable(demoKey)};
    values.append(columnValues(stored));
    values.append({now, now});
    // Twenty-one placeholders: the three leading values, the sixteen from columnValues (COALESCE
    // keeps name_folded from being NULL) and the two times.
    QSqlQuery query = m_db.run(
        QStringLiteral("INSERT OR IGNORE INTO events (uuid, organizer_id, demo_key, ") + kColumns +
            QStringLiteral(", created_at, updated_at)"
                           " VALUES (?, ?, ?, ?, COALESCE(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                           " ?, ?, ?)"),
        values);
    // INSERT OR IGNORE changes no row when a constraint stops the insert, and that is what turns a
    // repeated demo key into nullopt.
    if (query.numRowsAffected() == 0) {
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

// Overwrites all sixteen of the event's own columns, so every field passed in is written. uuid,
// owner, archive flag and created_at stay as they are. The values bound are the sixteen columns,
// then updated_at, then the id.
void EventStore::save(qint64 eventId, const EventFields &fields) const
{
    QVariantList values = columnValues(fields);
    values.append({nowText(), eventId});
    m_db.update(
        QStringLiteral(
            "UPDATE events SET name = ?, name_folded = COALESCE(?, ''), timezone = ?, is_published = ?,"
            " event_url = ?, event_format = ?, age_limit = ?, dog_friendly = ?,"
            " is_international = ?, languages = ?, currency_id = ?, default_price = ?,"
            " venue = ?, contacts = ?, checkout_contact_fields = ?, description = ?,"
            " updated_at = ? WHERE id = ?"),
        values);
}

// Only sets the flag. After this, list hides the event unless the status is archive, and
// ticketsSold stops counting it.
void EventStore::archive(qint64 eventId) const
{
    m_db.update(QStringLiteral("UPDATE events SET is_archived = 1, updated_at = ? WHERE id = ?"),
                {nowText(), eventId});
}

// The copy goes through create, so it gets a new uuid and, since eventUrl is cleared, a new
// address built from the new name; "Gala" becomes "Gala (copy)", cut to 255 characters. The child
// rows are copied in the same transaction as the create. Each INSERT ... SELECT keeps the source's
// id order, so the new rows get ids in the same order. Ticket categories copy price and quantity
// but not sold or revenue. Participants are not copied.
qint64 EventStore::duplicate(qint64 eventId) const
{
    const std::optional<QSqlRecord> owner =
        m_db.one(QStringLiteral("SELECT organizer_id FROM events WHERE id = ?"), {eventId});
    EventFields copy = fields(eventId).value_or(EventFields());
    copy.published = false;
    copy.eventUrl.clear();
    if (!copy.name.isEmpty()) {
        copy.name = (copy.name + QStringLiteral(" (copy)")).left(255);
    }
    qint64 copyId = 0;
    m_db.transaction([&] {
        copyId = create(owner->value(0).toLongLong(), copy).value_or(0);
        // Each INSERT ... SELECT binds the new id first and the source id second, in the order of
        // its two placeholders.
        m_db.run(QStringLiteral(
                     "INSERT INTO event_schedule (event_id, name, date_start, date_end, capacity, visible)"
                     " SELECT ?, name, date_start, date_end, capacity, visible FROM event_schedule"
                     " WHERE event_id = ? ORDER BY id"),
                 {copyId, eventId});
        m_db.run(QStringLiteral("INSERT INTO ticket_categories"
                                " (event_id, key, name, name_i18n, price, quantity, color, is_system)"
                                " SELECT ?, key, name, name_i18n, price, quantity, color, is_system"
                                " FROM ticket_categories WHERE event_id = ? ORDER BY id"),
                 {copyId, eventId});
        m_db.run(QStringLiteral("INSERT INTO custom_fields"
                                " (event_id, label, type, required, options, is_active, sort_order)"
                                " SELECT ?, label, type, required, options, is_active, sort_order"
                                " FROM custom_fields WHERE event_id = ? ORDER BY id"),
                 {copyId, eventId});
        m_db.run(QStringLiteral("INSERT INTO event_card_media (event_id, media_id, sort_order)"
                                " SELECT ?, media_id, sort_order FROM event_card_media WHERE event_id = ?"
                                " ORDER BY id"),
                 {copyId, eventId});
    });
    return copyId;
}

// The category has key 'standard', is_system 1 and names in three languages stored as JSON. A
// price that is missing, zero or negative is stored as NULL, which paidCategories leaves out.
// quantity is not given, so the column default applies.
void EventStore::addSystemCategory(qint64 eventId, std::optional<double> price) const
{
    m_db.insert(
        QStringLiteral("INSERT INTO ticket_categories (event_id, key, name, name_i18n, price, is_system)"
                       " VALUES (?, 'standard', 'Standard', ?, ?, 1)"),
        {eventId,
         jsonText(QJsonObject{{QStringLiteral("en"), QStringLiteral("Standard")},
                              {QStringLiteral("ru"), QStringLiteral("Стандартный")},
                              {QStringLiteral("sr"), QStringLiteral("Standardna")}}),
         price && *price > 0 ? QVariant(*price) : QVariant()});
}

// kSelectEvent's only placeholder comes before the WHERE, so the current time is bound first and
// the id second. An unknown id gives an empty object.
QJsonObject EventStore::json(qint64 eventId, const QString &origin) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(kSelectEvent + QStringLiteral(" WHERE e.id = ?"), {nowText(), eventId});
    return row ? recordJson(*row, origin) : QJsonObject();
}

// Builds one WHERE with its values and uses it twice, for the total and for the page. Each status
// branch adds an archive condition, so archived events appear only when the status is archive.
std::pair<QJsonArray, qsizetype> EventStore::list(qint64 organizerId, const EventQuery &request,
                                                  const QString &origin) const
{
    const QString now = nowText();
    // Only constant fragments are joined; every value is bound.
    QString where = QStringLiteral(" WHERE e.organizer_id = ?");
    QVariantList values{organizerId};
    if (request.status == u"published") {
        where += QStringLiteral(" AND e.is_published = 1 AND e.is_archived = 0");
    } else if (request.status == u"drafts") {
        where += QStringLiteral(" AND e.is_published = 0 AND e.is_archived = 0");
    } else if (request.status == u"archive") {
        where += QStringLiteral(" AND e.is_archived = 1");
    } else {
        where += QStringLiteral(" AND e.is_archived = 0");
    }
    // Its placeholder follows the organizer id in values, matching where it sits in the WHERE
    // text.
    if (request.lifecycle == u"active") {
        where += QStringLiteral(" AND e.is_archived = 0 AND EXISTS (SELECT 1 FROM event_schedule s"
                                " WHERE s.event_id = e.id AND COALESCE(s.date_end, s.date_start) > ?)");
        values.append(now);
    }
    if (!request.search.isEmpty()) {
        where += QStringLiteral(" AND e.name_folded LIKE ? ESCAPE '\\'");
        // Lower-cased like name_folded. The backslash is escaped first so the escapes added for %
        // and _ are not doubled: 50%_off becomes the pattern %50\%\_off%, which matches those
        // characters literally anywhere in the name.
        QString pattern = request.search.toLower();
        pattern.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        values.append(u'%' + pattern + u'%');
    }

    // The WHERE refers only to columns of e, so the count runs on the bare table and needs no time
    // value in front.
    const qsizetype total =
        m_db.one(QStringLiteral("SELECT COUNT(*) FROM events e") + where, values)->value(0).toLongLong();

    // By start date, "start_date IS NULL" puts events without a schedule last, then the earliest
    // come first, with id breaking ties. Otherwise the newest id comes first.
    const QString order = request.byStartDate
                              ? QStringLiteral(" ORDER BY start_date IS NULL, start_date, e.id")
                              : QStringLiteral(" ORDER BY e.id DESC");
    // The time for kSelectEvent's placeholder, then the WHERE values, then limit and offset, in
    // the order the query text uses them.
    QVariantList pageValues{now};
    pageValues.append(values);
    pageValues.append({request.limit, qint64(request.offset)});
    QSqlQuery page = m_db.run(kSelectEvent + where + order + QStringLiteral(" LIMIT ? OFFSET ?"), pageValues);
    QJsonArray items;
    while (page.next()) {
        items.append(recordJson(page.record(), origin));
    }
    return {items, total};
}

// Sums sold over the categories of the organizer's events that are not archived. COALESCE makes
// the result 0 when there are no categories.
qint64 EventStore::ticketsSold(qint64 organizerId) const
{
    return m_db
        .one(QStringLiteral(
                 "SELECT COALESCE(SUM(t.sold), 0) FROM ticket_categories t"
                 " JOIN events e ON e.id = t.event_id WHERE e.organizer_id = ? AND e.is_archived = 0"),
             {organizerId})
        ->value(0)
        .toLongLong();
}

// The inner join leaves out entries whose media row is missing. Each url is origin + "/media/" +
// media_id, and entries are ordered by sort_order, then id.
QJsonArray EventStore::cardMedia(qint64 eventId, const QString &origin) const
{
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT c.id, c.media_id, c.sort_order, m.mime_type, m.size"
                                " FROM event_card_media c JOIN media_files m ON m.id = c.media_id"
                                " WHERE c.event_id = ? ORDER BY c.sort_order, c.id"),
                 {eventId});
    QJsonArray items;
    while (query.next()) {
        items.append(QJsonObject{
            {QStringLiteral("id"), query.value(0).toLongLong()},
            {QStringLiteral("url"), origin + QStringLiteral("/media/") + query.value(1).toString()},
            {QStringLiteral("mime_type"), query.value(3).toString()},
            {QStringLiteral("size"), query.value(4).toLongLong()},
            {QStringLiteral("sort_order"), query.value(2).toLongLong()}});
    }
    return items;
}

// Needs a row from kSelectEvent because it reads the derived columns. It runs up to two schedule
// queries and one media query for each event it builds.
QJsonObject EventStore::recordJson(const QSqlRecord &row, const QString &origin) const
{
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    const QJsonValue venue = parsedJson(row, QStringLiteral("venue"));

    // Ids for which Languages::record returns an empty object are dropped.
    QJsonArray languages;
    for (const QJsonValue &languageId : parsedJson(row, QStringLiteral("languages")).toArray()) {
        const QJsonObject language = Languages::record(languageId.toInteger());
        if (!language.isEmpty()) {
            languages.append(language);
        }
    }
    // A NULL currency_id gives null here and 0 to Currencies::record. When that record is empty,
    // currency is null and the stats code falls back to EUR.
    const QJsonValue currencyId = Database::json(row, QStringLiteral("currency_id"));
    const QJsonObject currency = Currencies::record(currencyId.toInteger());

    // The earliest slot not yet over, with is_past false. If no slot is ahead, the latest-starting
    // one is used with is_past true. With no slots it stays null. A slot counts as ahead while its
    // end, or its start when it has no end, is after now.
    QJsonValue nearest;
    const QString now = nowText();
    std::optional<QSqlRecord> slot =
        m_db.one(QStringLiteral("SELECT date_start FROM event_schedule WHERE event_id = ?"
                                " AND COALESCE(date_end, date_start) > ? ORDER BY date_start LIMIT 1"),
                 {id, now});
    const bool upcoming = slot.has_value();
    if (!slot) {
        slot = m_db.one(QStringLiteral("SELECT date_start FROM event_schedule WHERE event_id = ?"
                                       " ORDER BY date_start DESC LIMIT 1"),
                        {id});
    }
    if (slot) {
        nearest = QJsonObject{{QStringLiteral("date_start"), slot->value(0).toString()},
                              {QStringLiteral("is_past"), !upcoming}};
    }

    // A tickets_total of 0 here covers both an unlimited event and one without categories.
    const QJsonObject stats{
        {QStringLiteral("tickets_sold"), row.value(QStringLiteral("tickets_sold")).toLongLong()},
        {QStringLiteral("tickets_total"), row.value(QStringLiteral("tickets_total")).toLongLong()},
        {QStringLiteral("revenue"), row.value(QStringLiteral("revenue")).toDouble()},
        {QStringLiteral("currency_code"),
         currency.isEmpty() ? QStringLiteral("EUR") : currency.value(QStringLiteral("code")).toString()},
        {QStringLiteral("participants_total"), row.value(QStringLiteral("participants_total")).toLongLong()},
        {QStringLiteral("participants_entered"),
         row.value(QStringLiteral("participants_entered")).toLongLong()},
        {QStringLiteral("orders_paid"), row.value(QStringLiteral("orders_paid")).toLongLong()},
        {QStringLiteral("orders_unpaid"), row.value(QStringLiteral("orders_unpaid")).toLongLong()}};

    // The same flag is sent both as organizer_publish_status and as is_published.
    const bool published = row.value(QStringLiteral("is_published")).toBool();
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("uuid"), row.value(QStringLiteral("uuid")).toString()},
        {QStringLiteral("name"), Database::json(row, QStringLiteral("name"))},
        {QStringLiteral("start_date"), Database::json(row, QStringLiteral("start_date"))},
        {QStringLiteral("nearest_calendar"), nearest},
        {QStringLiteral("has_future_dates"), row.value(QStringLiteral("has_future_dates")).toBool()},
        {QStringLiteral("timezone"), Database::json(row, QStringLiteral("timezone"))},
        {QStringLiteral("organizer_publish_status"), published},
        {QStringLiteral("is_published"), published},
        {QStringLiteral("is_archived"), row.value(QStringLiteral("is_archived")).toBool()},
        {QStringLiteral("event_url"), Database::json(row, QStringLiteral("event_url"))},
        {QStringLiteral("event_format"), row.value(QStringLiteral("event_format")).toString()},
        {QStringLiteral("age_limit"), Database::json(row, QStringLiteral("age_limit"))},
        {QStringLiteral("dog_friendly"), row.value(QStringLiteral("dog_friendly")).toBool()},
        {QStringLiteral("is_international"), row.value(QStringLiteral("is_international")).toBool()},
        {QStringLiteral("languages"), languages},
        {QStringLiteral("currency"), currency.isEmpty() ? QJsonValue() : QJsonValue(currency)},
        {QStringLiteral("currency_id"), currencyId},
        {QStringLiteral("place"), named(venue, QStringLiteral("name"))},
        {QStringLiteral("city"), named(venue, QStringLiteral("city"))},
        {QStringLiteral("venue"), venue},
        {QStringLiteral("contacts"), parsedJson(row, QStringLiteral("contacts"))},
        {QStringLiteral("checkout_contact_fields"),
         parsedJson(row, QStringLiteral("checkout_contact_fields"))},
        {QStringLiteral("description"), Database::json(row, QStringLiteral("description"))},
        {QStringLiteral("card_videos"), cardMedia(id, origin)},
        {QStringLiteral("schedule_count"), row.value(QStringLiteral("schedule_count")).toLongLong()},
        {QStringLiteral("ticket_categories_count"),
         row.value(QStringLiteral("ticket_categories_count")).toLongLong()},
        {QStringLiteral("default_price_euro_cent"), nullableNumber(row, QStringLiteral("default_price"))},
        {QStringLiteral("stats"), stats},
        {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
        {QStringLiteral("updated_at"), row.value(QStringLiteral("updated_at")).toString()},
    };
}
