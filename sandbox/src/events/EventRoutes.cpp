/*
 * Turns organizer HTTP requests into event operations: it registers the event routes, validates
 * JSON bodies into EventFields, and hands the results to EventStore. Create and update both go
 * through applyChanges, which only touches the fields present in the body and records every error
 * on the shared Validator. Nothing is written until passes() succeeds, and failures return the
 * Validator's own response. The place search and place details routes answer from a small built-in
 * list of venues rather than any outside service. Every route is wrapped by requireOrganizer, or
 * by forEvent for routes that act on one event.
 */
#include "events/EventRoutes.h"

#include "api/Envelope.h"
#include "api/Pagination.h"
#include "api/Validator.h"
#include "auth/AuthGuard.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/Router.h"
#include "lookups/Currencies.h"
#include "lookups/Languages.h"
#include "lookups/TimeZones.h"
#include "preferences/CabinetPreferences.h"

#include <QRegularExpression>

namespace {

// Upper bounds used in validation messages and checks: the event name is measured in QString code
// units, and ticket_price is capped at one hundred million.
constexpr qsizetype kMaxNameLength = 255;
constexpr double kMaxPrice = 100'000'000;

const QString kName = QStringLiteral("name");
const QString kLanguages = QStringLiteral("event_languages");
const QString kCurrencyId = QStringLiteral("currency_id");

// Builds the length error with underscores shown as spaces, so tooLong("ticket_price", 10) reads
// "The ticket price must not be greater than 10 characters."
QString tooLong(const QString &field, qsizetype max)
{
    return QStringLiteral("The %1 must not be greater than %2 characters.")
        .arg(QString(field).replace(u'_', u' '))
        .arg(max);
}

// Records an error for an over-long name but still returns the text, so callers rely on passes()
// rather than on the return value.
QString eventName(Validator &input)
{
    const QString name = input.text(kName);
    if (name.size() > kMaxNameLength) {
        input.fail(kName, tooLong(kName, kMaxNameLength));
    }
    return name;
}

// Read only when the key is present, so an explicit null clears the languages to an empty list.
// Other non-array values fail the whole field.
QList<qint64> languageIds(Validator &input)
{
    const QJsonValue value = input.input().value(kLanguages);
    if (value.isNull()) {
        return {};
    }
    if (!value.isArray()) {
        input.fail(kLanguages, QStringLiteral("The event languages must be an array."));
        return {};
    }
    QList<qint64> ids;
    const QJsonArray items = value.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Accepts both numbers and numeric strings, so "3" and 3 both give 3. A non-numeric string
        // reads as 0 and then goes through the same containsId check.
        const qint64 id = items[i].isString() ? items[i].toString().toLongLong() : items[i].toInteger();
        if (!Languages::containsId(id)) {
            const QString key = kLanguages + u'.' + QString::number(i);
            // Errors are keyed by array position, for example event_languages.2 for the third
            // item, so a client can point at the bad entry.
            input.fail(key, QStringLiteral("The selected %1 is invalid.").arg(key));
        } else if (!ids.contains(id)) {
            ids.append(id);
        }
    }
    return ids;
}

std::optional<qint64> currencyId(Validator &input)
{
    if (input.input().value(kCurrencyId).isNull()) {
        return std::nullopt;
    }
    // The range is 1 to the largest qint32. The hasError check keeps an out-of-range or
    // non-integer value from also getting the "invalid" message.
    const qint64 id = input.integer(kCurrencyId, std::nullopt, 1, std::numeric_limits<qint32>::max());
    if (!input.hasError(kCurrencyId) && !Currencies::containsId(id)) {
        input.fail(kCurrencyId, QStringLiteral("The selected currency id is invalid."));
    }
    // The id is returned even when it is unknown. The recorded error stops it from being saved.
    return id;
}

// A JSON object or null; the object's texts are kept trimmed, blanks become null.
std::optional<QJsonObject> objectField(Validator &input, const QString &field)
{
    const QJsonValue value = input.input().value(field);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isObject()) {
        input.fail(field,
                   QStringLiteral("The %1 must be an object.").arg(QString(field).replace(u'_', u' ')));
        return std::nullopt;
    }
    return value.toObject();
}

// Missing keys and non-string values both come out as an empty string, so they also become null.
QJsonValue textOrNull(const QJsonObject &object, const QString &key)
{
    const QString text = object.value(key).toString().trimmed();
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonValue contacts(Validator &input)
{
    static const QRegularExpression email(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    const std::optional<QJsonObject> given = objectField(input, QStringLiteral("contacts"));
    if (!given) {
        return QJsonValue();
    }
    QJsonObject result;
    // Per-field length limits. Each text is trimmed first, so a 51-character phone fails with "The
    // contacts.phone must not be greater than 50 characters." even if surrounding spaces were
    // dropped.
    const std::pair<const char *, qsizetype> texts[] = {
        {"email", 255}, {"phone", 50}, {"website", 500}, {"telegram", 255}, {"instagram", 255}};
    for (const auto &[key, max] : texts) {
        const QString name = QString::fromLatin1(key);
        const QJsonValue value = textOrNull(*given, name);
        const QString field = QStringLiteral("contacts.") + name;
        if (value.toString().size() > max) {
            input.fail(field, tooLong(field, max));
        }
        // Values are inserted even when over the limit. The recorded error is what blocks saving.
        result.insert(name, value);
    }
    const QString address = result.value(QStringLiteral("email")).toString();
    // A null or blank email gives an empty string here, so the format check only runs on a real
    // address.
    if (!address.isEmpty() && !email.match(address).hasMatch()) {
        input.fail(QStringLiteral("contacts.email"),
                   QStringLiteral("The contacts.email must be a valid email address."));
    }
    // Missing or non-boolean flags become false, so the stored object always carries both flags.
    result.insert(QStringLiteral("phone_viber"), given->value(QStringLiteral("phone_viber")).toBool());
    result.insert(QStringLiteral("phone_whatsapp"), given->value(QStringLiteral("phone_whatsapp")).toBool());
    return result;
}

QJsonValue checkoutFields(Validator &input)
{
    static const QStringList modes{QStringLiteral("off"), QStringLiteral("optional"),
                                   QStringLiteral("required")};
    const std::optional<QJsonObject> given = objectField(input, QStringLiteral("checkout_contact_fields"));
    if (!given) {
        return QJsonValue();
    }
    QJsonObject result;
    for (const QString &key :
         {QStringLiteral("full_name"), QStringLiteral("phone"), QStringLiteral("telegram_username")}) {
        // A missing key, or any non-string value, falls back to "off". An unknown string is stored
        // as given, but the recorded error prevents saving.
        const QString mode = given->value(key).toString(QStringLiteral("off"));
        if (!modes.contains(mode)) {
            const QString field = QStringLiteral("checkout_contact_fields.") + key;
            input.fail(field, QStringLiteral("The selected %1 is invalid.").arg(field));
        }
        result.insert(key, mode);
    }
    return result;
}

QJsonValue venue(Validator &input)
{
    const std::optional<QJsonObject> given = objectField(input, QStringLiteral("venue"));
    if (!given) {
        return QJsonValue();
    }
    QJsonObject result;
    // Every venue key is always written, either as trimmed text or as null, so the stored venue
    // has a fixed shape.
    for (const char *key : {"place_id", "name", "formatted_address", "address_line", "city", "region",
                            "postal_code", "country", "country_code", "meeting_point_note"}) {
        result.insert(QString::fromLatin1(key), textOrNull(*given, QString::fromLatin1(key)));
    }
    for (const char *key : {"lat", "lng"}) {
        const QJsonValue value = given->value(QString::fromLatin1(key));
        // Only JSON numbers are kept for coordinates. A string such as "44.8" is replaced by null.
        result.insert(QString::fromLatin1(key), value.isDouble() ? value : QJsonValue());
    }
    const QString provider = given->value(QStringLiteral("map_provider")).toString();
    // Any provider other than exactly "osm", including a missing one, is stored as "google".
    result.insert(QStringLiteral("map_provider"), provider == u"osm" ? provider : QStringLiteral("google"));
    return result;
}

// Only the fields present in the body change.
void applyChanges(Validator &input, EventFields &fields)
{
    if (input.present(kName)) {
        fields.name = eventName(input);
    }
    if (input.present(QStringLiteral("event_format"))) {
        fields.format = input.oneOf(QStringLiteral("event_format"),
                                    {QStringLiteral("online"), QStringLiteral("offline")});
    }
    if (input.present(kCurrencyId)) {
        fields.currencyId = currencyId(input);
    }
    if (input.present(kLanguages)) {
        fields.languages = languageIds(input);
    }
    if (input.present(QStringLiteral("age_limit"))) {
        // When the key is present but has() is false, the age limit is cleared to nullopt instead
        // of being validated. Otherwise it must be an integer from 0 to 100.
        fields.ageLimit = input.has(QStringLiteral("age_limit"))
                              ? std::optional(input.integer(QStringLiteral("age_limit"), 0, 0, 100))
                              : std::nullopt;
    }
    if (input.present(QStringLiteral("dog_friendly"))) {
        // A present key with an unusable value falls back to false, while publish falls back to
        // the event's current state.
        fields.dogFriendly = input.boolean(QStringLiteral("dog_friendly"), false);
    }
    if (input.present(QStringLiteral("publish"))) {
        fields.published = input.boolean(QStringLiteral("publish"), fields.published);
    }
    if (input.present(QStringLiteral("timezone"))) {
        // As with age_limit, a present key that fails has() clears the timezone to an empty
        // string. Otherwise the value must be one of TimeZones::names().
        fields.timezone = input.has(QStringLiteral("timezone"))
                              ? input.oneOf(QStringLiteral("timezone"), TimeZones::names())
                              : QString();
    }
    if (input.present(QStringLiteral("description"))) {
        fields.description = input.optionalText(QStringLiteral("description"));
    }
    if (input.present(QStringLiteral("contacts"))) {
        fields.contacts = contacts(input);
    }
    if (input.present(QStringLiteral("checkout_contact_fields"))) {
        fields.checkoutContactFields = checkoutFields(input);
    }
    if (input.present(QStringLiteral("venue"))) {
        fields.venue = venue(input);
    }
    if (input.present(QStringLiteral("ticket_price"))) {
        fields.defaultPrice = input.number(QStringLiteral("ticket_price"), 0, kMaxPrice);
    }
}

// Copies the list filters from the query string. Sorting by start date is chosen only by
// sort=start_date exactly, and limit and offset come from PageRequest.
EventQuery eventQuery(const HttpRequest &request)
{
    const PageRequest page = PageRequest::from(request);
    EventQuery query;
    query.status = request.queryValue(u"status");
    query.search = request.queryValue(u"search").trimmed();
    query.lifecycle = request.queryValue(u"lifecycle");
    query.byStartDate = request.queryValue(u"sort") == u"start_date";
    query.limit = page.perPage;
    query.offset = page.offset();
    return query;
}

HttpResponse create(const HttpRequest &request, qint64 organizerId, const EventServices &services)
{
    Validator input(request);
    EventFields fields;
    // The name is validated even when it is absent from the body, unlike in update, where only
    // present fields are checked.
    fields.name = eventName(input);
    // The organizer's preferred currency is set first, so a currency_id in the body overrides it,
    // and an explicit null clears it.
    fields.currencyId = services.preferences.of(organizerId).currencyId;
    applyChanges(input, fields);
    // ticket_type is only validated. Its value is not stored in the fields.
    if (input.present(QStringLiteral("ticket_type"))) {
        input.oneOf(QStringLiteral("ticket_type"), {QStringLiteral("paid"), QStringLiteral("free")});
    }
    // A body without ticket_price still creates a priced system category, at 0.
    if (!fields.defaultPrice) {
        fields.defaultPrice = 0;
    }
    if (!input.passes()) {
        return input.failure();
    }
    qint64 eventId = 0;
    // The event row and its system category are written in one transaction. If create returns no
    // id, 0 is used for both calls and for the response lookup.
    services.events.db().transaction([&] {
        eventId = services.events.create(organizerId, fields).value_or(0);
        services.events.addSystemCategory(eventId, fields.defaultPrice);
    });
    return Envelope::ok(services.events.json(eventId, request.origin()), 201,
                        QStringLiteral("Event created"));
}

// A partial update: stored fields are loaded first, so any key missing from the body keeps its
// saved value. Nothing is saved when validation fails.
HttpResponse update(const HttpRequest &request, const EventRef &event, const EventStore &events)
{
    Validator input(request);
    EventFields fields = events.fields(event.eventId).value_or(EventFields());
    applyChanges(input, fields);
    if (!input.passes()) {
        return input.failure();
    }
    events.save(event.eventId, fields);
    return Envelope::ok(events.json(event.eventId, request.origin()), 200, QStringLiteral("Event updated"));
}

struct Place {
    const char *id;
    const char *name;
    const char *address;
    const char *city;
    const char *country;
    const char *countryCode;
    double lat;
    double lng;
};

// Fixed venues served by the place routes. The ids are ASCII and read as Latin-1, while names and
// addresses contain Cyrillic text and are read as UTF-8.
constexpr Place kPlaces[] = {
    {"sandbox-place-1", "Dom omladine Beograda", "Makedonska 22, Beograd", "Beograd", "Srbija", "rs", 44.815,
     20.4631},
    {"sandbox-place-2", "Sava Centar", "Milentija Popovića 9, Beograd", "Beograd", "Srbija", "rs", 44.8085,
     20.4317},
    {"sandbox-place-3", "Exit Festival Grounds", "Petrovaradin Fortress, Novi Sad", "Novi Sad", "Srbija",
     "rs", 45.2517, 19.8619},
    {"sandbox-place-4", "Новая Голландия", "наб. Адмиралтейского канала, 2, Санкт-Петербург",
     "Санкт-Петербург", "Россия", "ru", 59.9291, 30.2887},
};

QJsonObject placeSuggestion(const Place &place)
{
    // The description is name plus ", " plus address, for example "Sava Centar, Milentija Popovića
    // 9, Beograd". It is also the text that searchPlaces matches against.
    return {{QStringLiteral("place_id"), QString::fromLatin1(place.id)},
            {QStringLiteral("main_text"), QString::fromUtf8(place.name)},
            {QStringLiteral("secondary_text"), QString::fromUtf8(place.address)},
            {QStringLiteral("description"),
             QString::fromUtf8(place.name) + QStringLiteral(", ") + QString::fromUtf8(place.address)}};
}

QJsonObject placeDetails(const Place &place)
{
    return {{QStringLiteral("place_id"), QString::fromLatin1(place.id)},
            {QStringLiteral("name"), QString::fromUtf8(place.name)},
            {QStringLiteral("formatted_address"), QString::fromUtf8(place.address)},
            {QStringLiteral("city"), QString::fromUtf8(place.city)},
            {QStringLiteral("country"), QString::fromUtf8(place.country)},
            {QStringLiteral("country_code"), QString::fromLatin1(place.countryCode)},
            {QStringLiteral("lat"), place.lat},
            {QStringLiteral("lng"), place.lng}};
}

HttpResponse searchPlaces(const HttpRequest &request)
{
    // The match is a case-insensitive substring test on the description. An empty or missing query
    // is contained in every string, so it returns all places.
    const QString text = request.queryValue(u"query").trimmed().toLower();
    QJsonArray found;
    for (const Place &place : kPlaces) {
        const QJsonObject suggestion = placeSuggestion(place);
        if (suggestion.value(QStringLiteral("description")).toString().toLower().contains(text)) {
            found.append(suggestion);
        }
    }
    return Envelope::ok(found);
}

HttpResponse placeDetailsOf(const HttpRequest &request)
{
    // Only an exact, case-sensitive id match returns details. Anything else, including a missing
    // place_id, gives notFound.
    const QString id = request.queryValue(u"place_id");
    for (const Place &place : kPlaces) {
        if (id == QLatin1String(place.id)) {
            return Envelope::ok(placeDetails(place));
        }
    }
    return Envelope::notFound();
}

} // namespace

void addEventRoutes(Router &router, const EventServices &services)
{
    const EventStore &events = services.events;
    // Wraps each handler so it runs with an organizer id resolved from the accounts and tokens.
    const auto organizer = [&services](OrganizerHandler handler) {
        return requireOrganizer(services.accounts, services.tokens, std::move(handler));
    };

    // The [&events] lambdas hold a reference to services.events, so that EventStore must outlive
    // the router. The create and stats lambdas capture services by value.
    router.add(QStringLiteral("GET"), QStringLiteral("/events"),
               organizer([&events](const HttpRequest &request, qint64 organizerId) {
                   const auto [items, total] =
                       events.list(organizerId, eventQuery(request), request.origin());
                   // paginated combines the items for this page with the total count matching the
                   // filters.
                   return paginated(request, items, total);
               }));
    router.add(QStringLiteral("POST"), QStringLiteral("/events"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return create(request, organizerId, services);
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/events/stats"),
               organizer([services](const HttpRequest &, qint64 organizerId) {
                   // If the organizer has no preferred currency, the stats are shown with the
                   // currency record for id 1.
                   const std::optional<qint64> currency = services.preferences.of(organizerId).currencyId;
                   return Envelope::ok(QJsonObject{
                       {QStringLiteral("total_tickets_sold"), services.events.ticketsSold(organizerId)},
                       {QStringLiteral("currency"), Currencies::record(currency.value_or(1))}});
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/events/metadata"),
               organizer([](const HttpRequest &, qint64) {
                   return Envelope::ok(QJsonObject{{QStringLiteral("currencies"), Currencies::records()},
                                                   {QStringLiteral("languages"), Languages::records()}});
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/events/search-places"),
               organizer([](const HttpRequest &request, qint64) { return searchPlaces(request); }));
    router.add(QStringLiteral("GET"), QStringLiteral("/events/place-details"),
               organizer([](const HttpRequest &request, qint64) { return placeDetailsOf(request); }));

    // The routes below act on one event found by uuid. forEvent resolves it into an EventRef
    // before the handler runs.
    const QString one = QStringLiteral("/events/{uuid}");
    router.add(QStringLiteral("GET"), one,
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   return Envelope::ok(events.json(event.eventId, request.origin()));
               }));
    router.add(QStringLiteral("PUT"), one,
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   return update(request, event, events);
               }));
    router.add(QStringLiteral("POST"), one + QStringLiteral("/archive"),
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   // The response is read after archiving, so it shows the event's archived state.
                   events.archive(event.eventId);
                   return Envelope::ok(events.json(event.eventId, request.origin()), 200,
                                       QStringLiteral("Event archived"));
               }));
    router.add(QStringLiteral("POST"), one + QStringLiteral("/duplicate"),
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   // The response describes the new copy, not the source event, and uses status
                   // 201.
                   const qint64 copyId = events.duplicate(event.eventId);
                   return Envelope::ok(events.json(copyId, request.origin()), 201,
                                       QStringLiteral("Event duplicated"));
               }));
}
