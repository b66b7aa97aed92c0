/*
 * Parses the service's event JSON into typed records. EventRecord::fromJson reads the top-level
 * fields and passes each nested object or array to the matching record's fromJson through nested
 * and nestedList. Each record is parsed from its own object alone. The helpers in the anonymous
 * namespace cover the shared cases: checkout modes, publish flags and names under a sub-object.
 * The whole input object is also kept in raw.
 */
#include "EventRecord.h"

#include "util/JsonFields.h"

#include <QJsonArray>

namespace tivora {

namespace {

using L1 = QLatin1String;

// The match is exact and case-sensitive. An absent, non-text or unknown value gives Off.
ContactFieldMode contactFieldMode(const QJsonObject &json, QLatin1String key)
{
    const QString mode = json::string(json, key).value_or(QString());
    if (mode == L1("required"))
        return ContactFieldMode::Required;
    if (mode == L1("optional"))
        return ContactFieldMode::Optional;
    return ContactFieldMode::Off;
}

// Null and absent stay null; any other value counts by its truthiness.
std::optional<bool> truthyOrNull(const QJsonObject &json, QLatin1String key)
{
    const QJsonValue value = json.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return json::isTruthy(value);
}

// Reads the "name" inside the object under key, so place and city each yield just their name.
// Gives nothing when json::object finds no such object.
std::optional<QString> nameOf(const QJsonObject &json, QLatin1String key)
{
    const auto inner = json::object(json, key);
    return inner ? json::string(*inner, L1("name")) : std::nullopt;
}

// Gives nothing when json::object finds no object under key. A found object always yields a
// record, even if all its own fields are missing.
template<typename Record> std::optional<Record> nested(const QJsonObject &json, QLatin1String key)
{
    const auto inner = json::object(json, key);
    if (!inner)
        return std::nullopt;
    return Record::fromJson(*inner);
}

// Items that are not objects are skipped.
template<typename Record> QList<Record> nestedList(const QJsonObject &json, QLatin1String key)
{
    QList<Record> records;
    for (const QJsonValue &item : json::array(json, key)) {
        if (item.isObject())
            records.append(Record::fromJson(item.toObject()));
    }
    return records;
}

} // namespace

// Every figure, counts included, is read as a plain number.
EventStatistics EventStatistics::fromJson(const QJsonObject &json)
{
    EventStatistics stats;
    stats.tickets_sold = json::number(json, L1("tickets_sold"));
    stats.tickets_total = json::number(json, L1("tickets_total"));
    stats.revenue = json::number(json, L1("revenue"));
    stats.currency_code = json::string(json, L1("currency_code"));
    stats.participants_total = json::number(json, L1("participants_total"));
    stats.participants_entered = json::number(json, L1("participants_entered"));
    stats.orders_paid = json::number(json, L1("orders_paid"));
    stats.orders_unpaid = json::number(json, L1("orders_unpaid"));
    return stats;
}

VenueRecord VenueRecord::fromJson(const QJsonObject &json)
{
    VenueRecord venue;
    venue.place_id = json::string(json, L1("place_id"));
    venue.name = json::string(json, L1("name"));
    venue.address_line = json::string(json, L1("address_line"));
    venue.formatted_address = json::string(json, L1("formatted_address"));
    // Must come after the address_line read, because the fallback copies that value when
    // formatted_address is missing.
    if (!venue.formatted_address)
        venue.formatted_address = venue.address_line;
    venue.city = json::string(json, L1("city"));
    venue.region = json::string(json, L1("region"));
    venue.postal_code = json::string(json, L1("postal_code"));
    venue.country = json::string(json, L1("country"));
    venue.country_code = json::string(json, L1("country_code"));
    venue.lat = json::number(json, L1("lat"));
    venue.lng = json::number(json, L1("lng"));
    // A missing map provider defaults to "google".
    venue.map_provider = json::string(json, L1("map_provider")).value_or(QStringLiteral("google"));
    venue.meeting_point_note = json::string(json, L1("meeting_point_note"));
    return venue;
}

ContactsRecord ContactsRecord::fromJson(const QJsonObject &json)
{
    ContactsRecord contacts;
    contacts.email = json::string(json, L1("email"));
    contacts.phone = json::string(json, L1("phone"));
    contacts.website = json::string(json, L1("website"));
    contacts.telegram = json::string(json, L1("telegram"));
    contacts.instagram = json::string(json, L1("instagram"));
    // Missing messenger flags read as false.
    contacts.phone_viber = json::boolean(json, L1("phone_viber")).value_or(false);
    contacts.phone_whatsapp = json::boolean(json, L1("phone_whatsapp")).value_or(false);
    return contacts;
}

CurrencyRecord CurrencyRecord::fromJson(const QJsonObject &json)
{
    CurrencyRecord currency;
    currency.id = json::integer(json, L1("id"));
    currency.code = json::string(json, L1("code"));
    currency.symbol = json::string(json, L1("symbol"));
    return currency;
}

LanguageRecord LanguageRecord::fromJson(const QJsonObject &json)
{
    LanguageRecord language;
    language.id = json::integer(json, L1("id"));
    language.code = json::string(json, L1("code"));
    language.name = json::string(json, L1("name"));
    return language;
}

NearestCalendar NearestCalendar::fromJson(const QJsonObject &json)
{
    NearestCalendar slot;
    slot.date_start = json::string(json, L1("date_start"));
    slot.is_past = json::boolean(json, L1("is_past")).value_or(false);
    return slot;
}

CheckoutContactFields CheckoutContactFields::fromJson(const QJsonObject &json)
{
    CheckoutContactFields fields;
    fields.full_name = contactFieldMode(json, L1("full_name"));
    fields.phone = contactFieldMode(json, L1("phone"));
    fields.telegram_username = contactFieldMode(json, L1("telegram_username"));
    return fields;
}

// A case-insensitive prefix test on the MIME type. A missing type reads as not a video.
bool CardMediaItem::isVideo() const
{
    return mime_type && mime_type->startsWith(L1("video/"), Qt::CaseInsensitive);
}

CardMediaItem CardMediaItem::fromJson(const QJsonObject &json)
{
    CardMediaItem item;
    const QJsonValue id = json.value(L1("id"));
    // An id that is neither text nor a number leaves id as a null QJsonValue.
    if (id.isString() || id.isDouble())
        item.id = id;
    item.url = json::string(json, L1("url"));
    item.mime_type = json::string(json, L1("mime_type"));
    // A missing sort order sorts as 0.
    item.sort_order = json::number(json, L1("sort_order")).value_or(0);
    return item;
}

// Falls back to currency_id when the currency object is absent or has no id.
std::optional<qint64> EventRecord::currencyId() const
{
    if (currency && currency->id)
        return currency->id;
    return currency_id;
}

EventRecord EventRecord::fromJson(const QJsonObject &json)
{
    EventRecord event;
    // The whole object is kept before parsing, so editors can merge into fields this record does
    // not model.
    event.raw = json;
    event.uuid = json::string(json, L1("uuid")).value_or(QString());
    event.name = json::string(json, L1("name"));
    event.start_date = json::string(json, L1("start_date"));
    event.nearest_calendar = nested<NearestCalendar>(json, L1("nearest_calendar"));
    event.has_future_dates = json::boolean(json, L1("has_future_dates")).value_or(false);
    event.timezone = json::string(json, L1("timezone"));
    event.organizer_publish_status = truthyOrNull(json, L1("organizer_publish_status"));
    event.is_published = truthyOrNull(json, L1("is_published"));
    event.event_url = json::string(json, L1("event_url"));
    const std::optional<QString> format = json::string(json, L1("event_format"));
    // An empty optional never equals a string, so an absent format leaves event_format null. Any
    // other spelling, such as "Online", also leaves it null.
    if (format == L1("online"))
        event.event_format = EventFormat::Online;
    else if (format == L1("offline"))
        event.event_format = EventFormat::Offline;
    event.age_limit = json::integer(json, L1("age_limit"));
    event.dog_friendly = json::boolean(json, L1("dog_friendly")).value_or(false);
    event.is_international = json::boolean(json, L1("is_international")).value_or(false);
    event.languages = nestedList<LanguageRecord>(json, L1("languages"));
    event.currency = nested<CurrencyRecord>(json, L1("currency"));
    event.currency_id = json::integer(json, L1("currency_id"));
    event.place_name = nameOf(json, L1("place"));
    event.city_name = nameOf(json, L1("city"));
    event.venue = nested<VenueRecord>(json, L1("venue"));
    event.contacts = nested<ContactsRecord>(json, L1("contacts"));
    // An absent checkout object parses as an empty one, so all three modes default to Off.
    event.checkout_contact_fields = CheckoutContactFields::fromJson(
        json::object(json, L1("checkout_contact_fields")).value_or(QJsonObject()));
    event.description = json::string(json, L1("description"));
    event.card_videos = nestedList<CardMediaItem>(json, L1("card_videos"));
    event.schedule_count = json::integer(json, L1("schedule_count"));
    event.ticket_categories_count = json::integer(json, L1("ticket_categories_count"));
    event.default_price_euro_cent = json::number(json, L1("default_price_euro_cent"));
    event.stats = nested<EventStatistics>(json, L1("stats"));
    return event;
}

// A value that is not an object converts to an empty object, giving a record with only defaults.
EventRecord EventRecord::fromJson(const QJsonValue &json)
{
    return fromJson(json.toObject());
}

} // namespace tivora
