#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// An event as the service sends it. Every field may be missing or of another type than
// expected; such a field reads as null (an empty optional), false or its stated default.
namespace tivora {

// Sales figures; tickets_total 0 or absent means no limit.
struct EventStatistics {
    std::optional<double> tickets_sold;
    std::optional<double> tickets_total;
    std::optional<double> revenue; // in currency_code
    std::optional<QString> currency_code;
    std::optional<double> participants_total;
    std::optional<double> participants_entered;
    std::optional<double> orders_paid;
    std::optional<double> orders_unpaid;

    static EventStatistics fromJson(const QJsonObject &json);
};

struct VenueRecord {
    std::optional<QString> place_id;
    std::optional<QString> name;
    std::optional<QString> formatted_address; // address_line when the service sends none
    std::optional<QString> address_line;
    std::optional<QString> city;
    std::optional<QString> region;
    std::optional<QString> postal_code;
    std::optional<QString> country;
    std::optional<QString> country_code;
    std::optional<double> lat;
    std::optional<double> lng;
    QString map_provider; // "google" or "osm"; "google" when absent
    std::optional<QString> meeting_point_note;

    static VenueRecord fromJson(const QJsonObject &json);
};

struct ContactsRecord {
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    std::optional<QString> telegram;
    std::optional<QString> instagram;
    bool phone_viber = false;
    bool phone_whatsapp = false;

    static ContactsRecord fromJson(const QJsonObject &json);
};

struct CurrencyRecord {
    std::optional<qint64> id;
    std::optional<QString> code; // ISO 4217
    std::optional<QString> symbol;

    static CurrencyRecord fromJson(const QJsonObject &json);
};

struct LanguageRecord {
    std::optional<qint64> id;
    std::optional<QString> code;
    std::optional<QString> name;

    static LanguageRecord fromJson(const QJsonObject &json);
};

// The nearest schedule slot.
struct NearestCalendar {
    std::optional<QString> date_start;
    bool is_past = false;

    static NearestCalendar fromJson(const QJsonObject &json);
};

enum class ContactFieldMode { Off, Optional, Required };

// Which buyer contacts the checkout asks for; anything unknown is Off.
struct CheckoutContactFields {
    ContactFieldMode full_name = ContactFieldMode::Off;
    ContactFieldMode phone = ContactFieldMode::Off;
    ContactFieldMode telegram_username = ContactFieldMode::Off;

    static CheckoutContactFields fromJson(const QJsonObject &json);
};

// A cover photo or video of the event card.
struct CardMediaItem {
    QJsonValue id; // number or text; sent back as received
    std::optional<QString> url;
    std::optional<QString> mime_type; // absent: an image
    double sort_order = 0;

    bool isVideo() const;
    static CardMediaItem fromJson(const QJsonObject &json);
};

enum class EventFormat { Offline, Online };

struct EventRecord {
    QJsonObject raw; // as received, for editors that merge their changes into it

    QString uuid; // empty when absent
    std::optional<QString> name;
    std::optional<QString> start_date;
    std::optional<NearestCalendar> nearest_calendar;
    bool has_future_dates = false;
    std::optional<QString> timezone;
    // Each taken as truthy or falsy; null only when absent or null.
    std::optional<bool> organizer_publish_status;
    std::optional<bool> is_published;
    std::optional<QString> event_url;
    // Null when absent or neither "online" nor "offline": the detail shows no format then,
    // the editor takes it as offline.
    std::optional<EventFormat> event_format;
    std::optional<qint64> age_limit; // 0 or null: no limit
    bool dog_friendly = false;
    bool is_international = false;
    QList<LanguageRecord> languages;
    std::optional<CurrencyRecord> currency;
    std::optional<qint64> currency_id;
    std::optional<QString> place_name; // place.name
    std::optional<QString> city_name;  // city.name
    std::optional<VenueRecord> venue;
    std::optional<ContactsRecord> contacts;
    CheckoutContactFields checkout_contact_fields;
    std::optional<QString> description;
    QList<CardMediaItem> card_videos;
    std::optional<qint64> schedule_count;
    std::optional<qint64> ticket_categories_count;
    std::optional<double> default_price_euro_cent; // shown unscaled; 0 is free
    std::optional<EventStatistics> stats;

    // The currency record's id, else currency_id.
    std::optional<qint64> currencyId() const;

    static EventRecord fromJson(const QJsonObject &json);
    static EventRecord fromJson(const QJsonValue &json); // anything but an object: an empty record
};

} // namespace tivora
